// Interface layout: rectangles from anchors, pivot, size and position through the parent chain,
// the canvas scale at other window shapes, and the older placement by position.
#include <cmath>

#include <gtest/gtest.h>

#include "UiCanvasScene.h"
#include "platform/core/Log.h"
#include "platform/services/SceneFile.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace zf::test {
namespace {

// Compares the four numbers one by one, so a failure names the side that is off, and the text
// tells which table row it came from. The tolerance of 0.01 units absorbs float rounding in the
// scale.
void expectRect(const UiRect& actual, const UiRect& expected, const std::string& what) {
    constexpr float kTolerance = 0.01f;
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.width, expected.width, kTolerance) << what;
    EXPECT_NEAR(actual.height, expected.height, kTolerance) << what;
}

struct ScaleCase {
    Vec2 screen;
    float scale; // geometric mean of the width and height ratios to 1920x1080
};

TEST(CanvasTest, ExpandedTheReferenceRectangleFitsEveryWindowShape) {
    // With expand set, the expected scale is the smaller of the two ratios. For 800x600 these are
    // 800/1920 = 0.417 and 600/1080 = 0.556; taking 0.417 gives a canvas of 1920x1440, while 0.556
    // would leave it only 1440 wide and cut the layout off.
    const ScaleCase cases[] = {
        {{1920, 1080}, 1.0f},        {{1280, 720}, 2.0f / 3.0f},
        {{800, 600}, 800.0f / 1920},                                 // 4:3: the width decides, room above and below
        {{2560, 1080}, 1.0f},                                        // 21:9: the height decides, room at the sides
        {{2400, 1080}, 1.0f},                                        // a 20:9 phone
        {{2560, 1440}, 4.0f / 3.0f}, {{1080, 1920}, 1080.0f / 1920}, // portrait
    };
    Canvas canvas;
    canvas.expand = true;
    for (const auto& c : cases) {
        std::string what = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y);
        EXPECT_NEAR(canvas.scaleFactor(c.screen), c.scale, 1e-4f) << what;
        const UiRect whole = canvas.canvasRect(c.screen);
        EXPECT_GE(whole.width, 1920 - 1e-2f) << what;
        EXPECT_GE(whole.height, 1080 - 1e-2f) << what;
        // One side must match the reference exactly. Together with the two lower bounds this pins
        // the scale to the largest one at which the reference still fits.
        EXPECT_TRUE(std::abs(whole.width - 1920) < 1e-2f || std::abs(whole.height - 1080) < 1e-2f)
            << what << ": no larger than it needs";
    }
    // A size of zero would give a ratio of 0, and dividing the screen by that scale has no usable
    // result, so 1 is expected instead.
    EXPECT_FLOAT_EQ(canvas.scaleFactor({0, 0}), 1.0f) << "a minimised window";
}

TEST(CanvasTest, ScalesWithTheWindowMatchingWidthAndHeightHalfway) {
    // Without expand the scale is the square root of the product of both ratios. 2400x1080 gives
    // sqrt(1.25 * 1) = 1.118, and 1080x1920 gives sqrt(0.5625 * 1.7778) = 1.
    const ScaleCase cases[] = {
        {{1920, 1080}, 1.0f},
        {{1280, 720}, 2.0f / 3.0f},
        {{2400, 1080}, std::sqrt(1.25f)},        // a long phone: wider, same height
        {{3840, 2160}, 2.0f},
        {{1080, 1920}, 1.0f},                    // portrait: the two ratios cancel
        {{0, 0}, 1.0f},                          // a minimised window
    };
    Canvas canvas;
    for (const auto& c : cases) {
        std::string what = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y);
        EXPECT_NEAR(canvas.scaleFactor(c.screen), c.scale, 1e-4f) << what;
        // For the zero-sized window only the scale is checked.
        if (c.screen.x > 0) {
            UiRect whole = canvas.canvasRect(c.screen);
            // The canvas has its origin in the middle, so its lower-left corner is minus half its
            // size: 1280x720 at 2/3 gives {-960, -540, 1920, 1080}.
            expectRect(whole, {-c.screen.x / c.scale / 2, -c.screen.y / c.scale / 2, c.screen.x / c.scale, c.screen.y / c.scale},
                       what);
        }
    }
}

// One widget placed directly on the canvas, and where it should land. The expected x and y are the
// lower-left corner, measured from the canvas centre with y upwards.
struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 screen;
    UiRect expected; // canvas units
};

