// Moving between areas: the hub's level list (lock marks and prices of the areas, the question
// for a locked one), the passages (refused during a wave, to anything but the player and early
// in the tutorial), the fade to black and back, and what the switch does to the wave cycle and
// the hub doors.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "flow/LoadLevel.h"
#include "flow/levelItem.h"
#include "localisation/LanguageManager.h"
#include "localisation/MultiLanguages.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/FirstPersonController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AdvertService.h"
#include "platform/services/Preferences.h"
#include "platform/services/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "support/GameSceneFixture.h"
#include "support/TestWorld.h"
#include "ui/GUIManager.h"

namespace zf {
namespace {

using test::TestWorld;

// The hub with a list of three buttons and a passage into area 1; area 1 with its passage back;
// areas 2 (3000) and 3 (6000) locked.
const char* kScene = R"({
  "objects": [
    { "name": "Player", "tag": "Player", "components": [ { "type": "FirstPersonController" } ] },
    { "name": "PassageSound", "components": [ { "type": "AudioSource" } ] },
    { "name": "Canvas", "children": [
        { "name": "Timer", "components": [ { "type": "Label" } ] },
        { "name": "Score", "components": [ { "type": "Label" } ] },
        { "name": "Message", "components": [ { "type": "Label" }, { "type": "OpacityGroup", "alpha": 0 } ] },
        { "name": "BlackScreen", "components": [ { "type": "OpacityGroup", "alpha": 0 } ] },
        { "name": "LevelShopWindow", "active": false, "components": [ { "type": "Animator", "controller": "Panel" } ],
          "children": [ { "name": "Question", "components": [ { "type": "Label" } ] },
                        { "name": "Yes", "components": [ { "type": "Button" } ] } ] },
        { "name": "NewMainView", "children": [
            { "name": "Button_1", "components": [ { "type": "Button" }, { "type": "levelItem", "levelIndex": 1,
                "lockIcon": "Canvas/NewMainView/Button_1/Lock", "cText": "Canvas/NewMainView/Button_1/Open",
                "priceText": "Canvas/NewMainView/Button_1/Price" } ],
              "children": [ { "name": "Lock", "active": false }, { "name": "Open", "active": false },
                            { "name": "Price", "components": [ { "type": "Label" } ] } ] },
            { "name": "Button_2", "components": [ { "type": "Button" }, { "type": "levelItem", "levelIndex": 2,
                "lockIcon": "Canvas/NewMainView/Button_2/Lock", "cText": "Canvas/NewMainView/Button_2/Open",
                "priceText": "Canvas/NewMainView/Button_2/Price" } ],
              "children": [ { "name": "Lock", "active": false }, { "name": "Open", "active": false },
                            { "name": "Price", "components": [ { "type": "Label" } ] } ] },
            { "name": "Button_3", "components": [ { "type": "Button" }, { "type": "levelItem", "levelIndex": 3,
                "lockIcon": "Canvas/NewMainView/Button_3/Lock", "cText": "Canvas/NewMainView/Button_3/Open",
                "priceText": "Canvas/NewMainView/Button_3/Price" } ],
              "children": [ { "name": "Lock", "active": false }, { "name": "Open", "active": false },
                            { "name": "Price", "components": [ { "type": "Label" } ] } ] }
        ] }
    ] },
    { "name": "GUI", "components": [ { "type": "GUIManager", "levelShopWindow": "Canvas/LevelShopWindow",
                                       "levelShopWindowText": "Canvas/LevelShopWindow/Question",
                                       "yesButton": "Canvas/LevelShopWindow/Yes" } ] },
    { "name": "Level_0", "children": [
        { "name": "Player_Spawn_Level_0", "position": [0, 1, 0], "rotation": [0, 180, 0] },
        { "name": "Door_Level_1" }, { "name": "Door_Level_2" }, { "name": "Door_Level_3" },
        { "name": "Cost_Level_2", "components": [ { "type": "TextMesh" }, { "type": "MeshRenderer" } ] },
        { "name": "Cost_Level_3", "components": [ { "type": "TextMesh" }, { "type": "MeshRenderer" } ] },
        { "name": "Passage_Level_1", "components": [
            { "type": "LoadLevel", "levelIndex": 1, "sounds": ["passage_whoosh", "door_wood"], "mainAudioSource": "PassageSound" } ] }
    ] },
    { "name": "Level_1", "children": [
        { "name": "Player_Spawn_Level_1", "position": [10, 1, 0], "rotation": [0, 90, 0] },
        { "name": "NewDoor_GunShop_1", "components": [ { "type": "MeshRenderer", "enabled": false } ] },
        { "name": "Passage_Hub_1", "components": [
            { "type": "LoadLevel", "levelIndex": 0, "sounds": ["passage_whoosh"], "mainAudioSource": "PassageSound" } ] }
    ] },
    { "name": "Level_2", "children": [ { "name": "Player_Spawn_Level_2", "position": [20, 1, 0] } ] },
    { "name": "Level_3", "children": [ { "name": "Player_Spawn_Level_3", "position": [30, 1, 0] } ] },
    { "name": "GameplayManager", "components": [
        { "type": "AudioSource", "clip": "message" },
        { "type": "GameplayManager", "timerForPlayer": "Canvas/Timer", "scoreForPlayer": "Canvas/Score",
          "messageForPlayer": "Canvas/Message", "blackScreen": "Canvas/BlackScreen",
          "newMainView": "Canvas/NewMainView", "openDoorTime": 20,
          "levelBtns": [ "Canvas/NewMainView/Button_1", "Canvas/NewMainView/Button_2", "Canvas/NewMainView/Button_3" ],
          "levels": [
            { "level": "Level_0", "isOpen": true },
            { "level": "Level_1", "isOpen": true },
            { "level": "Level_2", "isOpen": false, "levelCost": 3000 },
            { "level": "Level_3", "isOpen": false, "levelCost": 6000 }
          ] }
    ] }
  ]
})";

