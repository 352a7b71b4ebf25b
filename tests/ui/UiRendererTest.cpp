// The interface's draw data, built without a window: labels through the font atlas (size,
// colour, alignment, wrapping, opacity), images and the item icons.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "UiCanvasScene.h"
#include "platform/core/Transform.h"
#include "platform/ui/TextMesh.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/ProceduralIcons.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRenderer.h"
#include "ui/FPSDisplay.h"

namespace zf::test {
namespace {

/// The vertices of one frame's draw data, and their bounds in screen pixels.
struct Drawn {
    std::vector<ImDrawVert> vertices;
    int indices = 0;
    // The bounds start inside out, so the first vertex sets them. With nothing drawn they stay
    // that way, and sizes taken from them mean nothing.
    ImVec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};

    // The vertices are copied out, so one frame's result can still be compared after the renderer
    // has built the next.
    explicit Drawn(const ImDrawData& data) {
        for (int i = 0; i < data.CmdListsCount; ++i) {
            const ImDrawList& list = *data.CmdLists[i];
            indices += list.IdxBuffer.Size;
            for (const ImDrawVert& v : list.VtxBuffer) {
                vertices.push_back(v);
                min = {std::min(min.x, v.pos.x), std::min(min.y, v.pos.y)};
                max = {std::max(max.x, v.pos.x), std::max(max.y, v.pos.y)};
            }
        }
    }
    float alphaOfFirst() const {
        // The alpha is one byte of the packed colour, scaled to 0 to 1. Nothing drawn gives -1,
        // which no real alpha can be.
        return vertices.empty() ? -1 : static_cast<float>((vertices[0].col >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
    }
};

FontAtlas::Settings builtInFontOnly() {
    FontAtlas::Settings settings;
    settings.searchSystemFonts = false;
    return settings;
}

/// A canvas with one label 600x100 across the centre, drawn with ImGui's own font so the
/// figures do not depend on the fonts of the machine.
class UiRendererTest : public ::testing::Test {
protected:
    // The text, size and colour set here are the base for the tests; the counts and colours
    // expected below rest on them.
    UiRendererTest() {
        label.text = "Score 12";
        label.fontSize = 40;
        label.color = {1, 0.5f, 0, 1};
        atlas.build();
        log.clear(); // the notice that the built-in font draws Latin only
    }
    // The result of build() is dereferenced at once, so it must hand back draw data for an empty
    // window too.
    Drawn draw(float width = 1920, float height = 1080) { return Drawn(*renderer.build(scene.world(), width, height)); }

    LogCapture log;
    UiCanvasScene scene;
    // The renderer is built with the atlas, so the atlas is declared first and outlives it.
    FontAtlas atlas{builtInFontOnly()};
    UiRenderer renderer{atlas};
    GameObject& labelObject = scene.add("Score", {0, 0}, {600, 100});
    Label& label = labelObject.addComponent<Label>();
};

// Seven visible characters, one quad each (the space draws nothing).
constexpr int kScoreGlyphs = 7;

TEST_F(UiRendererTest, ALabelDrawsAQuadPerGlyphInItsColour) {
    Drawn drawn = draw();
    // Four corners and two triangles a glyph: 7 * 4 = 28 vertices and 7 * 6 = 42 indices. The
    // exact match also shows that the canvas itself draws nothing.
    EXPECT_EQ(drawn.vertices.size(), 4u * kScoreGlyphs);
    EXPECT_EQ(drawn.indices, 6 * kScoreGlyphs);
    // The label's green of 0.5 is 127.5 of 255, rounded up to 128.
    EXPECT_EQ(drawn.vertices[0].col, IM_COL32(255, 128, 0, 255));
    float height = drawn.max.y - drawn.min.y;
    EXPECT_GT(height, 40 * 0.5f) << "glyphs of a 40 unit font";
    // At 1920x1080 a unit is a pixel, so the letters should stand between 20 and 42 pixels tall.
    EXPECT_LE(height, 40 * 1.05f);
}

TEST_F(UiRendererTest, LabelsHideAndFadeWithTheirGroups) {
    // A group at alpha 0 has to yield no vertices at all, not transparent ones. The -1 is what
    // alphaOfFirst() gives for an empty frame.
    const struct {
        const char* what;
        float groupAlpha;
        bool labelEnabled;
        size_t vertices;
        float alpha;
    } cases[] = {
        {"half faded", 0.5f, true, 4u * kScoreGlyphs, 0.5f},
        {"faded out", 0, true, 0, -1},
        {"label switched off", 1, false, 0, -1},
    };
    // The group sits on the canvas, so the label fades through its parent.
    auto& group = scene.canvasObject().addComponent<OpacityGroup>();
    for (const auto& c : cases) {
        group.alpha = c.groupAlpha;
        label.setEnabled(c.labelEnabled);
        Drawn drawn = draw();
        EXPECT_EQ(drawn.vertices.size(), c.vertices) << c.what;
        // The alpha is stored as a byte, where one half becomes 128 / 255 = 0.502, so the
        // comparison allows a small difference.
        EXPECT_NEAR(drawn.alphaOfFirst(), c.alpha, 0.01f) << c.what;
    }
}

TEST_F(UiRendererTest, AlignmentPutsTheLineAtTheLeftCentreOrRight) {
    // The label spans 660 to 1260 at 1920x1080.
    for (int alignment : {Label::Left, Label::Center, Label::Right}) {
        label.alignment = alignment;
        Drawn drawn = draw();
        float leftGap = drawn.min.x - 660, rightGap = 1260 - drawn.max.x;
        // The line has to stay within the rectangle, give or take a pixel.
        ASSERT_GE(leftGap, -1) << alignment;
        ASSERT_GE(rightGap, -1) << alignment;
        switch (alignment) {
        // The few pixels allow for the blank margin beside a glyph, which the vertices do not
        // cover.
        case Label::Left: EXPECT_LT(leftGap, 6); break;
        case Label::Right: EXPECT_LT(rightGap, 6); break;
        default: EXPECT_NEAR(leftGap, rightGap, 6); break;
        }
    }
}

TEST_F(UiRendererTest, TheFrameRateOverlayIsDrawnOverTheCanvasAtTheLowerRight) {
    FPSDisplay& fps = scene.world().createObject("Fps").addComponent<FPSDisplay>();
    // 1 / 0.02 s makes the 50 of the text. The value stays as set, because draw() only builds draw
    // data and runs no frame of the world.
    fps.deltaTime = 1 / 50.0f;
    // At 1280x720 the overlay's rectangle runs from y 620, 14 high; "50 fps" in 72 pixel letters
    // hangs from its top edge, flush with the right edge of the screen.
    Drawn drawn = draw(1280, 720);
    // The visible characters of "50 fps"; the space draws nothing.
    constexpr size_t kOverlayGlyphs = 5;
    // Must stop the test on failure, since the next line steps back 20 vertices from the end.
    ASSERT_EQ(drawn.vertices.size(), 4u * (kScoreGlyphs + kOverlayGlyphs));
    // The overlay comes last in the draw data, so its letters are the final 20 of the 48 vertices.
    const std::vector<ImDrawVert> overlay(drawn.vertices.end() - 4 * kOverlayGlyphs, drawn.vertices.end());
    ImVec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    for (const ImDrawVert& v : overlay) {
        EXPECT_EQ(v.col, IM_COL32(0, 0, 128, 255)) << "drawn last, in dark blue";
        min = {std::min(min.x, v.pos.x), std::min(min.y, v.pos.y)};
        max = {std::max(max.x, v.pos.x), std::max(max.y, v.pos.y)};
    }
    EXPECT_GE(1280 - max.x, -1);
    EXPECT_LT(1280 - max.x, 8) << "anchored at the right";
    EXPECT_GE(min.y, 620 - 1);
    // The allowance of 0.3 * 72 = 21.6 pixels is for the blank space above the letters within
    // their line.
    EXPECT_LT(min.y, 620 + 72 * 0.3f) << "anchored at the top of its rectangle";

    fps.setEnabled(false);
    EXPECT_EQ(draw(1280, 720).vertices.size(), 4u * kScoreGlyphs) << "a disabled overlay draws nothing";
}

TEST_F(UiRendererTest, LongTextWrapsAtTheRectangleWhenAsked) {
    label.text = "Zombies are coming through the window behind you";
    labelObject.getComponent<RectTransform>()->sizeDelta = {300, 100};
    for (bool wrap : {true, false}) {
        label.wrap = wrap;
        Drawn drawn = draw();
        // Estimates the lines from the height of what was drawn, at 40 pixels a line. Letters fill
        // less than a whole line, so 0.9 is added before cutting off: 30 pixels give 1.65 and
        // count as 1, while 110 give 3.65 and count as 3.
        int lines = static_cast<int>((drawn.max.y - drawn.min.y) / 40.0f + 0.9f);
        if (wrap) {
            EXPECT_GE(lines, 3);
            EXPECT_LE(drawn.max.x - drawn.min.x, 300.5f);
        } else {
            EXPECT_EQ(lines, 1);
            // Without wrapping, the text runs on past the 300 units of its rectangle instead of
            // being cut.
            EXPECT_GT(drawn.max.x - drawn.min.x, 300);
        }
    }
}

TEST_F(UiRendererTest, TextsAddedLaterAreBakedBeforeTheNextFrame) {
    // A first frame, so that whatever is still to be baked is done before the generation is noted.
    // The later increase then comes from the added text.
    draw();
    int generation = atlas.generation();
    // The new characters are baked by the draw() that follows, and the generation rises with it.
    atlas.addText("Ünd");
    label.text = "Ünd 3";
    Drawn drawn = draw();
    EXPECT_GT(atlas.generation(), generation);
    // Four visible glyphs, as the space has none.
    EXPECT_EQ(drawn.vertices.size(), 4u * 4);
}

TEST_F(UiRendererTest, ATextWithGlyphsTheAtlasLacksIsReportedOnce) {
    label.text = "Welle 3"; // every glyph baked: Latin and digits
    draw();
    EXPECT_TRUE(log.errors().empty());
    // The three bytes are the UTF-8 form of one character, the U+6CE2 that the error must name.
    label.text = "\xE6\xB3\xA2 3"; // a Chinese character nobody added
    draw();
    // The same text is drawn again to show that the report is not repeated.
    draw();
    ASSERT_EQ(log.errors().size(), 1u) << "once per text, not per frame";
    EXPECT_NE(log.errors()[0].find("U+6CE2"), std::string::npos) << log.errors()[0];
}

TEST_F(UiRendererTest, PriceSignsStandInTheWorldAndShrinkWithDistance) {
    // With the label off, whatever is counted below belongs to the sign.
    label.setEnabled(false);
    GameObject& eye = scene.world().createObject("Eye");
    eye.tag = "MainCamera";
    // Matches the 1920x1080 window that draw() uses.
    eye.addComponent<Camera>().aspect = 16.0f / 9.0f;
    GameObject& sign = scene.world().createObject("Cost_Level_2");
    TextMesh& price = sign.addComponent<TextMesh>();
    price.text = "3000";
    // Moves the sign along the view axis and gives the number of vertices and the height in
    // pixels.
    auto sizeAt = [&](float metres) {
        sign.transform().setPosition({0, 0, metres});
        Drawn drawn = draw();
        return std::pair<size_t, float>(drawn.vertices.size(), drawn.max.y - drawn.min.y);
    };
    const auto [nearQuads, nearHeight] = sizeAt(5);
    const auto [farQuads, farHeight] = sizeAt(10);
    // The count is of vertices, four for each digit, so 16.
    EXPECT_EQ(nearQuads, 4u * 4) << "four digits";
    EXPECT_EQ(farQuads, nearQuads);
    // Height on the screen goes with one over the distance: 5 / 10 = 0.5.
    EXPECT_NEAR(farHeight / nearHeight, 0.5f, 0.05f) << "twice as far, half as tall";
    // Only the count is read here, because an empty frame has no usable height.
    EXPECT_EQ(sizeAt(-5).first, 0u) << "behind the viewer: not drawn";
    sign.transform().setPosition({0, 0, 5});
    // A sign with a board is shown and hidden through the board's renderer.
    MeshRenderer& board = sign.addComponent<MeshRenderer>();
    // The board adds no vertices to the interface's draw data; its renderer only serves as the
    // switch for the price.
    EXPECT_EQ(draw().vertices.size(), nearQuads);
    board.setEnabled(false);
    EXPECT_TRUE(draw().vertices.empty()) << "the renderer is off: the price is hidden with it";
    // Switched on again first, so that it is the inactive object alone that hides the price.
    board.setEnabled(true);
    sign.setActive(false);
    EXPECT_TRUE(draw().vertices.empty());
}

TEST_F(UiRendererTest, TextScalesWithTheWindow) {
    Drawn reference = draw(1920, 1080);
    Drawn small = draw(1280, 720);
    // 1280 / 1920. The tolerance leaves room for glyphs that do not scale exactly with the window.
    EXPECT_NEAR((small.max.x - small.min.x) / (reference.max.x - reference.min.x), 2.0f / 3.0f, 0.03f);
    EXPECT_TRUE(draw(0, 0).vertices.empty()) << "a minimised window draws nothing";
}

TEST_F(UiRendererTest, TextShrinksWithTheLocalScaleOfItsObject) {
    Drawn full = draw();
    // The depth scale of 0 must not make the flat text vanish.
    labelObject.transform().setLocalScale({0.5f, 0.5f, 0}); // the centre message popping in
    Drawn half = draw();
    EXPECT_NEAR((half.max.x - half.min.x) / (full.max.x - full.min.x), 0.5f, 0.03f);
    // The text shrinks towards its middle, so the centre may move by no more than two pixels.
    EXPECT_NEAR((half.min.x + half.max.x) / 2, (full.min.x + full.max.x) / 2, 2) << "about its centre";
}

TEST_F(UiRendererTest, AButtonGetsABackgroundUnderItsLabelThatShowsThePress) {
    auto& button = labelObject.addComponent<Button>();
    Drawn idle = draw();
    // More vertices than the glyphs need means that something else is drawn with them. It comes
    // first, so front() is the background and back() a glyph.
    ASSERT_GT(idle.vertices.size(), 4u * kScoreGlyphs);
    EXPECT_NE(idle.vertices.front().col, idle.vertices.back().col) << "the background first, then the glyphs";
    EXPECT_EQ(idle.vertices.back().col, IM_COL32(255, 128, 0, 255));
    // Pressed directly on the component, with no touch passed through UiInput.
    button.press();
    Drawn pressed = draw();
    EXPECT_NE(pressed.vertices.front().col, idle.vertices.front().col);
    button.interactable = false;
    EXPECT_LT(draw().alphaOfFirst(), idle.alphaOfFirst()) << "a button that cannot be used is faded";
}

TEST_F(UiRendererTest, AnOpenDropDownListIsDrawnUnderItOverLaterWidgets) {
    label.setEnabled(false);
    GameObject& object = scene.add("Language", {0, 300}, {300, 60}); // spans 210 to 270 pixels down
    auto& dropdown = object.addComponent<Dropdown>();
    dropdown.options = {"English", "Deutsch"};
    // Covers 290 to 350 pixels down, across both rows of the open list, which runs from 270 to
    // 390. As the later sibling it would hide the list if that were drawn in its turn.
    scene.add("Later", {0, 220}, {400, 60}).addComponent<Image>().color = {0, 1, 0, 1}; // over the list
    // Includes the green image, so the growth after opening is the list alone.
    size_t closed = draw().vertices.size();
    // Opens the list on the component itself, without a touch.
    dropdown.click();
    Drawn open = draw();
    EXPECT_GT(open.vertices.size(), closed);
    EXPECT_NEAR(open.max.y, 270 + 2 * 60, 1) << "two rows of the drop-down's height under it";
    EXPECT_EQ(open.vertices.back().col, IM_COL32_WHITE)
        << "the list's text comes last, over the green image drawn after the drop-down";
}

class UiImageTest : public UiRendererTest {
protected:
    // The base class has built its label by now. It is switched off so that the image is alone in
    // the draw data.
    UiImageTest() { label.setEnabled(false); }
    // On the 1920x1080 screen this covers 360 to 560 across and 490 to 590 down, the limits
    // checked below.
    GameObject& iconObject = scene.add("Icon", {-500, 0}, {200, 100});
    Image& image = iconObject.addComponent<Image>();
};

TEST_F(UiImageTest, APlainImageIsOneRectangleOfItsColour) {
    image.color = {0, 0, 1, 0.5f};
    Drawn drawn = draw();
    ASSERT_EQ(drawn.vertices.size(), 4u);
    EXPECT_EQ(drawn.vertices[0].col, IM_COL32(0, 0, 255, 128));
    // The centre is at 960 - 500 = 460, less half the width of 200 gives 360.
    EXPECT_FLOAT_EQ(drawn.min.x, 960 - 600);
    EXPECT_FLOAT_EQ(drawn.max.y, 540 + 50);
}

TEST_F(UiImageTest, AnIconDrawsItsShapesInsideTheImage) {
    image.sprite = "icon_medicbag";
    Drawn drawn = draw();
    // A lower bound of four vertices a shape, since rounded shapes and soft edges take more.
    EXPECT_GE(drawn.vertices.size(), 4u * ProceduralIcons::find("icon_medicbag")->size());
    const float fringe = 1; // anti-aliased edges
    EXPECT_GE(drawn.min.x, 360 - fringe);
    EXPECT_LE(drawn.max.x, 560 + fringe);
    EXPECT_GE(drawn.min.y, 490 - fringe);
    EXPECT_LE(drawn.max.y, 590 + fringe);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(UiImageTest, AnUnknownIconIsLoggedOnceAndDrawnAsItsColour) {
    // Draws the plain image once and empties the log, so the single error counted below comes from
    // the unknown icon.
    draw();
    log.clear();
    image.sprite = "icon_chainsaw";
    // A name without an icon falls back to the plain rectangle of four vertices. The second draw
    // shows that the error is not logged again.
    EXPECT_EQ(draw().vertices.size(), 4u);
    EXPECT_EQ(draw().vertices.size(), 4u);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.containsError("icon_chainsaw"));
}

// The item data's picture name, wherever the template keeps it.
std::string findSprite(const nlohmann::json& j) {
    // Searches depth first. An object's own imageSprite is taken before its children are looked
    // at, and the first name that is not empty ends the search.
    if (j.is_object()) {
        if (auto it = j.find("imageSprite"); it != j.end() && it->is_string()) return *it;
        for (const auto& [key, value] : j.items())
            if (std::string s = findSprite(value); !s.empty()) return s;
    } else if (j.is_array()) {
        for (const auto& value : j)
            if (std::string s = findSprite(value); !s.empty()) return s;
    }
    // Empty means that none was found; the test below counts that as a failure.
    return {};
}

TEST(ProceduralIconsTest, EveryCatalogueItemHasAnIcon) {
    // The asset folder comes from the environment, so the test stops here with a message when the
    // variable is not set.
    const char* assets = std::getenv("ZEDFENCE_ASSETS");
    ASSERT_NE(assets, nullptr) << "ZEDFENCE_ASSETS names the asset folder";
    int items = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(assets) / "templates")) {
        std::string name = entry.path().filename().string();
        // Other templates are no catalogue items and need no imageSprite.
        if (!name.starts_with("Weapon_") && !name.starts_with("Item_")) continue;
        std::ifstream in(entry.path());
        // A file that is not valid JSON makes parse() throw, which fails the test.
        std::string sprite = findSprite(nlohmann::json::parse(in));
        ASSERT_FALSE(sprite.empty()) << name << " has no imageSprite";
        EXPECT_NE(ProceduralIcons::find(sprite), nullptr) << name << ": " << sprite;
        ++items;
    }
    // Without this check, a folder with no matching file would pass, as the loop would have tested
    // nothing.
    EXPECT_GT(items, 0) << "no catalogue templates found";
}

// Every picture an image of a shipped scene or template names, touch controls included.
void collectImageSprites(const nlohmann::json& j, std::vector<std::string>& out) {
    // Any object whose type is Image counts, at whatever depth. An image with no sprite or an
    // empty one is passed over, as it is drawn as plain colour. The search goes on inside an image
    // too, and a name used twice is listed twice.
    if (j.is_object()) {
        if (auto type = j.find("type"); type != j.end() && *type == "Image")
            if (auto sprite = j.find("sprite"); sprite != j.end() && sprite->is_string() && !sprite->get<std::string>().empty())
                out.push_back(*sprite);
        for (const auto& [key, value] : j.items()) collectImageSprites(value, out);
    } else if (j.is_array()) {
        for (const auto& value : j) collectImageSprites(value, out);
    }
}

TEST(ProceduralIconsTest, EveryPictureTheShippedFilesNameExists) {
    const char* assets = std::getenv("ZEDFENCE_ASSETS");
    ASSERT_NE(assets, nullptr) << "ZEDFENCE_ASSETS names the asset folder";
    std::vector<std::string> touchIcons;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(assets) / folder)) {
            // Files of other kinds in these folders are not parsed.
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::vector<std::string> sprites;
            collectImageSprites(nlohmann::json::parse(in), sprites);
            for (const std::string& sprite : sprites) {
                EXPECT_NE(ProceduralIcons::find(sprite), nullptr) << entry.path().filename() << ": " << sprite;
                // Kept with repeats, because the count at the end is of controls and not of
                // different pictures.
                if (sprite.starts_with("touch_")) touchIcons.push_back(sprite);
            }
        }
    // The game scene and the arena each show the six touch controls with their pictures.
    EXPECT_EQ(touchIcons.size(), 12u);
}

} // namespace
} // namespace zf::test