TEST(RectTransformTest, LaysOutByAnchorsPivotAndSize) {
    // The canvas size on a 2400x1080 screen: both sides divided by the scale 1.118, about 2146.6
    // by 966.0 units. It is wider and lower than the reference, so widgets tied to an edge move
    // with that edge.
    const float longW = 2400 / std::sqrt(1.25f), longH = 1080 / std::sqrt(1.25f);
    // The size is the span between the anchors plus sizeDelta, and the pivot point lies at the
    // anchor plus anchoredPosition. Top-right row: the anchor (960, 540) plus (-20, -20) puts the
    // upper-right corner at (940, 520), and taking off 200x80 leaves (740, 440). Bottom strip: the
    // width is 1920 + 0, the height 0 + 150, and the lower edge is -540 + 30 = -510.
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {1920, 1080}, {-50, -50, 100, 100}},
        {"pivot at its lower-left corner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 20}, {100, 50}, {1920, 1080},
         {10, 20, 100, 50}},
        {"pinned to the top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 80}, {1920, 1080},
         {740, 440, 200, 80}},
        {"the same on a long phone keeps its margin", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 80}, {2400, 1080},
         {longW / 2 - 220, longH / 2 - 100, 200, 80}},
        {"stretched over the canvas", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1920, 1080},
         {-960, -540, 1920, 1080}},
        {"stretched on a long phone", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {2400, 1080},
         {-longW / 2, -longH / 2, longW, longH}},
        {"stretched with a 20 unit margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {1280, 720},
         {-940, -520, 1880, 1040}},
        {"a strip along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 150}, {1920, 1080},
         {-960, -510, 1920, 150}},
    };
    for (const auto& c : cases) {
        // A scene per row, so widgets of earlier rows are not in the way.
        UiCanvasScene scene;
        GameObject& object = scene.world().createObject("Widget", &scene.canvasObject().transform());
        auto& rect = object.addComponent<RectTransform>();
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.anchoredPosition = c.anchoredPosition;
        rect.sizeDelta = c.sizeDelta;
        // The screen size is passed in because the canvas size, and so the anchors' positions,
        // depend on it.
        expectRect(RectTransform::canvasRectOf(object, c.screen), c.expected, c.what);
    }
}

TEST(RectTransformTest, ChildrenLayOutInTheirParentsRectangle) {
    UiCanvasScene scene;
    // Centred on (300, -200), the panel covers x 100 to 500 and y -300 to -100, the area the
    // child's anchors refer to.
    GameObject& panel = scene.add("Panel", {300, -200}, {400, 200});
    // A negative size under stretched anchors is an inset: 400 - 20 = 380 and 200 - 20 = 180,
    // which leaves 10 units on each side.
    GameObject& fill = scene.add("Fill", {0, 0}, {-20, -20}, &panel);
    auto& fillRect = *fill.getComponent<RectTransform>();
    fillRect.anchorMin = {0, 0};
    fillRect.anchorMax = {1, 1};
    GameObject& corner = scene.add("Corner", {0, 0}, {50, 50}, &fill);
    auto& cornerRect = *corner.getComponent<RectTransform>();
    // Anchor and pivot at the top-left make the corner's upper-left point (110, -110), the inset's
    // own; 50 units down from there gives y = -160.
    cornerRect.anchorMin = cornerRect.anchorMax = cornerRect.pivot = {0, 1};

    expectRect(RectTransform::canvasRectOf(fill, {1920, 1080}), {110, -290, 380, 180}, "inset in the panel");
    expectRect(RectTransform::canvasRectOf(corner, {1920, 1080}), {110, -160, 50, 50}, "top-left of the inset");
}

TEST(RectTransformTest, ALocalScaleShrinksTheObjectAndItsChildrenAboutItsPivot) {
    UiCanvasScene scene;
    GameObject& panel = scene.add("Panel", {300, -200}, {400, 200});
    auto& panelRect = *panel.getComponent<RectTransform>();
    panelRect.pivot = {0, 0}; // now its lower-left corner sits at 300, -200 and stays put
    GameObject& corner = scene.add("Corner", {0, 0}, {50, 50}, &panel);
    auto& cornerRect = *corner.getComponent<RectTransform>();
    // Unscaled, this corner would begin at (650, -50), which is 350 right of and 150 above the
    // panel's pivot. At half scale these distances become 175 and 75, giving (475, -125).
    cornerRect.anchorMin = cornerRect.anchorMax = cornerRect.pivot = {1, 1};
    GameObject& message = scene.world().createObject("Message", &scene.canvasObject().transform());
    message.transform().setLocalPosition({0, 150, 0});

    panel.transform().setLocalScale({0.5f, 0.5f, 1});
    // The scale may differ per axis, and the zero in z has no effect on the flat rectangle.
    message.transform().setLocalScale({0.5f, 2, 0});
    // Without a RectTransform, a widget takes this fixed size centred on its local position, so
    // the expected values are written in terms of it.
    const Vec2 legacy = RectTransform::kLegacySize;
    const std::pair<GameObject*, UiRect> cases[] = {
        {&panel, {300, -200, 200, 100}},
        {&corner, {475, -125, 25, 25}},  // at the top-right of the shrunk panel, half its size too
        {&message, {-legacy.x / 4, 150 - legacy.y, legacy.x / 2, legacy.y * 2}}, // about its position
    };
    for (auto [object, expected] : cases)
        expectRect(RectTransform::canvasRectOf(*object, {1920, 1080}), expected, object->name);
}

