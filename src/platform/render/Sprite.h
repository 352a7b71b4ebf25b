#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// A flat square of one colour at its object, always facing the camera (muzzle flashes, glows).
/// Shown while its object is active and it is enabled.
class Sprite : public Component {
    ZF_COMPONENT(Sprite)
public:
    Color color = Color::white();
    float size = 0.1f; ///< metres across, before the object's scale [Limit: >= 0]

    void declareFields(FieldVisitor& f) override;
};

} // namespace zf
