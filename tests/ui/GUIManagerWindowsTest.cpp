// The buttons of the windows: restart and revival on the game-over window, leaving for the menu,
// the level shop's yes button, the rate window's stars and answers, and the link button.
#include <fstream>

#include <gtest/gtest.h>

#include "PanelScene.h"
#include "flow/GameplayManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/MessageRegistry.h"
#include "platform/services/AdvertService.h"
#include "platform/services/Browser.h"
#include "platform/services/Preferences.h"
#include "platform/services/TextResources.h"
#include "platform/ui/Button.h"
#include "support/CaseNames.h"
#include "ui/GUIManager.h"

namespace zf::test {
namespace {

using test::PrintTo;

/// An asset folder holding the two scenes the game switches between, each with a marker object;
/// the panel controller is loaded from the real assets before it is used.
class SceneFolder {
public:
    // Remembers the old root before the body replaces it, so the destructor has something to
    // restore.
    SceneFolder() : previous_(TextResources::root()) {
        std::filesystem::create_directories(dir_.path() / "scenes");
        // Each file holds one object named after its scene, for example "GameSceneLoaded", which
        // the tests look up to see which scene was loaded. The stream is a temporary, so the file
        // is written and closed before the root moves.
        for (const char* scene : {"GameScene", "MenuScene"})
            std::ofstream(dir_.path() / "scenes" / (std::string(scene) + ".json"))
                << R"({"objects": [{"name": ")" << scene << R"(Loaded"}]})";
        TextResources::setRoot(dir_.path());
    }
    // The root is shared by the whole process, so later tests would otherwise look for their
    // assets in a deleted folder. This body runs before dir_ is destroyed.
    ~SceneFolder() { TextResources::setRoot(previous_); }

private:
    TempDir dir_;
    std::filesystem::path previous_;
};

class GUIManagerWindowsTest : public ::testing::Test {
protected:
    AdvertService& adverts() { return tw->system<AdvertService>(); }
    Preferences& prefs() { return tw->preferences(); }
    /// Game over as the wave cycle shows it, with some progress saved.
    void gameOver() {
        // Money and wave differ from the values a restart leaves, 500 and 1, so both a reset and
        // the lack of one can be seen.
        prefs().setInt("PlayerMoney", 1234);
        prefs().setInt("CurrentWave", 7);
        prefs().setInt("PlayerDead", 1);
        gui.OpenModalWindow(false, "You died...");
        tw.seconds(0.3);
    }