TEST(RectTransformTest, ObjectsWithoutARectangleKeepTheirPositionFromTheCentre) {
    UiCanvasScene scene;
    // Like the Arena's controls: a group with no placement of its own, a button in it by position.
    GameObject& controls = scene.world().createObject("Controls", &scene.canvasObject().transform());
    GameObject& button = scene.world().createObject("ShootButton", &controls.transform());
    button.transform().setLocalPosition({760, -260, 0});
    // The overlay is a child of the group, not of the canvas, so its stretched anchors show which
    // rectangle the group hands down.
    GameObject& overlay = scene.add("Overlay", {0, 0}, {0, 0}, &controls);
    auto& overlayRect = *overlay.getComponent<RectTransform>();
    overlayRect.anchorMin = {0, 0};
    overlayRect.anchorMax = {1, 1};

    const Vec2 legacy = RectTransform::kLegacySize;
    expectRect(RectTransform::canvasRectOf(button, {1920, 1080}),
               {760 - legacy.x / 2, -260 - legacy.y / 2, legacy.x, legacy.y}, "centred on its position");
    expectRect(RectTransform::canvasRectOf(overlay, {1920, 1080}), {-960, -540, 1920, 1080},
               "a group without placement passes its parent's rectangle on");
    // An object outside any canvas gets an empty rectangle and not a failure.
    EXPECT_EQ(RectTransform::canvasRectOf(scene.world().createObject("Elsewhere"), {1920, 1080}), UiRect{})
        << "no canvas above";
}

TEST(RectTransformTest, ScreenRectangleScalesWithTheWindow) {
    UiCanvasScene scene;
    GameObject& pause = scene.add("Pause", {-20, -20}, {200, 80});
    auto& rect = *pause.getComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {1, 1};
    const Vec2 screen{1280, 720};
    // Converting to the screen moves the origin to the top-left and turns y over, so the result's
    // y is the distance of the upper edge from the top. With k = 2/3 the button comes out at about
    // (1133.3, 13.3), 133.3 by 53.3 pixels.
    UiRect onScreen = scene.canvas().toScreen(RectTransform::canvasRectOf(pause, screen), screen);
    // 20 units from the top-right corner, two thirds of a pixel per unit, y down from the top.
    const float k = 2.0f / 3.0f;
    expectRect(onScreen, {1280 - 220 * k, 20 * k, 200 * k, 80 * k}, "the pause button at 1280x720");
    // A point sent to the screen and back must return unchanged. Its uneven coordinates with mixed
    // signs would expose a swapped axis or a lost flip.
    Vec2 back = scene.canvas().toCanvas(scene.canvas().toScreen(Vec2{123, -45}, screen), screen);
    EXPECT_NEAR(back.x, 123, 1e-3f);
    EXPECT_NEAR(back.y, -45, 1e-3f);
}

TEST(RectTransformTest, AHudWrittenInASceneFileLoadsAndLaysOut) {
    // Captures from before the world exists, and goes on through both loads, so the count of one
    // further down also shows that the good file logged nothing.
    LogCapture log;
    TestWorld tw;
    const char* text = R"({"objects": [{"name": "Hud", "components": [
        {"type": "Canvas", "referenceResolution": {"x": 1280, "y": 720}, "matchWidthOrHeight": 1}],
      "children": [
        {"name": "Slot", "components": [
          {"type": "RectTransform", "anchorMin": {"x": 0.5, "y": 0}, "anchorMax": {"x": 0.5, "y": 0},
           "pivot": {"x": 0.5, "y": 0}, "anchoredPosition": {"x": 0, "y": 10}, "sizeDelta": {"x": 96, "y": 96}},
          {"type": "Image", "sprite": "icon_grenade", "raycastTarget": false}]},
        {"name": "Quality", "components": [{"type": "Dropdown", "options": ["Low", "High"], "value": 1}]}]}]})";
    tw->replaceScenes(SceneFile::parseScene(tw.world(), "Hud", text, "hud.json"));
    ASSERT_TRUE(log.errors().empty()) << log.errors().front();
    GameObject* slot = tw->find("Slot");
    ASSERT_NE(slot, nullptr);
    // Matching the height: at 1920x1080 the 1280x720 layout is 1.5 times larger, 1280 units wide.
    expectRect(RectTransform::canvasRectOf(*slot, {1920, 1080}), {-48, -360 + 10, 96, 96}, "a slot at the bottom");
    EXPECT_EQ(slot->getComponent<Image>()->sprite, "icon_grenade");
    EXPECT_FALSE(slot->getComponent<Image>()->raycastTarget);
    // The value is an index from 0 into the options, so 1 selects "High".
    EXPECT_EQ(tw->find("Quality")->getComponent<Dropdown>()->selectedText(), "High");

    // The pivot is given as an array where the good file has an object with x and y. The bad field
    // is reported once, and the rest of the scene still loads.
    const char* bad = R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "Slot", "components": [{"type": "RectTransform", "pivot": [0.5, 0]}]}]}]})";
    tw->replaceScenes(SceneFile::parseScene(tw.world(), "Hud", bad, "bad-hud.json"));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.containsError("pivot")) << log.errors().front();
    EXPECT_EQ(tw->find("Slot")->getComponent<RectTransform>()->pivot, Vec2(0.5f, 0.5f)) << "the default stays";
}

} // namespace
} // namespace zf::test
