// Panels opened and closed through their animations: touch controls, the player's control, the
// pause, and what happens when a panel's animator is missing, switched off or removed.
#include <functional>

#include <gtest/gtest.h>

#include "PanelScene.h"
#include "platform/animation/Animator.h"
#include "platform/input/FirstPersonController.h"
#include "platform/services/AdvertService.h"
#include "platform/ui/Label.h"
#include "support/CaseNames.h"
#include "ui/GUIManager.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Opens and closes the interface controller's panels and checks what changes inside the call and
// what waits for the animation. A table row pairs an opening call with its closing call and names
// the animator they drive, and one parameterised body walks each row through the full cycle. The
// tests after it take single situations: two panels at once, a close before the opening has ended,
// an animator missing, switched off or destroyed. The world is stepped by tw.frames and
// tw.seconds, so a check placed before the next step sees what the call did by itself.
constexpr float kFrame = 1.0f / 60.0f;

struct PanelCase {
    const char* name;
    std::function<void(GUIManager&)> open;
    std::function<void(GUIManager&)> close;
    // A pointer to the field, not to an animator: the table is built before any test has a world,
    // and each test resolves the field against its own GUIManager.
    Animator* GUIManager::*panel;
    // Whether the time scale is 0 once the panel is open. Both game-over rows drive the same
    // animator and differ only in the flag passed on opening: true pauses, false leaves the scale
    // at 1.
    bool pauses;
};

const PanelCase kPanels[] = {
    {"pause menu", [](GUIManager& g) { g.OpenMenu(); }, [](GUIManager& g) { g.CloseMenu(); },
     &GUIManager::gameMenu, true},
    {"game-over window, pausing", [](GUIManager& g) { g.OpenModalWindow(true, "You died..."); },
     [](GUIManager& g) { g.CloseModalWindow(); }, &GUIManager::modalWindow, true},
    {"game-over window at game over", [](GUIManager& g) { g.OpenModalWindow(false, "You died..."); },
     [](GUIManager& g) { g.CloseModalWindow(); }, &GUIManager::modalWindow, false},
    {"message window", [](GUIManager& g) { g.OpenMessageWindow(true, "Hello"); },
     [](GUIManager& g) { g.CloseMessageWindow(); }, &GUIManager::messageWindow, true},
    {"level shop window", [](GUIManager& g) { g.OpenLevelShopWindow("Buy?"); },
     [](GUIManager& g) { g.CloseLevelShopWindow(); }, &GUIManager::levelShopWindow, false},
    {"rate window", [](GUIManager& g) { g.OpenRateWindow(); }, [](GUIManager& g) { g.CloseRateWindow(); },
     &GUIManager::rateWindow, false},
};

class PanelTest : public ::testing::TestWithParam<PanelCase> {
protected:
    // The order of these three matters: the scene is built inside tw, and gui refers to an object
    // the scene has made.
    TestWorld tw;
    PanelScene scene{tw};
    GUIManager& gui = *scene.gui;
};

TEST_P(PanelTest, OpensAndClosesWithItsAnimation) {
    const PanelCase& c = GetParam();
    // The member access binds first, so this reads the field c.panel names from gui, and the
    // leading star follows the Animator pointer found there.
    Animator& panel = *(gui.*c.panel);
    c.open(gui);
    EXPECT_TRUE(panel.gameObject().activeSelf());
    EXPECT_FALSE(scene.controlsShown()) << "the touch controls go at once";
    EXPECT_FALSE(scene.kit->controlEnabled);

    tw.frames(10);
    EXPECT_EQ(PanelScene::state(panel), "Opening");
    EXPECT_EQ(scene.timeScale(), 1) << "no pause while the panel is still opening";

    // The pause is tied to the state "Open", not to the opening call, so the scale may change only
    // after this wait.
    tw.seconds(0.2);
    EXPECT_EQ(PanelScene::state(panel), "Open");
    EXPECT_EQ(scene.timeScale(), c.pauses ? 0 : 1);

    // For pausing rows the scale is 0 at this point, and the closing call itself has to put it
    // back to 1.
    c.close(gui);
    EXPECT_TRUE(scene.kit->controlEnabled) << "control comes back at once";
    EXPECT_EQ(scene.timeScale(), 1);
    // The two kinds of control return at different times: the player's control inside the closing
    // call, the touch controls only when the panel has gone.
    tw.frames(10);
    EXPECT_TRUE(panel.gameObject().activeSelf()) << "still closing";
    EXPECT_FALSE(scene.controlsShown());

    tw.seconds(0.2);
    EXPECT_FALSE(panel.gameObject().activeSelf());
    EXPECT_TRUE(scene.controlsShown()) << "back once \"Closing\" is reached";
    EXPECT_FALSE(gui.IsPanelOpened());
}

