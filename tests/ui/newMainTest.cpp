// The hub's shop and settings views, their advert moments and the tutorial's shop arrow.
#include <gtest/gtest.h>

#include "flow/GameplayManager.h"
#include "platform/core/MessageRegistry.h"
#include "platform/services/AdvertService.h"
#include "platform/ui/OpacityGroup.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"
#include "ui/newMain.h"

namespace zf::test {
namespace {

using test::PrintTo;

// A hub wired by hand to a manager, two hidden views and the arrow, without loading a scene.
class newMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& manager = tw->createObject("GameplayManager");
        manager.setActive(false); // its fields are all the hub reads
        game = &manager.addComponent<GameplayManager>();
        arrow = &tw->createObject("ArrowShopNext").addComponent<OpacityGroup>();
        // Neither 0 nor 1, the two values the cases expect, so a hub that left the arrow alone
        // would fail.
        arrow->alpha = 0.5f;
        hub = &tw->createObject("NewMain").addComponent<newMain>();
        hub->gameManager = game;
        hub->shopView = &tw->createObject("ShopView");
        hub->setView = &tw->createObject("SetView");
        hub->shopView->setActive(false);
        hub->setView->setActive(false);
    }
    // Sends the operation by name instead of calling the method, so the test also covers its
    // registration. A failed ASSERT here leaves only press(); the test itself goes on.
    void press(const char* operation) { ASSERT_TRUE(MessageRegistry::send(hub->gameObject(), operation)); }
    int moments(AdvertMoment m) { return tw->system<AdvertService>().count(m); }

    TestWorld tw;
    GameplayManager* game = nullptr;
    OpacityGroup* arrow = nullptr;
    newMain* hub = nullptr;
};

struct ArrowCase {
    bool tutorial;
    int stage;
    float alpha;
};
// Lets gtest print a case in words instead of as raw bytes.
void PrintTo(const ArrowCase& c, std::ostream* os) {
    *os << (c.tutorial ? "tutorial stage " : "game stage ") << c.stage;
}

class ShopArrowTest : public newMainTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ShopArrowTest, ShowsDuringTheTutorialsShopStageOnly) {
    game->isTutorial = GetParam().tutorial;
    game->tutorialStage = GetParam().stage;
    press("showShopView");
    EXPECT_TRUE(hub->shopView->activeSelf());
    EXPECT_EQ(arrow->alpha, GetParam().alpha);
    press("hideShopView");
    EXPECT_FALSE(hub->shopView->activeSelf());
    // Hiding the shop clears the arrow in each case, including the one that had shown it.
    EXPECT_EQ(arrow->alpha, 0);
}

// Stage 6 is tried with its neighbours 5 and 7, and once more outside the tutorial, so both the
// stage and the flag must match.
INSTANTIATE_TEST_SUITE_P(Stages, ShopArrowTest,
                         ::testing::Values(ArrowCase{true, 6, 1}, ArrowCase{true, 5, 0}, ArrowCase{true, 7, 0},
                                           ArrowCase{false, 6, 0}),
                         test::CaseName());

// Opening a view counts as an Ordinary moment and closing one as LevelChoice, so two views opened
// and closed give two of each.
TEST_F(newMainTest, ViewsSignalTheirAdvertMoments) {
    press("showShopView");
    press("showSetView");
    EXPECT_TRUE(hub->setView->activeSelf());
    EXPECT_EQ(moments(AdvertMoment::Ordinary), 2);
    EXPECT_EQ(moments(AdvertMoment::LevelChoice), 0);
    press("hideSetView");
    press("hideShopView");
    EXPECT_FALSE(hub->setView->activeSelf());
    EXPECT_EQ(moments(AdvertMoment::LevelChoice), 2);
}

// The view and manager pointers are left unset, and the methods are called directly. The advert
// moments must still be counted.
TEST(newMainWithoutSceneTest, MissingViewsAndManagerAreHarmless) {
    TestWorld tw;
    newMain& hub = tw->createObject("NewMain").addComponent<newMain>();
    hub.showShopView();
    hub.hideShopView();
    hub.showSetView();
    hub.hideSetView();
    EXPECT_EQ(tw->system<AdvertService>().count(AdvertMoment::Ordinary), 2);
}

} // namespace
} // namespace zf::test