// Turns counted frames into seconds, so 120 frames make 2 s, the length of a fade.
constexpr float kFrame = 1.0f / 60;

// Each test builds the scene anew through start() and then drives it by clicks, trigger calls and
// elapsed frames. The helpers look objects up by name on every call, so nothing is kept from a
// replaced scene.
class AreaSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        MultiLanguages::Language = "en";
        LanguageManager::mLanguage = LanguageManager::Language::English;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the balance values.
        ASSERT_TRUE(test::loadRealBalance());
    }
    void TearDown() override {
        MultiLanguages::Language = "en";
        // The language settings are static; clearing them keeps a case in Chinese or German from
        // affecting later tests.
        LanguageManager::ResetForTests();
    }

    /// Starts the scene: past the tutorial with `wave` waves begun (0: in area 1 at the first
    /// countdown; more: in the hub), or in the tutorial.
    GameplayManager& start(int wave, int money = 500, bool tutorial = false) {
        // The three values are written before the scene exists, since the manager reads its
        // progress from the store when it starts.
        prefs().setInt("NeedTutorial", tutorial ? 1 : 0);
        prefs().setInt("CurrentWave", wave);
        prefs().setInt("PlayerMoney", money);
        tw->replaceScenes(SceneFile::parseScene(tw.world(), "GameScene", kScene, "test GameScene"));
        // One frame lets the components start, so that the manager has chosen its area before the
        // caller looks at it.
        tw.frames(1);
        return *tw->findObjectOfType<GameplayManager>();
    }
    Preferences& prefs() { return tw->preferences(); }
    // Areas that are not current are switched off, so inactive objects must be found too. The name
    // has to exist, as the result is dereferenced.
    GameObject& object(const std::string& name) { return *tw->findIncludingInactive(name); }
    levelItem& button(int i) { return *object("Button_" + std::to_string(i)).getComponent<levelItem>(); }
    LoadLevel& passage(const std::string& name) { return *object(name).getComponent<LoadLevel>(); }
    OpacityGroup& overlay() { return *object("BlackScreen").getComponent<OpacityGroup>(); }
    FirstPersonController& controller() { return *object("Player").getComponent<FirstPersonController>(); }
    GUIManager& gui() { return *tw->findObjectOfType<GUIManager>(); }
    AdvertService& adverts() { return tw->system<AdvertService>(); }
    Vec3 playerAt() { return object("Player").transform().position(); }

    /// A collider tagged `tag` that walks into the passage.
    void walkInto(LoadLevel& into, const char* tag = "Player") {
        // The walker is a separate object and the trigger is called directly, without physics. The
        // real player therefore does not move until the passage places him on a spawn point.
        GameObject& walker = tw->createObject(std::string("Walker_") + tag);
        // The tag has to be set before the trigger call, because the passage decides by it.
        walker.tag = tag;
        Collider& body = walker.addComponent<BoxCollider>();
        into.onTriggerEnter(body);
    }
    bool doorOpen(int area) {
        // An open door is turned by -70 degrees about the vertical axis. The absolute value is
        // needed because q and -q are the same rotation. The limit allows about half a degree,
        // while a door still at 0 degrees gives cos 35° = 0.82.
        const Quat q = object("Door_Level_" + std::to_string(area)).transform().localRotation();
        return std::abs(glm::dot(q, quatFromEuler({0, -70, 0}))) > 0.99999f;
    }
    bool priceShown(int area) {
        return object("Cost_Level_" + std::to_string(area)).getComponent<MeshRenderer>()->enabled();
    }
    /// Frames until the current area is `area`; the seconds it took (a large value if never).
    float secondsUntilIn(GameplayManager& m, int area, float limit = 5) {
        // Returns 0 if the area is already current. On a timeout the result is 1e9, which fails
        // any NEAR or LT check on it without a separate test.
        float t = 0;
        while (m.currentLevel != area && t < limit) {
            tw.frames(1);
            t += kFrame;
        }
        return m.currentLevel == area ? t : 1e9f;
    }

    // Declared before the world so that it already captures while the world is built and still
    // does while it is destroyed.
    LogCapture log;
    TestWorld tw;
};

