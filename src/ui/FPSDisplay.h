#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// The frame-rate overlay: a smoothed frame time drawn as "N fps" at the upper right.
class FPSDisplay : public Component {
    ZF_COMPONENT(FPSDisplay)
public:
    /// The smoothed frame time the overlay shows as frames a second. [Unit: s]
    float deltaTime = 0;

    /// Where and how the overlay is drawn on a screen of w by h units.
    struct Overlay {
        /// Left, top, width and height of the text box. [Unit: screen units]
        float x = 0, y = 0, width = 0, height = 0;
        /// Text size. [Unit: screen units]
        int32_t fontSize = 0;
        /// Text colour.
        Color color{0, 0, 0.5f, 1};
        /// The text, "N fps".
        std::string text;
    };

    void declareFields(FieldVisitor& f) override;
    void update() override;
    Overlay overlay(int32_t screenWidth, int32_t screenHeight) const;
};

} // namespace zf
