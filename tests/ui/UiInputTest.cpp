// Touches on the interface: which widget a point lands on, buttons pressed and released,
// the drop-down's list, and the Arena's controls placed by position.
#include <gtest/gtest.h>

#include "UiCanvasScene.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/services/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/UiInput.h"

namespace zf::test {
namespace {

// At 1920x1080 a canvas unit is a pixel: screen point of a canvas point.
Vec2 screenAt(Vec2 canvasPoint) { return {960 + canvasPoint.x, 540 - canvasPoint.y}; }

// Turns a hit into a name to compare; a hit without a widget becomes a text that no object here
// bears.
std::string nameOf(const UiInput::Hit& hit) { return hit.widget ? hit.widget->name : "(nothing)"; }

/// A big button with a smaller one over its middle, a child image on the small one's corner,
/// and a full-screen flash image over everything that lets touches through.
struct HitScene {
    // The body runs after the members below have been built, so the objects exist when their
    // widgets are added.
    HitScene() {
        back.addComponent<Button>();
        front.addComponent<Button>();
        badge.addComponent<Image>();
        flash.addComponent<Image>();
        // The flash is the last sibling and covers the whole screen. If it blocked touches, it
        // would take the ones meant for the buttons.
        flashGroup.blocksRaycasts = false;
        input.setScreenSize({1920, 1080});
    }
    // The order of these members matters twice: the objects need the scene first, and a later
    // sibling lies in front of an earlier one.
    UiCanvasScene scene;
    GameObject& back = scene.add("Back", {0, 0}, {400, 400});
    GameObject& front = scene.add("Front", {0, 0}, {200, 200});
    // Covers 50 to 110 both ways from the centre, so it reaches 10 units past the front button's
    // edge at 100. The point 85, 85 lies on both.
    GameObject& badge = scene.add("Badge", {80, 80}, {60, 60}, &front);
    GameObject& flash = scene.add("Flash", {0, 0}, {1920, 1080});
    OpacityGroup& flashGroup = flash.addComponent<OpacityGroup>();
    UiInput& input = scene.world().system<UiInput>();
};

TEST(UiHitTest, TheFrontmostWidgetUnderThePointTakesIt) {
    HitScene t;
    // The front button reaches 100 units from the centre and the back one 200. So 150, -150 meets
    // only the back one, and 500, 0 misses both.
    const std::pair<Vec2, const char*> cases[] = {
        {{0, 0}, "Front"},       // the later sibling is over the earlier one
        {{150, -150}, "Back"},   // only the big one is there
        {{85, 85}, "Badge"},     // a child is over its parent
        {{500, 0}, "(nothing)"}, // only the flash, which lets touches through
    };
    for (auto [point, expected] : cases) {
        EXPECT_EQ(nameOf(t.input.hitTest(screenAt(point))), expected) << point.x << "," << point.y;
        // hit() must agree with hitTest(): true exactly when a widget was found.
        EXPECT_EQ(t.input.hit(screenAt(point)), std::string(expected) != "(nothing)");
    }
}

TEST(UiHitTest, WhatIsSkippedLetsTheTouchReachTheWidgetBelow) {
    // Each row alters a fresh scene in one way and names the widget that should then take the
    // touch. The changes are lambdas without captures, so they fit a plain function pointer.
    const struct {
        const char* what;
        void (*change)(HitScene&);
        const char* expected;
    } cases[] = {
        {"the flash blocking touches", [](HitScene& t) { t.flashGroup.blocksRaycasts = true; }, "Flash"},
        {"the front button hidden", [](HitScene& t) { t.front.setActive(false); }, "Back"},
        {"the front button's component off", [](HitScene& t) { t.front.getComponent<Button>()->setEnabled(false); },
         "Back"},
        {"a group without raycasts over the front", [](HitScene& t) {
             // The group sits on the front button itself, so the touch falls through to the back
             // one.
             t.front.addComponent<OpacityGroup>().blocksRaycasts = false;
         }, "Back"},
        {"the front not interactable still stops it", [](HitScene& t) {
             // A disabled button still takes the touch; otherwise it would set off whatever lies
             // beneath it.
             t.front.getComponent<Button>()->interactable = false;
         }, "Front"},
        {"the badge's group ignores the one above", [](HitScene& t) {
             // The same group would cover the badge as its child, but a group that ignores its
             // parents shuts out that setting.
             t.front.addComponent<OpacityGroup>().blocksRaycasts = false;
             t.badge.addComponent<OpacityGroup>().ignoreParentGroups = true;
         }, "Badge"},
    };
    for (const auto& c : cases) {
        HitScene fresh;
        c.change(fresh);
        // The badge does not reach the centre, so its row is tested at 85, 85.
        Vec2 point = std::string(c.expected) == "Badge" ? Vec2{85, 85} : Vec2{0, 0};
        EXPECT_EQ(nameOf(fresh.input.hitTest(screenAt(point))), c.expected) << c.what;
    }
}

TEST(UiHitTest, ImagesTakeTouchesOnlyAsRaycastTargets) {
    HitScene t;
    // The point is within the front button's 100 units, so the touch goes on to the badge's
    // parent.
    t.badge.getComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(nameOf(t.input.hitTest(screenAt({85, 85}))), "Front");
}

TEST(UiHitTest, ACanvasOfHigherOrderIsInFront) {
    HitScene t;
    // A second root canvas. Its button hangs under it because the parent is passed to add().
    GameObject& popup = t.scene.world().createObject("Popup");
    popup.addComponent<Canvas>().sortOrder = 1;
    t.scene.add("PopupButton", {0, 0}, {50, 50}, &popup).addComponent<Button>();
    // The sort order is changed between two hit tests on the same scene: with 2 against 1 the
    // first canvas wins, with 0 against 1 the popup does. The order must therefore be read at the
    // time of the test, not kept from an earlier one.
    t.scene.canvas().sortOrder = 2;
    EXPECT_EQ(nameOf(t.input.hitTest(screenAt({0, 0}))), "Front");
    t.scene.canvas().sortOrder = 0;
    EXPECT_EQ(nameOf(t.input.hitTest(screenAt({0, 0}))), "PopupButton");
}

TEST(UiHitTest, AButtonClicksWhenReleasedOverIt) {
    // The front button reaches 100 units out, so a slide to -90, -90 still ends on it, while 150,
    // -150 ends on the back one.
    const struct {
        const char* what;
        Vec2 releaseAt;
        bool hideBeforeRelease;
        int clicks;
    } cases[] = {
        {"released where pressed", {0, 0}, false, 1},
        {"slid a little, still on it", {-90, -90}, false, 1},
        {"slid off", {150, -150}, false, 0},
        {"hidden while held", {0, 0}, true, 0},
    };
    for (const auto& c : cases) {
        HitScene t;
        auto* button = t.front.getComponent<Button>();
        int clicks = 0;
        button->addListener([&] { ++clicks; });
        // The number names the pointer, and the release must carry the same one to find its press.
        EXPECT_TRUE(t.input.press(7, screenAt({0, 0}))) << c.what;
        EXPECT_TRUE(button->isPressed()) << c.what;
        EXPECT_EQ(clicks, 0) << c.what << ": nothing before the release";
        // The release comes at the very spot of the press, so it is the hidden button that keeps
        // the click from happening.
        if (c.hideBeforeRelease) t.front.setActive(false);
        t.input.release(7, screenAt(c.releaseAt));
        EXPECT_FALSE(button->isPressed()) << c.what;
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST(UiHitTest, PointersAreTrackedApartAndCancelledTouchesDoNotClick) {
    HitScene t;
    int frontClicks = 0, backClicks = 0;
    t.front.getComponent<Button>()->addListener([&] { ++frontClicks; });
    t.back.getComponent<Button>()->addListener([&] { ++backClicks; });
    // Pointer 1 holds the front button while pointer 2 completes a click on the back one. Kept as
    // a single press, the second touch would drop the first.
    t.input.press(1, screenAt({0, 0}));
    t.input.press(2, screenAt({150, -150}));
    t.input.release(2, screenAt({150, -150}));
    EXPECT_EQ(backClicks, 1);
    EXPECT_TRUE(t.front.getComponent<Button>()->isPressed()) << "the other finger still holds it";
    t.input.cancel(1);
    // After the cancel there is no press left for pointer 1, so this release over the button
    // counts for nothing.
    t.input.release(1, screenAt({0, 0}));
    EXPECT_EQ(frontClicks, 0);
    EXPECT_FALSE(t.front.getComponent<Button>()->isPressed());
    EXPECT_FALSE(t.input.press(3, screenAt({500, 0}))) << "a touch on nothing is the game's";
}

TEST(UiHitTest, AButtonThatIsNotInteractableTakesTheTouchButNeverClicks) {
    HitScene t;
    auto* button = t.front.getComponent<Button>();
    button->interactable = false;
    int clicks = 0;
    button->addListener([&] { ++clicks; });
    EXPECT_TRUE(t.input.press(0, screenAt({0, 0})));
    // press() answered true because the interface took the touch; the button's own pressed state
    // is a separate matter.
    EXPECT_FALSE(button->isPressed());
    t.input.release(0, screenAt({0, 0}));
    EXPECT_EQ(clicks, 0);
}

// One drop-down with three options on an otherwise empty canvas. The constructor's body runs once
// all members exist, so the listener can write to heard, although heard is declared last.
class UiDropdownTest : public ::testing::Test {
protected:
    UiDropdownTest() {
        dropdown.options = {"English", "Русский", "中文"};
        dropdown.addListener([this](int32_t v) { heard.push_back(v); });
        input.setScreenSize({1920, 1080});
    }
    // Press and release at one point with the same pointer.
    void tap(Vec2 canvasPoint) {
        input.press(0, screenAt(canvasPoint));
        input.release(0, screenAt(canvasPoint));
    }
    UiCanvasScene scene;
    GameObject& object = scene.add("Language", {0, 300}, {300, 60}); // rows of 60 go down from y 270
    Dropdown& dropdown = object.addComponent<Dropdown>();
    UiInput& input = scene.world().system<UiInput>();
    std::vector<int32_t> heard;
};

TEST_F(UiDropdownTest, ATapOpensTheListAndATapOnAnOptionChoosesIt) {
    tap({0, 300});
    ASSERT_TRUE(dropdown.isExpanded());
    // The closed drop-down covers y 330 to 270. The rows below run 270 to 210, 210 to 150 and 150
    // to 90, so y 120 is in the one with index 2.
    EXPECT_EQ(input.hitTest(screenAt({0, 120})).option, 2) << "the third row is 150 to 90";
    tap({0, 120});
    EXPECT_FALSE(dropdown.isExpanded());
    EXPECT_EQ(dropdown.value, 2);
    EXPECT_EQ(dropdown.selectedText(), "中文");
    // Opening the list notifies nobody; the single entry comes from the choice.
    EXPECT_EQ(heard, std::vector<int32_t>{2});

    tap({0, 300});
    tap({0, 120});
    EXPECT_EQ(heard, std::vector<int32_t>{2}) << "the same option again changes nothing";
}

TEST_F(UiDropdownTest, ATouchBesideAnOpenListClosesItAndStaysOnTheInterface) {
    tap({0, 300});
    ASSERT_TRUE(dropdown.isExpanded());
    // While the list is open, a point far from it counts as the interface's too, so the closing
    // touch does not also reach the game.
    EXPECT_TRUE(input.hit(screenAt({-800, -400})));
    EXPECT_TRUE(input.press(0, screenAt({-800, -400})));
    // The press alone closes the list, with no release needed.
    EXPECT_FALSE(dropdown.isExpanded());
    EXPECT_TRUE(heard.empty());
    // With the list closed, the same point belongs to the game again.
    EXPECT_FALSE(input.hit(screenAt({-800, -400})));
}

TEST_F(UiDropdownTest, ValuesStayWithinTheOptions) {
    // What is asked for and what is kept: 99 is held to the last index, 2, and -4 to 0. Each kept
    // value differs from the one before, so all three are heard, already clamped.
    const std::pair<int32_t, int32_t> cases[] = {{1, 1}, {99, 2}, {-4, 0}};
    for (auto [asked, kept] : cases) {
        dropdown.setValue(asked);
        EXPECT_EQ(dropdown.value, kept) << asked;
    }
    EXPECT_EQ(heard, (std::vector<int32_t>{1, 2, 0}));
    dropdown.interactable = false;
    tap({0, 300});
    EXPECT_FALSE(dropdown.isExpanded());
}

/// Stands for the settings screen: what a drop-down's scene binding calls.
class QualityRecorder : public Component {
    ZF_COMPONENT(QualityRecorder)
public:
    void setQuality(int level) { levels.push_back(level); }
    std::vector<int> levels;
};
// The scene text below names this component by type, so the type has to be registered before that
// text is parsed.
ZF_REGISTER_COMPONENT(QualityRecorder);
// Adding the method in the initialiser of a constant registers it before main() runs. The scene's
// bindings find it by the name SetQuality.
const bool kSetQualityRegistered [[maybe_unused]] = MessageRegistry::add("SetQuality", &QualityRecorder::setQuality);

TEST(UiDropdownFileTest, TheSceneFilesBindingsHearEveryNewValue) {
    LogCapture log;
    TestWorld tw;
    // Two bindings on one drop-down: SetQuality is registered, SetVolume is answered by nothing.
    const char* text = R"({"objects": [
        {"name": "Settings", "components": [{"type": "QualityRecorder"}]},
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
          {"name": "Quality", "components": [{"type": "Dropdown", "options": ["Low", "High"], "onValueChanged": [
            {"target": "Settings", "method": "SetQuality"}, {"target": "Settings", "method": "SetVolume"}]}]}]}]})";
    tw->replaceScenes(SceneFile::parseScene(tw.world(), "Hud", text, "hud.json"));
    ASSERT_EQ(log.errors().size(), 1u) << "the binding nothing answers is named at load";
    EXPECT_TRUE(log.containsError("hud.json: object \"Hud/Quality [Dropdown]\": field \"onValueChanged[1].method\""));
    EXPECT_TRUE(log.containsError("\"SetVolume\""));
    auto* dropdown = tw->find("Quality")->getComponent<Dropdown>();
    dropdown->setValue(1);
    dropdown->setValue(0);
    // The failing second binding does not keep the first from hearing both values.
    EXPECT_EQ(tw->find("Settings")->getComponent<QualityRecorder>()->levels, (std::vector<int>{1, 0}));
    // One error from the load and one from each of the two changes.
    ASSERT_EQ(log.errors().size(), 3u) << "and again for each change that nothing answered";
}