// Compares the three list buttons with the level data, first as loaded and then after area 3 is
// bought, when the buttons must show the new state without another call from the test.
TEST_F(AreaSwitchTest, EachButtonShowsTheNextAreasLockAndPriceAndAllAreRefreshedWhenAnAreaOpens) {
    GameplayManager& m = start(1);
    struct Shown {
        bool lockIcon, openMark;
        std::string price;
    };
    // Copies what the button shows at the moment of the call, so it has to be called again after
    // the purchase.
    auto shown = [&](int b) {
        levelItem& item = button(b);
        return Shown{item.lockIcon->activeSelf(), item.cText->activeSelf(), item.priceText->text};
    };
    // m.levelBtns[i] stands for area i + 1.
    ASSERT_EQ(m.levelBtns.size(), 3u);
    // Checks identity, not just equal contents: the manager's list must hold these very components
    // in area order.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.levelBtns[size_t(i)], &button(i + 1));
    // Area 1 is open and has no levelCost in the scene, so it shows no lock and the price "0".
    const std::vector<std::pair<bool, std::string>> before = {{false, "0"}, {true, "3000"}, {true, "6000"}};
    for (int b = 1; b <= 3; ++b) {
        SCOPED_TRACE("button of area " + std::to_string(b));
        EXPECT_EQ(button(b).Lock(), before[size_t(b - 1)].first);
        EXPECT_EQ(shown(b).lockIcon, before[size_t(b - 1)].first);
        EXPECT_EQ(shown(b).openMark, !before[size_t(b - 1)].first);
        EXPECT_EQ(shown(b).price, before[size_t(b - 1)].second);
    }

    m.levels[3].levelCost = 6500; // a price changed since the list was last refreshed
    // 500 + 7000 = 7500 points cover the changed price of 6500.
    m.AddMoney(7000);
    m.BuyLevel(3);
    ASSERT_TRUE(m.levels[3].isOpen);
    EXPECT_TRUE(button(2).Lock()) << "area 2 is still locked";
    EXPECT_FALSE(button(3).Lock());
    EXPECT_FALSE(shown(3).lockIcon) << "the lock of an opened area goes";
    EXPECT_TRUE(shown(3).openMark);
    EXPECT_EQ(shown(3).price, "6500") << "every button is refreshed";
}

// One click on the locked button of area 2, which costs 3000. The two language settings are
// separate columns because the two questions follow different ones.
struct QuestionCase {
    const char* name;
    int money;
    const char* table;                     // the eight-language setting
    LanguageManager::Language twoLanguage; // the labels' setting
    std::string question;                  // empty: the localised purchase question with the price
};