    // These members are built before a test body creates its SceneFolder, so PanelScene still
    // finds the real assets.
    TestWorld tw;
    PanelScene scene{tw};
    GUIManager& gui = *scene.gui;
};

TEST_F(GUIManagerWindowsTest, RestartClearsProgressAndReloadsTheGame) {
    SceneFolder folder;
    gameOver();
    MessageRegistry::Argument restart;
    // A button passes its argument as text: "true" restarts from the beginning, "false" asks for a
    // revival.
    restart.text = "true";
    ASSERT_TRUE(MessageRegistry::send(gui.gameObject(), "RestartGame", restart));
    EXPECT_EQ(prefs().getInt("PlayerMoney"), 500) << "cleared before the new scene starts";
    EXPECT_EQ(prefs().getInt("CurrentWave"), 1);
    EXPECT_EQ(scene.timeScale(), 1);
    EXPECT_TRUE(adverts().rewardRequests().empty());
    // Scene loading is not immediate; the preference checks above therefore see what RestartGame
    // wrote, not what a new scene did.
    tw.frames(3);
    EXPECT_NE(tw->find("GameSceneLoaded"), nullptr);
}

struct RevivalCase {
    const char* name;
    AdvertService::Answer answer;
    const char* alert;
    bool reloads;
    int playerDead; ///< the game-over flag the new scene finds: 0 keeps the progress
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RevivalTest : public GUIManagerWindowsTest, public ::testing::WithParamInterface<RevivalCase> {};

TEST_P(RevivalTest, AsksForTheBloodPackVideo) {
    const RevivalCase& c = GetParam();
    SceneFolder folder;
    gameOver();
    adverts().setAnswer(c.answer);
    MessageRegistry::Argument revive;
    revive.text = "false";
    ASSERT_TRUE(MessageRegistry::send(gui.gameObject(), "RestartGame", revive));
    ASSERT_EQ(adverts().rewardRequests(), std::vector<std::string>{"bloodpack"});
    tw.frames(1);
    EXPECT_TRUE(adverts().alerts().empty()) << "nothing happens before the answer";
    // The answer arrives when the video ends; the extra tenth of a second carries the world past
    // that moment.
    tw.seconds(AdvertService::kVideoSeconds + 0.1);
    EXPECT_EQ(adverts().alerts(), std::vector<std::string>{c.alert});
    EXPECT_EQ(prefs().getInt("PlayerMoney"), 1234) << "revival clears nothing";
    // gameOver() stored 1. A watched video must turn it into 0 before the reload, and one closed
    // early leaves the 1 in place.
    EXPECT_EQ(prefs().getInt("PlayerDead"), c.playerDead);
    tw.frames(3);
    EXPECT_EQ(tw->find("GameSceneLoaded") != nullptr, c.reloads);
    if (!c.reloads) {
        EXPECT_TRUE(gui.modalWindowOpen()) << "the window stays for another try";
        EXPECT_EQ(PanelScene::state(*gui.modalWindow), "Open");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RevivalTest,
    ::testing::Values(RevivalCase{"watched", AdvertService::Answer::Watched,
                                  "Congratulations on receiving the Blood Pack Award!", true, 0},
                      RevivalCase{"closed early", AdvertService::Answer::Closed,
                                  "Only by watching the complete video can you receive the Blood Pack reward!",
                                  false, 1}),
    test::CaseName());

TEST_F(GUIManagerWindowsTest, RevivalAnsweredAfterTheSceneIsGoneIsIgnored) {
    SceneFolder folder;
    gameOver();
    adverts().setAnswer(AdvertService::Answer::Watched);
    gui.RestartGame(false);
    // Takes away the scene gui belongs to while the request is still waiting. From here on only
    // the world and its services are used, not gui or scene.
    ASSERT_TRUE(tw->loadSceneNow("MenuScene")); // the player left before the video ended
    tw.seconds(AdvertService::kVideoSeconds + 0.1);
    // Even a watched video gives neither an alert nor a reload once the window that asked for it
    // is gone.
    EXPECT_TRUE(adverts().alerts().empty());
    EXPECT_EQ(tw->find("GameSceneLoaded"), nullptr);
}

TEST_F(GUIManagerWindowsTest, ExitToTheMenuResumesAndLoadsTheMenu) {
    SceneFolder folder;
    gui.OpenMenu();
    tw.seconds(0.3);
    // Makes sure the game really is paused, so that the 1 below comes from ExitToMainMenu.
    ASSERT_EQ(scene.timeScale(), 0);
    ASSERT_TRUE(MessageRegistry::send(gui.gameObject(), "ExitToMainMenu"));
    EXPECT_EQ(scene.timeScale(), 1);
    EXPECT_EQ(adverts().count(AdvertMoment::Home), 1);
    tw.frames(3);
    EXPECT_NE(tw->find("MenuSceneLoaded"), nullptr);
}

TEST_F(GUIManagerWindowsTest, YesButtonBuysOnlyTheLastAreaBoundAndCloses) {
    int oldListenerCalls = 0;
    // Stands for a listener already on the button; SetButtonListener has to replace it rather than
    // join it.
    gui.yesButton->addListener([&] { ++oldListenerCalls; });
    gui.OpenLevelShopWindow("Open this area?");
    // Two areas bound in a row: if the listeners piled up, one click would open areas 2 and 3 and
    // take the price twice.
    gui.SetButtonListener(2);
    gui.SetButtonListener(3);
    tw.seconds(0.3);
    ASSERT_TRUE(gui.yesButton->click());
    EXPECT_EQ(oldListenerCalls, 0);
    GameplayManager& game = *scene.game;
    EXPECT_TRUE(game.levels[3].isOpen);
    EXPECT_FALSE(game.levels[2].isOpen);
    EXPECT_EQ(game.playerMoney, PanelScene::kMoney - PanelScene::kAreaPrice) << "paid once";
    EXPECT_EQ(prefs().getInt("OpenLevel3"), 1);
    // The key must be absent, not merely 0: nothing at all is stored for the area that was bound
    // first.
    EXPECT_FALSE(prefs().hasKey("OpenLevel2"));
    EXPECT_EQ(adverts().count(AdvertMoment::LevelChoice), 1);
    // No closing call is made here; the click has closed the window, and this waits for its
    // animation.
    tw.seconds(0.5);
    EXPECT_FALSE(gui.levelShopWindow->gameObject().activeSelf());
    EXPECT_TRUE(scene.controlsShown());
}

struct StarCase {
    const char* pressed;
    // Number of stars lit, counted from the first one.
    int lit;
    bool canRate;
};
void PrintTo(const StarCase& c, std::ostream* os) { *os << "star " << c.pressed; }

class StarTest : public GUIManagerWindowsTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarTest, LightsTheStarsUpToThePressedOne) {
    const StarCase& c = GetParam();
    gui.OpenRateWindow();
    ASSERT_FALSE(gui.buttonRate->interactable);
    MessageRegistry::Argument star;
    star.text = c.pressed;
    MessageRegistry::send(gui.gameObject(), "ClickStart", star);
    for (size_t i = 0; i < scene.stars.size(); ++i) {
        // The lit part of a star is its first child; the star object itself is not what gets
        // switched.
        GameObject& fill = scene.stars[i]->transform().child(0)->gameObject();
        // With "3" pressed, indexes 0, 1 and 2 are lit and the rest are dark; with 0 lit no index
        // passes.
        EXPECT_EQ(fill.activeSelf(), static_cast<int>(i) < c.lit) << "star " << i + 1;
    }
    EXPECT_EQ(gui.buttonRate->interactable, c.canRate);
}

// "0" and "three" end alike: text that is not a number lights nothing and leaves the rate button
// off.
INSTANTIATE_TEST_SUITE_P(Presses, StarTest,
                         ::testing::Values(StarCase{"3", 3, true}, StarCase{"1", 1, true}, StarCase{"5", 5, true},
                                           StarCase{"0", 0, false}, StarCase{"three", 0, false}),
                         test::CaseName());

TEST_F(GUIManagerWindowsTest, ASecondPressDimsTheStarsAfterIt) {
    // Five lights every star and two must then dim from index 2 on, so indexes 1 and 2 are the two
    // sides of the border.
    gui.ClickStart(5);
    gui.ClickStart(2);
    EXPECT_TRUE(scene.stars[1]->transform().child(0)->gameObject().activeSelf());
    EXPECT_FALSE(scene.stars[2]->transform().child(0)->gameObject().activeSelf());
}

TEST_F(GUIManagerWindowsTest, RatingAnswersAreStored) {
    // The reminder is stored as a session number: session 4 answered with "later" gives 7, three
    // sessions on.
    prefs().setInt("SessionNumber", 4);
    // Starts from a stopped clock, so the 1 below shows that RateLater resumes the game.
    tw->clock().setTimeScale(0);
    gui.RateLater();
    EXPECT_EQ(prefs().getInt("remindRating"), 7);
    EXPECT_EQ(scene.timeScale(), 1);
    // Putting the rating off must not count as having rated; only RateGame writes this key.
    EXPECT_FALSE(prefs().hasKey("isAppRated"));
    gui.RateGame();
    EXPECT_EQ(prefs().getInt("isAppRated"), 1);
}

} // namespace
} // namespace zf::test
