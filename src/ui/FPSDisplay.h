#pragma once
#include <cstdint>

#include "platform/ui/GuiComponent.h"
#include "platform/ui/ImmediateGui.h"

namespace zf {

/// The frame-rate overlay: a smoothed frame time drawn as "N fps" at the right, a hundred screen
/// units above the bottom of the screen, on the immediate-mode interface.
class FPSDisplay : public GuiComponent {
    ZF_COMPONENT(FPSDisplay)
public:
    float deltaTime = 0; ///< the smoothed real frame time, seconds (each frame a tenth of the way to the new one)

    void declareFields(FieldVisitor& f) override;
    void update() override;
    void onGui(ImmediateGui& gui) override;
    /// The overlay's text on a screen of w by h units.
    ImmediateGui::Text overlay(int32_t screenWidth, int32_t screenHeight) const;
};

} // namespace zf
