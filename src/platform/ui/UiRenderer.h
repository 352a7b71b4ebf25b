#pragma once
#include <set>
#include <string>
#include <vector>

#include <imgui.h>

#include "platform/core/Math.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/UiRect.h"

namespace zf {

class FontAtlas;
class World;

/// Turns the interface into ImGui draw data once per frame: images and icons, button and
/// drop-down backgrounds, labels (size, colour, alignment, wrapping) and open drop-down lists,
/// faded by their opacity groups, in CanvasLayout's back-to-front order, then the
/// immediate-mode texts (ImmediateGui) over them. It runs an ImGui
/// context of its own (sharing the FontAtlas's atlas) and needs no window or GL: the window
/// code hands the draw data to ImGui's OpenGL3 backend, with context() current for the
/// backend's calls, and uploads the atlas texture again when FontAtlas::generation() changes.
///
/// The atlas must outlive the renderer.
class UiRenderer {
public:
    explicit UiRenderer(FontAtlas& atlas);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Draws every active canvas of the world for a window of that size in pixels (bakes the
    /// atlas first when texts were added). The data stays valid until the next build. The
    /// ImGui context that was current before stays current.
    ImDrawData* build(World& world, float screenWidth, float screenHeight);

    ImGuiContext* context() const { return context_; }

    /// A text as the last build drew it: the screen box its lines fill and the rectangle it was
    /// laid out in (its label's, button's or list row's), pixels.
    struct DrawnText {
        std::string text;
        UiRect box;
        UiRect area;
    };
    /// A plain image at least 95 % opaque (a panel's background) as the last build drew it: it hides the
    /// first `textsBefore` drawn texts where it lies over them.
    struct DrawnCover {
        UiRect rect;
        size_t textsBefore = 0;
    };
    /// Keeps the texts and covers each build draws, for layout checks (off by default).
    void setKeepDrawnTexts(bool keep) { keepDrawnTexts_ = keep; }
    const std::vector<DrawnText>& drawnTexts() const { return drawnTexts_; }
    const std::vector<DrawnCover>& drawnCovers() const { return drawnCovers_; }

private:
    /// The 3-D texts (price signs), placed by the main camera, under the interface.
    void drawWorldTexts(World& world, ImDrawList& list);
    void drawNode(ImDrawList& list, const CanvasLayout::Node& node, float scale, float alpha);
    void drawImage(ImDrawList& list, const CanvasLayout::Node& node, float alpha, float shade);
    void drawOpenList(ImDrawList& list, const CanvasLayout::Node& node, float scale, float alpha);
    /// Adds a text whose glyphs the atlas lacks to the next bake; logs, once per text, the glyphs
    /// that the font itself lacks (they draw as boxes).
    void reportMissingGlyphs(const std::string& text);
    /// The immediate-mode texts (GuiComponent), over everything.
    void drawImmediateTexts(World& world, ImDrawList& list);
    enum class Vertical { Top, Middle, Bottom };
    void drawText(ImDrawList& list, const std::string& text, float pixelSize, ImVec2 min, ImVec2 max,
                  int alignment, bool wrap, ImU32 colour, Vertical vertical = Vertical::Middle);

    struct Line {
        const char* begin;
        const char* end;
        float width;
    };

    FontAtlas& atlas_;
    ImGuiContext* context_;
    Vec2 screenSize_{0, 0};
    std::set<std::string, std::less<>> reportedSprites_; // unknown icon names already logged
    std::set<std::string, std::less<>> checkedTexts_;    // texts already looked at for glyphs
    std::vector<Line> lines_;                            // the lines of the text being drawn
    bool keepDrawnTexts_ = false;
    std::vector<DrawnText> drawnTexts_;
    std::vector<DrawnCover> drawnCovers_;
    std::set<std::string, std::less<>> bakedLater_;      // texts added to the atlas while drawing
};

} // namespace zf
