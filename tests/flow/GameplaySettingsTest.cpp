/*
 * Plays the start scene through simulated application runs and checks what its settings component
 * leaves in the saved preferences, the message window and the start button. An AppRun builds a
 * World over a temporary save folder, so two runs over one folder share saved progress.
 * GameplaySettings and BalanceSettings keep state outside the World, so a test that wants another
 * run must reset both before it builds the next AppRun; SetUp does this for the first. The
 * broken-balance test also swaps the shared text resource root and puts it back after the first
 * load.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "balance/BalanceSettings.h"
#include "flow/GameplaySettings.h"
#include "localisation/MultiLanguages.h"
#include "platform/app/StandardServices.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Preferences.h"
#include "platform/services/SceneFile.h"
#include "platform/services/TextResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "support/GameSceneFixture.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

using test::TempDir;

// The parts find each other by name: the settings reach the button by the path
// "Canvas/StartButton", and CloseButton calls CloseMessageWindow on the object named
// GameplaySettings. The window begins at alpha 0 and not interactable, so a visible window after
// loading was opened by the code under test.
const char* kStartScene = R"({ "objects": [
  { "name": "GameplaySettings", "components": [ { "type": "GameplaySettings", "startButton": "Canvas/StartButton" } ] },
  { "name": "Canvas", "children": [
      { "name": "StartButton", "components": [ { "type": "Button" } ] },
      { "name": "MessageWindow", "components": [ { "type": "OpacityGroup", "alpha": 0, "blocksRaycasts": false, "interactable": false } ],
        "children": [
          { "name": "MessageWindowText", "components": [ { "type": "Label" } ] },
          { "name": "CloseButton", "components": [ { "type": "Button",
              "onClick": [ { "target": "GameplaySettings", "method": "CloseMessageWindow" } ] } ] }
      ] }
  ] }
] })";

/// One application run: a World over a save folder that outlives it.
struct AppRun {
    // The run only reads the folder's path and the caller keeps the folder, so the saves are still
    // there for a later run.
    explicit AppRun(const TempDir& dir) : world(WorldOptions{}, standardServices(dir.path())) {}
    void loadStartScene() {
        world.replaceScenes(SceneFile::parseScene(world, "Startup", kStartScene, "test Startup"));
        // The tests look at results straight after loading, so the first frame is stepped here.
        world.step(1.0f / 60);
    }
    // These getters search again on each call because loading the start scene replaces its
    // objects; don't keep a reference across a reload. They dereference without a check, so the
    // scene must be loaded first.
    Label& messageText() { return *world.findIncludingInactive("MessageWindowText")->getComponent<Label>(); }
    OpacityGroup& window() { return *world.findIncludingInactive("MessageWindow")->getComponent<OpacityGroup>(); }
    Button& startButton() { return *world.findIncludingInactive("StartButton")->getComponent<Button>(); }
    World world;
};

struct GameplaySettingsTest : ::testing::Test {
    void SetUp() override {
        Log::setConsoleEnabled(false);
        GameplaySettings::ResetForTests();
        MultiLanguages::Language = "en";
        // Only the success of this load matters, as the next line drops the loaded values again.
        ASSERT_TRUE(test::loadRealBalance());
        BalanceSettings::Reset(); // each run loads it again
    }
    // Keeps the settings state of one test from reaching the next one in the same process.
    void TearDown() override { GameplaySettings::ResetForTests(); }
    TempDir dir;
};

TEST_F(GameplaySettingsTest, FirstRunValuesAndCountersPerRunNotPerSceneLoad) {
    {
        // The inner block destroys the first World before the second one is built over the same
        // folder.
        AppRun run(dir);
        run.loadStartScene();
        Preferences& p = run.world.preferences();
        // The fallback -99 is none of the expected values, so a key that was never written fails
        // even where 0 is expected.
        for (auto [key, value] : {std::pair{"NeedTutorial", 1}, {"CurrentWave", 0}, {"CurrentLevel", 1}, {"KillCount", 0},
                                  {"PlayerScore", 0}, {"PlayerMoney", 500}, {"SessionNumber", 1}, {"useID5", 6},
                                  {"SessionDeathNumber", 0}})
            EXPECT_EQ(p.getInt(key, -99), value) << key;
        // These differ from the first-run values (730 against 500, 2 against 0, 9 against 6), so
        // the second run shows which keys were kept and which were written again.
        p.setInt("PlayerMoney", 730);
        p.setInt("SessionDeathNumber", 2);
        p.setInt("useID5", 9);
        // The start scene again in the same run: its copy removes itself, nothing is counted twice.
        run.loadStartScene();
        run.world.step(1.0f / 60);
        EXPECT_EQ(p.getInt("SessionNumber"), 1);
        EXPECT_EQ(run.world.findObjectsOfType<GameplaySettings>().size(), 1u);
    }
    GameplaySettings::ResetForTests(); // a new application run
    BalanceSettings::Reset();
    AppRun second(dir);
    second.loadStartScene();
    Preferences& p = second.world.preferences();
    EXPECT_EQ(p.getInt("SessionNumber"), 2);
    // The deaths are counted per session: the 2 stored by the first run goes back to 0, while
    // money and useID5 stay.
    EXPECT_EQ(p.getInt("SessionDeathNumber"), 0);
    EXPECT_EQ(p.getInt("PlayerMoney"), 730); // first-run values never overwrite progress
    EXPECT_EQ(p.getInt("useID5"), 9);
}

// The launch counter grows by one a run and stops at the largest 32-bit value.
TEST_F(GameplaySettingsTest, LaunchCounterStopsAtItsLargestValue) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // 41 becomes 42 and the value below the limit reaches it, but the limit itself stays, since
    // adding one would overflow a signed 32-bit integer.
    for (auto [stored, expected] : {std::pair{41, 42}, {kMax - 1, kMax}, {kMax, kMax}}) {
        SCOPED_TRACE("stored " + std::to_string(stored));
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
        // A folder for each case, so the counter starts from the stored value of this case alone.
        TempDir save;
        AppRun run(save);
        // Must be stored before the scene loads, because loading is what counts the launch.
        run.world.preferences().setInt("SessionNumber", stored);
        run.loadStartScene();
        EXPECT_EQ(run.world.preferences().getInt("SessionNumber"), expected);
    }
}

TEST_F(GameplaySettingsTest, BrokenBalanceLocksTheStartButtonForTheWholeRun) {
    // The balance file written here breaks off inside an element and closes no tag, so reading it
    // as XML fails.
    TempDir assets;
    std::filesystem::create_directories(assets.path());
    { std::ofstream(assets.path() / "balancesettings-new.xml") << "<Balance><wave id=\"0\"><moneyMultiplier>x"; }
    // The root is shared by the whole process, so it is remembered here and restored as soon as
    // the scene has loaded.
    const auto previous = TextResources::root();
    TextResources::setRoot(assets.path());
    LogCapture log;
    AppRun run(dir);
    run.loadStartScene();
    TextResources::setRoot(previous);

    EXPECT_FALSE(log.contains("成功"));
    EXPECT_FALSE(log.errors().empty());
    EXPECT_EQ(run.messageText().text, MultiLanguages::ERROR_SERVER());
    EXPECT_FLOAT_EQ(run.window().alpha, 1);
    EXPECT_TRUE(run.window().interactable);
    EXPECT_FALSE(run.startButton().isInteractable());

    // The window's own button closes it; the start button stays locked.
    auto* close = run.world.findIncludingInactive("CloseButton")->getComponent<Button>();
    // The click goes through the onClick entry of the scene text, so this also checks that
    // CloseMessageWindow can be reached by name.
    EXPECT_TRUE(close->click());
    EXPECT_FLOAT_EQ(run.window().alpha, 0);
    EXPECT_FALSE(run.startButton().click());

    // A later scene with the window and a start button shows the failure again.
    run.loadStartScene();
    // The resource root is the previous one again by now, so the message comes from the failure
    // remembered for this run and not from the broken file.
    EXPECT_EQ(run.messageText().text, MultiLanguages::ERROR_SERVER());
    EXPECT_FALSE(run.startButton().isInteractable());
}

TEST_F(GameplaySettingsTest, GoodBalanceLeavesTheWindowClosed) {
    // Created before the run so that the lines logged during loading are caught.
    LogCapture log;
    AppRun run(dir);
    run.loadStartScene();
    EXPECT_TRUE(log.contains("初始化游戏"));
    EXPECT_TRUE(log.contains("成功"));
    EXPECT_FLOAT_EQ(run.window().alpha, 0);
    EXPECT_TRUE(run.startButton().isInteractable());
}

} // namespace
} // namespace zf
