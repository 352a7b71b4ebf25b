#pragma once
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// Covers the whole picture with its colour, after the scene, at the colour's alpha times the
/// object's opacity (OpacityGroup::effectiveAlpha). Objects named RedScreen, DirtScreen,
/// BlackScreen or FlashImage with an opacity group act as if they had one of their colour.
class ScreenOverlay : public Component {
    ZF_COMPONENT(ScreenOverlay)
public:
    Color color{0, 0, 0, 1};

    void declareFields(FieldVisitor& f) override;
    /// The colour an object of one of the named screens takes; false for any other name.
    static bool colorForName(std::string_view name, Color& color);
};

} // namespace zf