TEST(UiDropdownFileTest, AValueOutsideTheOptionsIsLoggedAndClamped) {
    LogCapture log;
    UiCanvasScene scene;
    GameObject& object = scene.world().createObject("Quality", &scene.canvasObject().transform());
    // Inactive before the component is added, so the drop-down does not wake until its options and
    // value are in place. The check then sees value 5 against two options and holds it to index 1.
    object.setActive(false);
    auto& dropdown = object.addComponent<Dropdown>();
    dropdown.options = {"Low", "High"};
    dropdown.value = 5;
    object.setActive(true);
    EXPECT_EQ(dropdown.value, 1);
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.containsError("Quality"));
}

TEST(UiArenaInputTest, TheArenasPauseButtonTakesATouchWhereItIsDrawn) {
    LogCapture log;
    TestWorld tw;
    // The error count belongs to SceneFile, not to this world, so what earlier tests left is
    // cleared before the load.
    SceneFile::resetErrorCount();
    ASSERT_TRUE(tw->loadSceneNow("Arena"));
    tw.frames(2);
    GameObject* canvas = tw->find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // The hit test needs a Canvas on this object, so one is added if the scene file brought none.
    if (!canvas->getComponent<Canvas>()) canvas->addComponent<Canvas>();
    auto& input = tw->system<UiInput>();
    // Two thirds of the 1920x1080 layout. The button's layout point 1840, 60 therefore falls at
    // about pixel 1227, 40.
    input.setScreenSize({1280, 720});
    // The pause button sits at 880, 480 from the centre of the 1920x1080 layout.
    const Vec2 pausePoint{(960 + 880) * 2.0f / 3.0f, (540 - 480) * 2.0f / 3.0f};
    EXPECT_EQ(nameOf(input.hitTest(pausePoint)), "PauseButton");
    // 200 pixels below the centre, where no widget may catch the touch.
    EXPECT_FALSE(input.hit({640, 360 + 200})) << "the middle of the room is the look pad's";
    input.press(0, pausePoint);
    input.release(0, pausePoint);
    // Looking among inactive objects too means that a menu still hidden is found, and fails the
    // check on activeSelf() rather than the one for null.
    GameObject* menu = tw->findIncludingInactive("GameMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->activeSelf());
}

} // namespace
} // namespace zf::test