class LockedButtonQuestionTest : public AreaSwitchTest, public ::testing::WithParamInterface<QuestionCase> {};

// Follows a click on a locked button up to the answer: the window opens with the right question,
// the player stays in the hub, and Yes then either buys the area or requests the unlock video.
TEST_P(LockedButtonQuestionTest, ALockedButtonAsksInTheLevelShopWindow) {
    const QuestionCase& c = GetParam();
    GameplayManager& m = start(1, c.money);
    // The languages change only after the scene has started, so the question must be put together
    // at the time of the click.
    MultiLanguages::Language = c.table;
    LanguageManager::mLanguage = c.twoLanguage;
    // The test compares with the count before the click, so adverts counted during the start do
    // not matter.
    const int before = adverts().count(AdvertMoment::InGameChoice);
    ASSERT_TRUE(object("Button_2").getComponent<Button>()->click());
    tw.frames(1);
    EXPECT_TRUE(gui().levelShopWindow->gameObject().activeSelf());
    // With enough money the text is the localised message, a space, the price and a question mark,
    // so it ends in " 3000?".
    const std::string expected = c.question.empty() ? MultiLanguages::LEVEL_SHOP_MESSAGE() + " 3000?" : c.question;
    EXPECT_EQ(gui().levelShopWindowText->text, expected);
    EXPECT_EQ(adverts().count(AdvertMoment::InGameChoice), before + 1);
    EXPECT_TRUE(log.contains(c.money >= 3000 ? "True" : "False")) << "the price check is logged";
    EXPECT_FALSE(button(2).needShowScreen) << "a locked area is not entered";
    EXPECT_EQ(m.currentLevel, 0);

    // Yes buys the area, or with too little money asks for the unlock video.
    tw.frames(30); // the window opens
    ASSERT_TRUE(gui().yesButton->click());
    // A paid purchase takes exactly the price: 3000 leaves 0 and 5000 leaves 2000. Otherwise the
    // money is untouched and the area stays locked, because the test does not wait for the video's
    // answer.
    const bool paid = c.money >= 3000;
    EXPECT_EQ(m.levels[2].isOpen, paid);
    EXPECT_EQ(button(2).Lock(), !paid);
    EXPECT_EQ(m.playerMoney, paid ? c.money - 3000 : c.money);
    EXPECT_EQ(adverts().rewardRequests(), paid ? std::vector<std::string>{} : std::vector<std::string>{"unlocklevel"});
}

