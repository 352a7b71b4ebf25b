// Buying a locked area: paid for with money or opened by a watched video, its hub door opened,
// its price sign hidden, the level list refreshed and the purchase stored; the level shop trigger
// in front of a locked door that offers it.
#include <gtest/gtest.h>

#include "flow/GameplayManager.h"
#include "flow/LevelShop.h"
#include "flow/levelItem.h"
#include "localisation/MultiLanguages.h"
#include "platform/animation/Animator.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AdvertService.h"
#include "platform/services/Preferences.h"
#include "platform/services/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "support/CaseNames.h"
#include "support/GameSceneFixture.h"
#include "ui/GUIManager.h"

namespace zf {
namespace {

using test::PrintTo;

using test::GameSceneFixture;
using test::TestWorld;

// Indexes levels directly, while levelBtns has no entry for the hub: area 2 is levels[2] but
// levelBtns[1].
constexpr int kLockedArea = 2; // the fixture's area 2 costs 3000
constexpr int kPrice = 3000;

class LevelShopTest : public ::testing::Test {
protected:
    /// The hub after a played wave, with money and the two-button level list.
    GameplayManager& hubWith(int money) {
        // The preferences are written before the game starts, so that the manager comes up with
        // this money and wave.
        prefs().setInt("NeedTutorial", 0);
        prefs().setInt("CurrentWave", 2);
        prefs().setInt("PlayerMoney", money);
        game.start();
        GameplayManager& m = game.manager();
        for (int area = 1; area <= 2; ++area) {
            // Area 1 lands in slot 0 and area 2 in slot 1, which is why the checks below read
            // levelBtns[1] for the locked area.
            auto& button = tw->createObject("LevelButton" + std::to_string(area)).addComponent<levelItem>();
            button.levelIndex = area;
            m.levelBtns.push_back(&button);
        }
        m.newlevel();
        return m;
    }
    Preferences& prefs() { return tw->preferences(); }
    AdvertService& adverts() { return tw->system<AdvertService>(); }
    bool doorOpen() {
        const Quat q = tw->findIncludingInactive("Door_Level_2")->transform().localRotation();
        // A quaternion and its negative are the same rotation, hence the absolute value. The dot
        // product is the cosine of half the angle between the two, so 0.9999 accepts a door within
        // about 1.6 degrees of -70.
        return std::abs(glm::dot(q, quatFromEuler({0, -70, 0}))) > 0.9999f;
    }
    // Reads the renderer's own switch; the sign's object is found whether or not it is active.
    bool priceShown() { return tw->findIncludingInactive("Cost_Level_2")->getComponent<MeshRenderer>()->enabled(); }
    /// The area is open, stored as open, behind an open door without its price, and shown open
    /// in the level list.
    void expectOpened(const GameplayManager& m) {
        EXPECT_TRUE(m.levels[kLockedArea].isOpen);
        // The fallback -1 separates an area stored as closed (0) from one that was never stored.
        EXPECT_EQ(prefs().getInt("OpenLevel2", -1), 1);
        EXPECT_TRUE(doorOpen());
        EXPECT_FALSE(priceShown());
        EXPECT_FALSE(m.levelBtns[1]->Lock()) << "the level list was refreshed";
    }
    // The exact opposite of expectOpened. It wants a stored 0, so the closed state must have been
    // written too, not just left out.
    void expectLocked(const GameplayManager& m) {
        EXPECT_FALSE(m.levels[kLockedArea].isOpen);
        EXPECT_EQ(prefs().getInt("OpenLevel2", -1), 0);
        EXPECT_FALSE(doorOpen());
        EXPECT_TRUE(priceShown());
        EXPECT_TRUE(m.levelBtns[1]->Lock());
    }