INSTANTIATE_TEST_SUITE_P(EveryPanel, PanelTest, ::testing::ValuesIn(kPanels), test::CaseName());

// Same world and panels as PanelTest but without a table row, so each test chooses its own order
// of calls.
class GUIManagerPanelsTest : public ::testing::Test {
protected:
    TestWorld tw;
    PanelScene scene{tw};
    GUIManager& gui = *scene.gui;
};

// No frame runs here: the texts and modalWindowOpen() have to be right as soon as the opening
// calls return.
TEST_F(GUIManagerPanelsTest, WindowsShowTheirTexts) {
    gui.OpenModalWindow(false, "You died...");
    gui.OpenMessageWindow(false, "A message");
    gui.OpenLevelShopWindow("Open this area for 3000?");
    EXPECT_EQ(gui.modalWindowText->text, "You died...");
    EXPECT_EQ(gui.messageWindowText->text, "A message");
    EXPECT_EQ(gui.levelShopWindowText->text, "Open this area for 3000?");
    EXPECT_TRUE(gui.modalWindowOpen());
}

TEST_F(GUIManagerPanelsTest, ControlsStayHiddenWhileAnotherPanelIsOpen) {
    gui.OpenModalWindow(false, "You died...");
    gui.OpenLevelShopWindow("Buy?");
    tw.seconds(0.3);
    gui.CloseLevelShopWindow();
    // Longer than the closing takes, so the controls are hidden because of the other window and
    // not because this one is still on its way out.
    tw.seconds(0.5);
    EXPECT_FALSE(gui.levelShopWindow->gameObject().activeSelf());
    EXPECT_FALSE(scene.controlsShown()) << "the game-over window is still open";

    gui.CloseModalWindow();
    tw.seconds(0.5);
    EXPECT_TRUE(scene.controlsShown());
}

TEST_F(GUIManagerPanelsTest, LevelShopWindowLeavesTheTimeScaleAlone) {
    // Half speed differs from both 0 and 1, so a pause as well as a resume would show up in the
    // checks below.
    tw->clock().setTimeScale(0.5f);
    gui.OpenLevelShopWindow("Buy?");
    tw.seconds(1);
    EXPECT_EQ(scene.timeScale(), 0.5f);
    gui.CloseLevelShopWindow();
    EXPECT_EQ(scene.timeScale(), 0.5f);
    tw.seconds(1);
    EXPECT_EQ(scene.timeScale(), 0.5f);
    EXPECT_FALSE(gui.levelShopWindow->gameObject().activeSelf());
    EXPECT_EQ(tw->system<AdvertService>().count(AdvertMoment::LevelChoice), 1);
}

TEST_F(GUIManagerPanelsTest, WithoutAnAnimatorOnlyThePlayersControlSwitches) {
    // Pausing is asked for, yet with no animator there is no "Open" state to wait for, and the
    // scale stays at 1.
    gui.EnablePanel(nullptr, true);
    EXPECT_FALSE(scene.kit->controlEnabled);
    EXPECT_TRUE(scene.controlsShown());
    tw.seconds(0.5);
    EXPECT_EQ(scene.timeScale(), 1);
    // Hides the controls first, so the last check can tell that DisablePanel(nullptr) gives back
    // the player's control without showing them.
    gui.HideGUI(false);
    gui.DisablePanel(nullptr);
    EXPECT_TRUE(scene.kit->controlEnabled);
    tw.seconds(0.5);
    EXPECT_FALSE(scene.controlsShown());
}

