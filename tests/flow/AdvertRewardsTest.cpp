// Rewards for watched adverts: the money and medic bag panels of the game manager, the medic bag
// hint, the alerts' language, and a revival that goes on from the saved progress.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "flow/AdvertAlert.h"
#include "flow/GameplayManager.h"
#include "items/ItemCollector.h"
#include "items/PlayerInventory.h"
#include "localisation/LanguageManager.h"
#include "localisation/MultiLanguages.h"
#include "platform/core/MessageRegistry.h"
#include "platform/input/FirstPersonController.h"
#include "platform/services/AdvertService.h"
#include "platform/services/Preferences.h"
#include "platform/services/TextResources.h"
#include "support/GameSceneFixture.h"
#include "ui/GUIManager.h"

namespace zf {
namespace {

using test::GameSceneFixture;
using test::TempDir;
using test::TestWorld;

/// The fixture's game scene with the three reward panels, the medic bag in the catalogue, a
/// player who owns it, and the first-person controller.
std::string rewardScene(std::string scene) {
    // Puts `text` right behind the first place where `after` occurs. A missing anchor records a
    // failure that names it and leaves the scene as it was, so the cause shows up before any
    // lookup of the absent object.
    auto insert = [&](const std::string& after, const std::string& text) {
        const size_t at = scene.find(after);
        EXPECT_NE(at, std::string::npos) << after;
        if (at != std::string::npos) scene.insert(at + after.size(), text);
    };
    // The anchor ends with its comma, so the new entries end with one too and the list stays valid
    // JSON.
    insert(R"({ "name": "AddMoneyView", "active": false },)",
           R"({ "name": "BloodView", "active": false }, { "name": "BloodTigView", "active": false },)");
    insert(R"("AddMoneyView": "Canvas/AddMoneyView",)", R"("bloodView": "Canvas/BloodView", "bloodTigView": "Canvas/BloodTigView",)");
    // This anchor lies inside the player's object, so the text starts with a comma and leaves the
    // brace to the fixture's own scene.
    insert(R"({ "name": "Player", "tag": "Player")",
           R"(, "components": [ { "type": "FirstPersonController" },
                               { "type": "PlayerInventory", "starterItems": [ { "_item": "Catalogue/MedicBag" } ] } ])");
    // The trailing comma relies on another object following in the list. The tests go up to three
    // bags, which stays under the maxUnit of 5.
    insert(R"("objects": [)", R"(
    { "name": "Catalogue", "components": [ { "type": "ItemManager", "itemsList": [ "Catalogue/MedicBag" ] } ],
      "children": [ { "name": "MedicBag", "active": false, "components": [
          { "type": "ItemData", "itemID": 31, "availableShortcut": 6, "usableItem": true, "maxUnit": 5 },
          { "type": "MedicBag" } ] } ] },)");
    return scene;
}

struct AdvertRewardsTest : ::testing::Test {
    AdvertRewardsTest() {
        // The scene text must be changed before start() uses it. The changed text stays in `game`,
        // where GameOverTest takes it again for the reloaded scene.
        game.sceneJson = rewardScene(game.sceneJson);
        // The store is filled before the start so that the manager begins from it. The amounts in
        // the cases below build on these 200 points and wave 3.
        prefs().setInt("NeedTutorial", 0);
        prefs().setInt("CurrentWave", 3);
        prefs().setInt("PlayerMoney", 200);
        game.start();
    }
    ~AdvertRewardsTest() override {
        // Both language settings are static and would carry over into the next test of the same
        // process.
        LanguageManager::mLanguage = LanguageManager::Language::English;
        MultiLanguages::Language = "en";
    }
    Preferences& prefs() { return tw->preferences(); }
    AdvertService& adverts() { return tw->system<AdvertService>(); }
    GameplayManager& manager() { return game.manager(); }
    // Panels are inactive while closed, so the search includes inactive objects. The result is
    // dereferenced unchecked: the name must exist in the scene.
    GameObject& view(const char* name) { return *tw->findIncludingInactive(name); }
    int medicBags() {
        // An item missing from the inventory gives -1, which keeps it apart from an item with a
        // count of 0.
        ItemCollectorRef bags = tw->findObjectOfType<PlayerInventory>()->GetItemByItemID(PlayerInventory::kMedicBagId);
        return bags ? bags->count : -1;
    }
    bool controlEnabled() { return tw->findObjectOfType<FirstPersonController>()->controlEnabled; }
    // Calls the operation by its name on the manager's object. A failed ASSERT here only leaves
    // this helper; the test body goes on.
    void press(const char* operation) { ASSERT_TRUE(MessageRegistry::send(manager().gameObject(), operation)); }
    /// Long enough for any video to end.
    void waitForTheVideo() { tw.seconds(AdvertService::kVideoSeconds + 0.2); }