// 3000 and 2999 sit on either side of the price: having exactly the price counts as enough.
INSTANTIATE_TEST_SUITE_P(
    Questions, LockedButtonQuestionTest,
    ::testing::Values(
        QuestionCase{"EnoughMoneyNamesThePriceAfterASpace", 3000, "en", LanguageManager::Language::English, ""},
        QuestionCase{"EnoughMoneyInGerman", 5000, "de", LanguageManager::Language::English, ""},
        QuestionCase{"ShortOfMoneyInEnglish", 2999, "en", LanguageManager::Language::English,
                     "Insufficient points, unlock the next level for free?"},
        QuestionCase{"ShortOfMoneyOnAChineseSystem", 0, "en", LanguageManager::Language::Chinese,
                     "积分不足,免费解锁下一关卡?"},
        // The free-unlock question follows the two-language setting, not the text table.
        QuestionCase{"ShortOfMoneyWithChineseTextsOnAnEnglishSystem", 0, "cn", LanguageManager::Language::English,
                     "Insufficient points, unlock the next level for free?"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A second handler would run the same click twice. The scene gives this button no operation of its
// own, so the single listener must be the one added by code.
TEST_F(AreaSwitchTest, TheListButtonIsItsButtonsOnlyClickHandler) {
    start(1);
    Button& b = *object("Button_1").getComponent<Button>();
    EXPECT_EQ(b.listenerCount(), 1u);
    EXPECT_TRUE(b.onClick.empty());
}

struct TutorialCase {
    const char* name;
    bool list; // the level list's button, else the passage into area 1
    // The tutorial stage the manager is put into before the attempt.
    int stage;
    bool fades;
};

class TutorialGateTest : public AreaSwitchTest, public ::testing::WithParamInterface<TutorialCase> {};

// Tries one way out of the hub at a given tutorial stage. A refused attempt must start no fade,
// leave the player in control and show no pause advert.
TEST_P(TutorialGateTest, DuringTheTutorialTheListWaitsForStageSevenAndThePassagesForStageFive) {
    const TutorialCase& c = GetParam();
    GameplayManager& m = start(0, 500, true);
    ASSERT_TRUE(m.isTutorial);
    // Both the list button and the passage into area 1 belong to the hub, so the player has to be
    // there first.
    m.SwitchLevel(0);
    // Set after the switch to the hub, so that whatever the switch does to the stage cannot
    // influence the case.
    m.tutorialStage = c.stage;
    m.tutorialStageSwitch = false;
    tw.frames(1); // the hub's passages and buttons start
    if (c.list) {
        // The click itself must succeed in the refused cases too: the refusal comes from the list
        // item behind the button, not from a disabled button.
        ASSERT_TRUE(object("Button_1").getComponent<Button>()->click());
        EXPECT_EQ(button(1).needShowScreen, c.fades);
    } else {
        walkInto(passage("Passage_Level_1"));
        EXPECT_EQ(passage("Passage_Level_1").needShowScreen, c.fades);
    }
    EXPECT_EQ(controller().controlEnabled, !c.fades);
    // The pause advert belongs to the passages alone. A list button that starts a fade must leave
    // this count at 0.
    EXPECT_EQ(adverts().count(AdvertMoment::InGamePause), c.fades && !c.list ? 1 : 0);
}

// The cases sit on both sides of each limit: 6 and 7 for the list, 4 and 5 for the passage. At
// stage 5 the passage already works while the list still refuses.
INSTANTIATE_TEST_SUITE_P(Stages, TutorialGateTest,
                         ::testing::Values(TutorialCase{"ListAtStage1", true, 1, false},
                                           TutorialCase{"ListAtStage5", true, 5, false},
                                           TutorialCase{"ListAtStage6", true, 6, false},
                                           TutorialCase{"ListAtStage7", true, 7, true},
                                           TutorialCase{"PassageAtStage1", false, 1, false},
                                           TutorialCase{"PassageAtStage4", false, 4, false},
                                           TutorialCase{"PassageAtStage5", false, 5, true},
                                           TutorialCase{"PassageAtStage7", false, 7, true}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct RefusalCase {
    const char* name;
    const char* tag;
    bool wave;
};

class PassageRefusalTest : public AreaSwitchTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each case has just one reason for refusal, either the wave or the tag, so each condition must be
// enough by itself.
TEST_P(PassageRefusalTest, APassageDuringAWaveOrByAnythingButThePlayerDoesNothing) {
    const RefusalCase& c = GetParam();
    GameplayManager& m = start(0); // area 1, first countdown
    ASSERT_EQ(m.currentLevel, 1);
    m.isWave = c.wave;
    overlay().alpha = 0.25f; // to see that nothing touches it
    walkInto(passage("Passage_Hub_1"), c.tag);
    // The logged text shows that the trigger handler ran. Without it, the unchanged state below
    // could also mean that the call never reached the passage.
    EXPECT_TRUE(log.contains("碰撞"));
    EXPECT_FALSE(passage("Passage_Hub_1").needShowScreen);
    EXPECT_FLOAT_EQ(overlay().alpha, 0.25f);
    EXPECT_TRUE(controller().controlEnabled);
    EXPECT_EQ(adverts().count(AdvertMoment::InGamePause), 0);
    // A fade takes 2 s, so 3 s would reveal a switch that was started after all.
    tw.seconds(3);
    EXPECT_EQ(m.currentLevel, 1);
}

INSTANTIATE_TEST_SUITE_P(Walkers, PassageRefusalTest,
                         ::testing::Values(RefusalCase{"PlayerDuringAWave", "Player", true},
                                           RefusalCase{"ZombieInTheBreak", "Enemy", false},
                                           RefusalCase{"UntaggedInTheBreak", "Untagged", false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Follows one trip from area 1 to the hub through all its phases: the fade to black, the switch
// with its effects on areas, player, sound and doors, the clearing of the overlay, and the
// statistics shown in the hub.
TEST_F(AreaSwitchTest, ThePassageToTheHubCancelsTheCountdownSwitchesAfterTwoSecondsAndClearsOverTwoMore) {
    GameplayManager& m = start(0);
    // Set directly in the level data while the hub is switched off, so the open door and hidden
    // price found later must come from the arrival.
    m.levels[3].isOpen = true; // bought earlier
    tw.frames(2);
    ASSERT_EQ(m.currentLevel, 1);
    ASSERT_GT(m.currCountdownValue, 0) << "the first countdown runs";
    m.NextWave(); // a wave has been played: the fade stops the wave cycle
    // Gives the statistics something other than zero to show in the hub.
    for (int kill = 0; kill < 3; ++kill) m.AddKill();
    m.AddScore(120);
    LoadLevel& toHub = passage("Passage_Hub_1");
    walkInto(toHub);
    EXPECT_TRUE(toHub.needShowScreen);
    EXPECT_FALSE(controller().controlEnabled);
    EXPECT_EQ(adverts().count(AdvertMoment::InGamePause), 1);

    // Stops just before the switch: 1.9 of 2 s makes an alpha of 0.95. The tolerance of 0.03 is
    // worth 0.06 s, or about three frames.
    tw.seconds(1.9);
    EXPECT_EQ(m.currentLevel, 1) << "not black yet";
    EXPECT_NEAR(overlay().alpha, 0.95f, 0.03f);
    EXPECT_FALSE(m.isGame) << "the fade stops the wave cycle";
    EXPECT_EQ(m.currCountdownValue, 0) << "and cancels the countdown";
    // Adds the time already waited to the rest, so the fade is measured from the moment the
    // passage was entered.
    const float switchedAfter = 1.9f + secondsUntilIn(m, 0);
    EXPECT_NEAR(switchedAfter, 2.0f, 0.05f);

    // In the hub: only it is active, the player on its spawn point, control back.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.levels[size_t(i)].level->activeSelf(), i == 0) << "area " << i;
    EXPECT_LT(glm::distance(playerAt(), object("Player_Spawn_Level_0").transform().position()), 1e-4f);
    EXPECT_TRUE(controller().controlEnabled);
    // The two flags change over at the switch: the same passage that darkened the screen now has
    // to clear it.
    EXPECT_FALSE(toHub.needShowScreen);
    EXPECT_TRUE(toHub.needHideScreen);
    EXPECT_EQ(toHub.spawnPlayerPoint, &object("Player_Spawn_Level_0"));
    AudioSource& sound = *object("PassageSound").getComponent<AudioSource>();
    EXPECT_EQ(sound.playCount(), 1);
    // This passage has a single sound, so the clip is certain; the passage into area 1 has two to
    // choose from.
    EXPECT_EQ(sound.lastPlayed(), "passage_whoosh");
    // The doors of the open areas, and only those, stand open; the bought area's price is hidden.
    EXPECT_TRUE(doorOpen(1));
    // Area 2 is still locked and serves as the counterexample: its door stays shut and its price
    // stays visible.
    EXPECT_FALSE(doorOpen(2));
    EXPECT_TRUE(doorOpen(3));
    EXPECT_TRUE(priceShown(2));
    EXPECT_FALSE(priceShown(3));

    // The overlay clears over 2 s though the passage's own area is off.
    EXPECT_GT(overlay().alpha, 0.95f);
    // Half of the 2 s clearing has passed, so the alpha is 1 - 1/2 = 0.5.
    tw.seconds(1.0);
    EXPECT_NEAR(overlay().alpha, 0.5f, 0.03f);
    // At 2.05 s the clearing is over, so the alpha must be exactly 0 and not merely close to it.
    tw.seconds(1.05);
    EXPECT_EQ(overlay().alpha, 0);
    EXPECT_FALSE(toHub.needHideScreen);
    EXPECT_FALSE(m.isGame) << "no waves in the hub";
    // The statistics.
    const Label& timer = *object("Timer").getComponent<Label>();
    const Label& score = *object("Score").getComponent<Label>();
    EXPECT_TRUE(timer.enabled());
    // Compared with the manager's own totals, so the check holds whatever the three kills add to
    // the 120 points.
    EXPECT_EQ(timer.text, MultiLanguages::SCORE() + ": " + std::to_string(m.playerScore));
    EXPECT_TRUE(score.enabled()) << "the kills are shown too";
    EXPECT_EQ(score.text, MultiLanguages::ZOMBIE_COUNT() + ": " + std::to_string(m.killCount));
}

// The way out of the hub differs from the way back: on arrival in a playing area the overlay is
// cleared at once, and the wave cycle starts again with a countdown.
TEST_F(AreaSwitchTest, ThroughTheHubDoorThePlayerArrivesInTheAreaWithTheOverlayClearAndANewCountdown) {
    GameplayManager& m = start(3);
    ASSERT_EQ(m.currentLevel, 0);
    LoadLevel& into = passage("Passage_Level_1");
    walkInto(into);
    EXPECT_NEAR(secondsUntilIn(m, 1), 2.0f, 0.05f);
    EXPECT_EQ(overlay().alpha, 0) << "a playing area clears the overlay at once";
    EXPECT_LT(glm::distance(playerAt(), object("Player_Spawn_Level_1").transform().position()), 1e-4f);
    const std::set<std::string> clips = {"passage_whoosh", "door_wood"};
    // Either of the passage's two sounds may play, so the test asks only that it is one of them.
    EXPECT_TRUE(clips.count(object("PassageSound").getComponent<AudioSource>()->lastPlayed()));
    // The countdown is not there at the moment of the switch; it needs these frames to begin.
    tw.frames(2);
    EXPECT_TRUE(m.isGame);
    // Half of the scene's openDoorTime of 20, so 10.
    EXPECT_FLOAT_EQ(m.currCountdownValue, m.openDoorTime * 0.5f) << "the area's first countdown";
    EXPECT_FALSE(into.needHideScreen) << "nothing left to fade out";
    EXPECT_EQ(prefs().getInt("CurrentLevel"), 1);
}

// Goes back and forth sixteen times. If both sounds are equally likely on each trip, the chance of
// hearing only one of them is 2 in 65536.
TEST_F(AreaSwitchTest, EachArrivalPlaysOneOfThePassagesSoundsAndAllOfThemComeUp) {
    GameplayManager& m = start(3);
    std::set<std::string> heard;
    AudioSource& sound = *object("PassageSound").getComponent<AudioSource>();
    for (int trip = 0; trip < 16; ++trip) {
        walkInto(passage("Passage_Level_1"));
        ASSERT_LT(secondsUntilIn(m, 1), 3.0f);
        // Both passages share one audio source and each arrival plays once, so the count on
        // reaching area 1 is 1, 3, 5 and so on.
        EXPECT_EQ(sound.playCount(), 2 * trip + 1);
        heard.insert(sound.lastPlayed());
        walkInto(passage("Passage_Hub_1"));
        ASSERT_LT(secondsUntilIn(m, 0), 3.0f);
        EXPECT_EQ(sound.lastPlayed(), "passage_whoosh");
    }
    EXPECT_EQ(heard, (std::set<std::string>{"passage_whoosh", "door_wood"}));
}

// Opening must set the door to a fixed angle. If each opening turned it by a further 70 degrees,
// the comparison with the first rotation would fail.
TEST_F(AreaSwitchTest, AnOpenHubDoorStaysOpenHoweverOftenThePlayerComesBack) {
    GameplayManager& m = start(3);
    ASSERT_TRUE(doorOpen(1));
    const Quat open = object("Door_Level_1").transform().localRotation();
    for (int trip = 0; trip < 3; ++trip) {
        walkInto(passage("Passage_Level_1"));
        ASSERT_LT(secondsUntilIn(m, 1), 3.0f);
        walkInto(passage("Passage_Hub_1"));
        ASSERT_LT(secondsUntilIn(m, 0), 3.0f);
        // Opens the doors once more on top of the opening at arrival, so each round repeats the
        // operation on a door that is already open.
        m.OpenDoor(0);
    }
    const Quat now = object("Door_Level_1").transform().localRotation();
    EXPECT_GT(std::abs(glm::dot(now, open)), 0.99999f);
    EXPECT_FALSE(doorOpen(2));
}

// Two passages use the same overlay: the one to the hub is still clearing it when the one into
// area 1 starts to darken it.
TEST_F(AreaSwitchTest, AFadeStartedWhileTheLastOneStillClearsRunsItsFullCourse) {
    GameplayManager& m = start(0);
    walkInto(passage("Passage_Hub_1"));
    ASSERT_LT(secondsUntilIn(m, 0), 3.0f);
    // A quarter of the clearing has passed, which leaves the alpha at about 0.75.
    tw.seconds(0.5); // the overlay is still clearing
    ASSERT_GT(overlay().alpha, 0.5f);
    walkInto(passage("Passage_Level_1"));
    // The new fade starts from a clear screen at once instead of going on from 0.75, which is why
    // it takes the full 2 s again.
    EXPECT_EQ(overlay().alpha, 0);
    EXPECT_NEAR(secondsUntilIn(m, 1), 2.0f, 0.05f) << "the old fade-out held the new fade back";
    // The first passage has to give up its clearing, or both would write to the overlay in the
    // same frames.
    EXPECT_FALSE(passage("Passage_Hub_1").needHideScreen);
}

// The list buttons take the same path as the passages: fade, switch, spawn point, control back.
// Here the fade starts from a button that goes dark together with the hub.
TEST_F(AreaSwitchTest, AnOpenListButtonFadesIntoItsAreaAndClearsTheOverlayOnArrival) {
    GameplayManager& m = start(3);
    // The area is opened directly in the data, without a purchase, and newlevel() is called before
    // the click so that the button works from the new state.
    m.levels[2].isOpen = true;
    m.newlevel();
    ASSERT_TRUE(object("Button_2").getComponent<Button>()->click());
    EXPECT_TRUE(button(2).needShowScreen);
    EXPECT_FALSE(controller().controlEnabled);
    EXPECT_EQ(overlay().alpha, 0);
    // Halfway through the fade the alpha is 0.5 and the player is still in the hub; the switch
    // comes only when the screen is black.
    tw.seconds(1.0);
    EXPECT_NEAR(overlay().alpha, 0.5f, 0.03f);
    EXPECT_EQ(m.currentLevel, 0);
    EXPECT_NEAR(1.0f + secondsUntilIn(m, 2), 2.0f, 0.05f);
    EXPECT_EQ(overlay().alpha, 0);
    EXPECT_FALSE(button(2).needShowScreen);
    // Area 2 is a playing area, so the overlay is already clear on arrival and no second phase
    // follows.
    EXPECT_FALSE(button(2).needHideScreen);
    EXPECT_TRUE(controller().controlEnabled);
    EXPECT_EQ(button(2).spawnPlayerPoint, &object("Player_Spawn_Level_2"));
    EXPECT_LT(glm::distance(playerAt(), object("Player_Spawn_Level_2").transform().position()), 1e-4f);
    EXPECT_FALSE(object("NewMainView").activeSelf()) << "the hub's interface goes with the hub";
    tw.frames(2);
    EXPECT_FLOAT_EQ(m.currCountdownValue, m.openDoorTime * 0.5f);
}

// Takes away the two things a passage looks up in the scene. The switch must still happen, and the
// log must name each missing object.
TEST_F(AreaSwitchTest, APassageWithoutSpawnPointOrOverlayStillSwitchesAndSaysWhatIsMissing) {
    GameplayManager& m = start(3);
    tw->destroy(object("Player_Spawn_Level_1"));
    // Gives the removal a frame to take effect before the passage needs the spawn point.
    tw.frames(1);
    LoadLevel& into = passage("Passage_Level_1");
    into.blackScreen = nullptr; // as when the scene has no "BlackScreen"
    const Vec3 before = playerAt();
    walkInto(into);
    // Without an overlay there is no fade to wait for, so the switch is expected after a single
    // frame instead of 2 s.
    tw.frames(1);
    EXPECT_EQ(m.currentLevel, 1);
    // Compared exactly, since nothing may have moved the player at all.
    EXPECT_EQ(playerAt(), before) << "the player stays where he is";
    // Control must come back even though the player was not placed, or he would be stuck in the
    // new area.
    EXPECT_TRUE(controller().controlEnabled);
    EXPECT_TRUE(log.containsError("\"BlackScreen\""));
    EXPECT_TRUE(log.containsError("Player_Spawn_Level_1"));
}

} // namespace
} // namespace zf