TEST_F(GUIManagerPanelsTest, AnimatorSwitchedOffWhileClosingLetsThePanelGoAtOnce) {
    gui.OpenMenu();
    tw.seconds(0.3);
    gui.CloseMenu();
    tw.frames(3);
    // Stops here if the panel has already gone, since switching the animator off would then prove
    // nothing.
    ASSERT_TRUE(gui.gameMenu->gameObject().activeSelf());
    // A disabled animator gets no further in its closing, so waiting for the end of it would keep
    // the panel up and the controls hidden.
    gui.gameMenu->setEnabled(false);
    tw.frames(1);
    EXPECT_FALSE(gui.gameMenu->gameObject().activeSelf());
    EXPECT_TRUE(scene.controlsShown());
}

TEST_F(GUIManagerPanelsTest, AnimatorSwitchedOffNeverPauses) {
    // The panel still appears and still takes the player's control; only the pause, which needs
    // the state "Open", never comes.
    gui.gameMenu->setEnabled(false);
    gui.OpenMenu();
    EXPECT_TRUE(gui.gameMenu->gameObject().activeSelf());
    EXPECT_FALSE(scene.kit->controlEnabled);
    tw.seconds(0.5);
    EXPECT_EQ(scene.timeScale(), 1);
}

TEST_F(GUIManagerPanelsTest, MenuClosedWhileOpeningDoesNotPauseAfterwards) {
    gui.OpenMenu();
    // Five frames fall within the opening, which the table test still sees running after ten. A
    // pause left pending by OpenMenu would set the scale to 0 during the second that follows, with
    // no later close to lift it.
    tw.frames(5);
    gui.CloseMenu();
    tw.seconds(1);
    EXPECT_EQ(scene.timeScale(), 1);
    EXPECT_FALSE(gui.gameMenu->gameObject().activeSelf());
    EXPECT_TRUE(scene.controlsShown());
}

TEST_F(GUIManagerPanelsTest, PanelRemovedWhileClosingBringsTheControlsBack) {
    gui.OpenMenu();
    tw.seconds(0.3);
    gui.CloseMenu();
    tw->destroy(gui.gameMenu->gameObject());
    tw.frames(3);
    // The field is a plain pointer, so it has to be cleared when the animator dies, or later calls
    // would reach a destroyed object.
    EXPECT_EQ(gui.gameMenu, nullptr);
    EXPECT_TRUE(scene.controlsShown());
    EXPECT_TRUE(scene.kit->controlEnabled);
}

TEST_F(GUIManagerPanelsTest, PanelHiddenWithItsParentWhileClosingCountsAsClosed) {
    // A panel inside a view that its own button hides in the same click (the hub's shop).
    GameObject& view = tw->createObject("View");
    gui.gameMenu->transform().setParent(&view.transform(), false);
    gui.OpenMenu();
    tw.seconds(0.3);
    gui.CloseMenu();
    view.setActive(false);
    tw.frames(2);
    // activeSelf is the panel's own flag, not its parent's: showing the view again must not bring
    // the menu back with it.
    EXPECT_FALSE(gui.gameMenu->gameObject().activeSelf());
    EXPECT_TRUE(scene.controlsShown()) << "the controls come back although no closing animation played";
}

TEST_F(GUIManagerPanelsTest, PauseMenuSignalsItsAdvertMoment) {
    gui.OpenMenu();
    EXPECT_EQ(tw->system<AdvertService>().count(AdvertMoment::Pause), 1);
}

} // namespace
} // namespace zf::test
