#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace zf {

class World;

/// The immediate-mode interface: plain texts that components (GuiComponent) put straight on the
/// screen each time the interface is drawn, over every canvas (the frame-rate overlay). They are
/// asked again for every drawing, so they always show the present state.
class ImmediateGui {
public:
    /// Where a text sits in its rectangle.
    enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

    struct Text {
        UiRect rect;         ///< screen pixels, x and y the top-left corner (y down)
        std::string text;    ///< never wrapped, not clipped by the rectangle
        float fontSize = 0;  ///< pixels
        Color color = Color::white();
        Anchor anchor = Anchor::UpperLeft;
    };

    explicit ImmediateGui(Vec2 screenSize) : screenSize_(screenSize) {}
    /// The texts of every active GuiComponent of the world, on a screen of that size in pixels.
    static ImmediateGui collect(World& world, Vec2 screenSize);

    Vec2 screenSize() const { return screenSize_; }
    void label(Text text) { texts_.push_back(std::move(text)); }
    const std::vector<Text>& texts() const { return texts_; }

private:
    Vec2 screenSize_;
    std::vector<Text> texts_;
};

} // namespace zf