    TestWorld tw;
    // Built from tw, so it has to be declared after it; members are destroyed in reverse order,
    // which takes the game down first.
    GameSceneFixture game{tw};
};

TEST_F(LevelShopTest, EnoughMoneyPaysThePriceAndOpensTheArea) {
    GameplayManager& m = hubWith(5000);
    // Checked before buying as well, so the open state afterwards can only come from BuyLevel.
    expectLocked(m);
    m.BuyLevel(kLockedArea);
    expectOpened(m);
    // 5000 - 3000 leaves 2000, both in the running game and in the preferences.
    EXPECT_EQ(m.playerMoney, 5000 - kPrice);
    EXPECT_EQ(prefs().getInt("PlayerMoney"), 5000 - kPrice);
    EXPECT_TRUE(adverts().rewardRequests().empty());
    EXPECT_EQ(m.levelBtns[1]->price(), kPrice) << "button 1 stands for area 2";
}

// One way the video can end: watched decides whether the area must be open afterwards, alert is
// the one text the player must see.
struct VideoCase {
    const char* name;
    AdvertService::Answer answer;
    bool watched;
    const char* alert;
};

// LevelShopTest is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class UnlockByVideoTest : public LevelShopTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(UnlockByVideoTest, TooLittleMoneyOffersAVideoThatOpensTheAreaForFree) {
    const VideoCase& c = GetParam();
    GameplayManager& m = hubWith(500);
    adverts().setAnswer(c.answer);
    m.BuyLevel(kLockedArea);
    // Money 500 is below the price of 3000, so the purchase turns into exactly one request for a
    // video.
    ASSERT_EQ(adverts().rewardRequests(), std::vector<std::string>{"unlocklevel"});
    expectLocked(m); // nothing before the answer
    tw.frames(1);
    expectLocked(m);
    // A tenth of a second past the video's length, so the answer has arrived by the time of the
    // checks.
    tw.seconds(AdvertService::kVideoSeconds + 0.1);
    if (c.watched) expectOpened(m);
    else expectLocked(m);
    EXPECT_EQ(m.playerMoney, 500) << "no money is taken either way";
    EXPECT_EQ(prefs().getInt("PlayerMoney"), 500);
    EXPECT_EQ(adverts().alerts(), std::vector<std::string>{c.alert});
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UnlockByVideoTest,
    ::testing::Values(VideoCase{"Watched", AdvertService::Answer::Watched, true,
                                "Congratulations on successfully unlocking the level!"},
                      VideoCase{"ClosedEarly", AdvertService::Answer::Closed, false,
                                "Watch the complete video to unlock levels!"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(LevelShopTest, AnAnswerAfterTheSceneIsGoneIsDropped) {
    GameplayManager& m = hubWith(500);
    adverts().setAnswer(AdvertService::Answer::Watched);
    m.BuyLevel(kLockedArea);
    // The manager goes away with its scene while the video is still running. From here on m must
    // not be used; the checks read only the preferences and the adverts.
    tw->replaceScenes(SceneFile::parseScene(tw.world(), "MenuScene", R"({"objects": []})", "test MenuScene"));
    tw.seconds(AdvertService::kVideoSeconds + 0.1);
    EXPECT_EQ(prefs().getInt("OpenLevel2", -1), 0);
    EXPECT_TRUE(adverts().alerts().empty());
}

TEST_F(LevelShopTest, NothingIsPaidForTheHubAnOpenAreaOrAnAreaThatIsNotThere) {
    GameplayManager& m = hubWith(5000);
    // 0 is the hub, 1 is already open, and 3 and -1 name no area. The 5000 would cover the price,
    // so a refusal here is not for lack of money.
    for (int area : {0, 1, 3, -1}) {
        SCOPED_TRACE(area);
        m.BuyLevel(area);
        EXPECT_EQ(m.playerMoney, 5000);
    }
    EXPECT_TRUE(adverts().rewardRequests().empty());
    expectLocked(m);
}

TEST_F(LevelShopTest, AButtonBoundToBuyLevelBuysTheAreaItNames) {
    GameplayManager& m = hubWith(5000);
    MessageArgument notANumber;
    notANumber.text = "two";
    // The send still reports success for text that is no number: the method was found, but nothing
    // is bought.
    EXPECT_TRUE(MessageRegistry::send(m.gameObject(), "BuyLevel", notANumber));
    expectLocked(m);
    MessageArgument area;
    area.text = "2";
    ASSERT_TRUE(MessageRegistry::send(m.gameObject(), "BuyLevel", area));
    expectOpened(m);
    EXPECT_EQ(m.playerMoney, 5000 - kPrice);
}

struct TriggerCase {
    const char* name;
    const char* tag; // of the collider that walks in
    int area;
    bool tutorial;
    // Whether the shop window must open for this walker.
    bool offered;
};

class LevelShopTriggerTest : public LevelShopTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(LevelShopTriggerTest, OffersOnlyALockedAreaToThePlayerOutsideTheTutorial) {
    const TriggerCase& c = GetParam();
    GameplayManager& m = hubWith(5000);
    GUIManager& gui = *tw->findObjectOfType<GUIManager>();
    auto& shop = tw->createObject("LevelShop_2").addComponent<LevelShop>();
    shop.levelIndex = c.area;
    GameObject& walker = tw->createObject("Walker");
    walker.tag = c.tag;
    Collider& body = walker.addComponent<BoxCollider>();
    tw.frames(1); // the shop's start step finds the managers
    // Set after the start step, so the shop has to look at the tutorial state when someone enters,
    // not when it starts.
    m.isTutorial = c.tutorial;
    // Called directly, so the case does not depend on the physics finding an overlap.
    shop.onTriggerEnter(body);
    // Gives the window time to appear, and an unwanted one time to show itself.
    tw.seconds(0.5);
    EXPECT_EQ(gui.levelShopWindow->gameObject().activeSelf(), c.offered);
    // Only the row for area 2 goes on, so the fixed price in the text and the check of kLockedArea
    // fit it.
    if (!c.offered) return;
    EXPECT_EQ(gui.levelShopWindowText->text, MultiLanguages::LEVEL_SHOP_MESSAGE() + " $3000?");
    ASSERT_TRUE(gui.yesButton->click());
    expectOpened(m);
    EXPECT_EQ(m.playerMoney, 5000 - kPrice);
}

// Each refused row differs from the first one in a single field, so a failure points at the
// condition that was missed.
INSTANTIATE_TEST_SUITE_P(Walkers, LevelShopTriggerTest,
                         ::testing::Values(TriggerCase{"PlayerAtALockedArea", "Player", 2, false, true},
                                           TriggerCase{"Zombie", "Enemy", 2, false, false},
                                           TriggerCase{"OpenArea", "Player", 1, false, false},
                                           TriggerCase{"DuringTheTutorial", "Player", 2, true, false},
                                           TriggerCase{"AreaThatIsNotThere", "Player", 9, false, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace zf