    // Must stay above `game`, which is constructed with it: members are built in the order of
    // declaration and destroyed in reverse.
    TestWorld tw;
    GameSceneFixture game{tw};
};

struct RewardCase {
    const char* name;
    // An empty string means that the test opens the money panel by trying to spend too much.
    const char* show;      ///< the operation that opens the panel (or nothing)
    const char* ask;       ///< the panel's advert button
    const char* panel;
    const char* tag;
    // Set in the service before the request; it takes effect when the video ends.
    AdvertService::Answer answer;
    int moneyAfter;
    int bagsAfter;
    bool panelStays;
    bool paused;           ///< the game is paused after the answer
    const char* alert;
};

// Lets GoogleTest print a failing case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const RewardCase& c) { return out << c.name; }

struct RewardTest : AdvertRewardsTest, ::testing::WithParamInterface<RewardCase> {};

// Checks each case twice: while the video runs, when nothing may have changed yet, and after its
// end, when money, bags, store, panel, pause and alert must match the row.
TEST_P(RewardTest, GrantsOnlyAWatchedVideo) {
    const RewardCase& c = GetParam();
    ASSERT_EQ(medicBags(), 1) << "the starter medic bag";
    adverts().setAnswer(c.answer);
    if (c.show[0]) press(c.show);
    else manager().RemoveMoney(5000); // too little money shows the money offer
    ASSERT_TRUE(view(c.panel).activeSelf());
    press(c.ask);
    // Two frames are enough for the request to be recorded but far too short for the video to end.
    tw.frames(2);
    EXPECT_EQ(adverts().rewardRequests(), std::vector<std::string>{c.tag});
    EXPECT_EQ(manager().playerMoney, 200) << "nothing is granted before the answer";
    EXPECT_EQ(medicBags(), 1);
    EXPECT_TRUE(adverts().alerts().empty());

    waitForTheVideo();
    EXPECT_EQ(manager().playerMoney, c.moneyAfter);
    EXPECT_EQ(prefs().getInt("PlayerMoney"), c.moneyAfter) << "stored at once";
    EXPECT_EQ(medicBags(), c.bagsAfter);
    // The stored bag count is compared only when the reward changed it; a closed video makes no
    // claim about that key.
    if (c.bagsAfter != 1) {
        EXPECT_EQ(prefs().getInt("MedicBagCount"), c.bagsAfter);
    }
    // After a closed video the panel stays open. Only the bag panel also keeps the game paused, so
    // pause and panel are separate columns.
    EXPECT_EQ(view(c.panel).activeSelf(), c.panelStays);
    EXPECT_EQ(tw->clock().timeScale(), c.paused ? 0 : 1);
    EXPECT_EQ(controlEnabled(), !c.paused);
    EXPECT_EQ(adverts().alerts(), std::vector<std::string>{c.alert});
}

// A watched money video turns 200 into 1200, a watched bag video turns 1 bag into 3, and a closed
// one leaves both amounts alone.
INSTANTIATE_TEST_SUITE_P(
    Videos, RewardTest,
    ::testing::Values(
        RewardCase{"money_watched", "", "receiveMoney", "AddMoneyView", "admoney", AdvertService::Answer::Watched,
                   1200, 1, false, false, "Congratulations on receiving 1000 points reward!"},
        RewardCase{"money_closed", "", "receiveMoney", "AddMoneyView", "admoney", AdvertService::Answer::Closed, 200,
                   1, true, false, "Watch the complete video to earn point rewards!"},
        RewardCase{"bags_watched", "showBuyBloodView", "onBuyBoold", "BloodView", "bloodpack",
                   AdvertService::Answer::Watched, 200, 3, false, false,
                   "Congratulations on receiving the Blood Pack Award!"},
        RewardCase{"bags_closed", "showBuyBloodView", "onBuyBoold", "BloodView", "bloodpack",
                   AdvertService::Answer::Closed, 200, 1, true, true,
                   "Only by watching the complete video can you receive the Blood Pack reward!"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The reward is added to the current balance, not to the one at the start: 200 + 1000 + 1000 =
// 2200. Each video ends before the next is requested.
TEST_F(AdvertRewardsTest, TwoMoneyVideosGiveTwoThousand) {
    adverts().setAnswer(AdvertService::Answer::Watched);
    manager().receiveMoney();
    waitForTheVideo();
    manager().receiveMoney();
    waitForTheVideo();
    EXPECT_EQ(manager().playerMoney, 2200);
    EXPECT_EQ(prefs().getInt("PlayerMoney"), 2200);
}

// Each show operation must stop time and take the player's control, and its hide operation must
// give both back, or the second round would start from a paused game.
TEST_F(AdvertRewardsTest, BuyViewAndHintPauseUntilClosed) {
    for (auto [show, hide, panel] : {std::tuple{"showBuyBloodView", "hideBuyBloodView", "BloodView"},
                                     std::tuple{"showbloodTigView", "hidebloodTigView", "BloodTigView"}}) {
        press(show);
        EXPECT_TRUE(view(panel).activeSelf()) << panel;
        EXPECT_EQ(tw->clock().timeScale(), 0) << panel;
        EXPECT_FALSE(controlEnabled()) << panel;
        tw.frames(3);
        press(hide);
        EXPECT_FALSE(view(panel).activeSelf()) << panel;
        EXPECT_EQ(tw->clock().timeScale(), 1) << panel;
        EXPECT_TRUE(controlEnabled()) << panel;
    }
    manager().AddMoney(0);
    press("hideMoneyView");
    EXPECT_FALSE(view("AddMoneyView").activeSelf());
}

// The two settings disagree in both halves: first "cn" with English, then "ru" with Chinese. The
// alert follows the LanguageManager each time.
TEST_F(AdvertRewardsTest, AlertsFollowTheLanguageManagerNotTheTextTable) {
    adverts().setAnswer(AdvertService::Answer::Closed);
    MultiLanguages::Language = "cn";
    manager().receiveMoney();
    waitForTheVideo();
    LanguageManager::mLanguage = LanguageManager::Language::Chinese;
    MultiLanguages::Language = "ru";
    manager().receiveMoney();
    waitForTheVideo();
    EXPECT_EQ(adverts().alerts(),
              (std::vector<std::string>{"Watch the complete video to earn point rewards!", "观看完整视频才能获得积分奖励!"}));
}

// The scene is replaced while the video is still running, so the answer arrives when the manager
// that asked is gone. The store must keep its 200 and no alert may appear.
TEST_F(AdvertRewardsTest, AnAnswerAfterTheSceneIsGoneGrantsNothing) {
    adverts().setAnswer(AdvertService::Answer::Watched);
    manager().receiveMoney();
    tw->replaceScenes(std::make_unique<Scene>("MenuScene"));
    waitForTheVideo();
    EXPECT_EQ(prefs().getInt("PlayerMoney"), 200);
    EXPECT_TRUE(adverts().alerts().empty());
}

/// The fixture's scene as the asset folder's "GameScene", with the panel controller beside it.
class GameSceneFolder {
public:
    // Remembers the old root, builds the folder and switches to it last. The panel controller is
    // copied because the new root replaces the old one for every lookup.
    explicit GameSceneFolder(const std::string& sceneJson) : previous_(TextResources::root()) {
        std::filesystem::create_directories(dir_.path() / "scenes");
        std::filesystem::create_directories(dir_.path() / "animations");
        std::filesystem::copy_file(previous_ / "animations" / "Panel.json", dir_.path() / "animations" / "Panel.json");
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before anything loads it.
        std::ofstream(dir_.path() / "scenes" / "GameScene.json") << sceneJson;
        TextResources::setRoot(dir_.path());
    }
    // The body runs before dir_ is destroyed, so the root no longer points at the temporary folder
    // by then.
    ~GameSceneFolder() { TextResources::setRoot(previous_); }

private:
    TempDir dir_;
    std::filesystem::path previous_;
};

struct GameOverCase {
    const char* name;
    bool revive;
    int waveAfter;
    int moneyAfter;
};

std::ostream& operator<<(std::ostream& out, const GameOverCase& c) { return out << c.name; }

struct GameOverTest : AdvertRewardsTest, ::testing::WithParamInterface<GameOverCase> {};

// Dies with 1200 points, leaves through one of the two buttons and compares the manager of the
// newly loaded scene with the row.
TEST_P(GameOverTest, RevivalKeepsTheProgressAndRestartResetsIt) {
    const GameOverCase& c = GetParam();
    // Has to be in place before RestartGame, because the new scene is loaded from this folder, and
    // has to outlive the wait below.
    GameSceneFolder folder(game.sceneJson);
    adverts().setAnswer(AdvertService::Answer::Watched);
    manager().AddMoney(1000);
    manager().GameOver();
    ASSERT_EQ(prefs().getInt("PlayerDead"), 1);
    manager().currentWave = 99; // in memory only: the new scene reads the store
    GUIManager& gui = *tw->findObjectOfType<GUIManager>();
    // The argument is true for a plain restart, hence the negation. A revival goes through an
    // advert, so the wait covers both paths.
    gui.RestartGame(!c.revive);
    waitForTheVideo();
    // Looked up again because the earlier manager belonged to the scene that was replaced.
    GameplayManager* next = tw->findObjectOfType<GameplayManager>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->currentWave, c.waveAfter);
    EXPECT_EQ(next->playerMoney, c.moneyAfter);
    EXPECT_EQ(prefs().getInt("PlayerDead"), 0);
}

// The revival keeps wave 3 and 200 + 1000 = 1200 points; the restart goes back to wave 1 and 500
// points.
INSTANTIATE_TEST_SUITE_P(Buttons, GameOverTest,
                         ::testing::Values(GameOverCase{"revival", true, 3, 1200}, GameOverCase{"restart", false, 1, 500}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace zf
