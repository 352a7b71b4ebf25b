#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/GuiComponent.h"

namespace zf {

class OffScreenIndicator;
class Transform;

/// Draws the arrows of the off-screen indicator service (the tutorial's way to a door, the siege
/// alerts): a target out of view gets an arrow at the screen's edge, on the side it lies, pointing
/// the way to turn; a target in view gets an arrow floating over it, pointing down at it, unless
/// its arrow is for the edge only. An arrow's text sits just inside the screen from the arrow.
/// Only targets whose object is active are drawn, so a door of an area the player has left shows
/// nothing.
/// On the immediate-mode interface, over every canvas, as seen by the main camera.
class OffScreenArrows : public GuiComponent {
    ZF_COMPONENT(OffScreenArrows)
public:
    /// The service whose targets are drawn; the one in the scene when left empty.
    OffScreenIndicator* indicator = nullptr;
    /// Gap between an edge arrow's centre and the screen's border, as a fraction of the screen's
    /// height. [Limit: 0..0.4]
    float edgeMargin = 0.07f;
    /// Height of an arrow, as a fraction of the screen's height. [Limit: 0.01..0.5]
    float arrowSize = 0.09f;
    /// How high above its target an arrow in view floats. [Unit: m] [Limit: >= 0]
    float heightAboveTarget = 0.7f;
    /// Colour of the arrows of each style: style i takes entry i, a style past the list the last
    /// entry; white when the list is empty.
    std::vector<Color> styleColors;

    /// One arrow as it is drawn.
    struct Arrow {
        const Transform* target = nullptr;
        Vec2 centre{0, 0};      ///< screen pixels from the top left
        std::string_view glyph; ///< one of glyphs()
        bool inView = false;    ///< over its target rather than at the edge
        Color color = Color::white();
        std::string_view label; ///< the indicator's text, empty for none
    };

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void onGui(ImmediateGui& gui) override;

    /// Height of an arrow's text, as a fraction of the arrow's height. [Limit: 0.1..1]
    float labelSize = 0.45f;

    /// The arrows for a screen of that size in pixels; none without a main camera or a service.
    std::vector<Arrow> arrows(Vec2 screenSize) const;
    /// Every text an arrow can show (the font atlas needs their glyphs): the eight edge arrows
    /// counter-clockwise from "→", then the one over a target in view.
    static std::span<const std::string_view> glyphs();

private:
    Color colorOf(int style) const;
    /// Where an arrow's text sits: toward the screen's middle from the arrow, so it stays on screen.
    static Vec2 labelCentre(const Arrow& arrow, Vec2 screen, float arrowHeight);
};

} // namespace zf
