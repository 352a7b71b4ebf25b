#pragma once
#include "platform/core/Component.h"

namespace zf {

/// A motion-blur image effect on a camera: how strongly the previous frames linger (0 = none,
/// 1 = frozen). The renderer reads the amount; without a window it is state only.
class MotionBlur : public Component {
    ZF_COMPONENT(MotionBlur)
public:
    float blurAmount = 0; ///< [Limit: 0 to 1]

    void declareFields(FieldVisitor& f) override;
    /// Sets the amount, kept within 0 to 1.
    void setBlurAmount(float amount);
};

} // namespace zf
