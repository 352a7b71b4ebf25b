// The reward panels of the game scene played through their buttons on a 1280 x 720 screen: the
// money offer after a purchase that was short of money, the medic bag offer and the medic bag
// hint, each with the advert stand-in answering.
#include <gtest/gtest.h>

#include <string>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "flow/GameplaySettings.h"
#include "platform/core/Log.h"
#include "platform/input/FirstPersonController.h"
#include "platform/services/AdvertService.h"
#include "platform/services/Preferences.h"
#include "platform/services/SceneFile.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/UiInput.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

// One constant serves both the input system and the layout that tap() computes. If they differed,
// the tapped point would miss the button.
constexpr Vec2 kScreen{1280, 720};

class GameSceneAdvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These settings are reached through static calls and outlive the fixture, so they are
        // cleared before the scene loads and again in TearDown.
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
        SceneFile::resetErrorCount();
        Preferences& prefs = tw->preferences();
        // The preferences must be written before the scene loads for the game to start from them.
        // The 40 money is what makes the later purchase of 100 fall short.
        prefs.setInt("NeedTutorial", 0);
        prefs.setInt("CurrentWave", 2);
        prefs.setInt("PlayerMoney", 40);
        ASSERT_TRUE(tw->loadSceneNow("GameScene"));
        // The counter was zeroed above, so it covers this load alone; a load that returns true may
        // still have recorded errors.
        ASSERT_EQ(SceneFile::errorCount(), 0);
        gm = tw->findObjectOfType<GameplayManager>();
        ASSERT_NE(gm, nullptr);
        tw.frames(5);
        ASSERT_EQ(gm->currentLevel, 0) << "in the hub";
        tw->system<UiInput>().setScreenSize(kScreen);
    }
    void TearDown() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
    }

    /// Taps the middle of a button; false when nothing of the interface took the tap there, or
    /// another widget is in front of it.
    bool tap(const std::string& path) {
        GameObject* button = tw->find(path);
        if (!button) return false;
        // The layout is computed afresh for each tap, because panels open and close between taps
        // and move or remove rectangles.
        CanvasLayout layout(tw.world(), kScreen);
        const CanvasLayout::Node* node = layout.find(button);
        if (!node) return false;
        // A button at x 100 with a width of 60 is tapped at x 130.
        const Vec2 at{node->screenRect.x + node->screenRect.width * 0.5f,
                      node->screenRect.y + node->screenRect.height * 0.5f};
        // Checked before tapping, so that a covered button fails the test without the tap landing
        // on the widget in front.
        if (tw->system<UiInput>().hitTest(at).widget != button) return false;
        const bool taken = tw->system<UiInput>().tap(0, at);
        // One frame passes so that whatever the click set off has run before the caller looks at
        // the result.
        tw.frames(1);
        return taken;
    }
    // Relies on find() not returning a closed panel, so a panel counts as shown only while it can
    // be found this way.
    bool shown(const char* path) { return tw->find(path) != nullptr; }
    AdvertService& adverts() { return tw->system<AdvertService>(); }
    // Passing true extends the search to inactive objects. The scene must hold a controller, as
    // the result is used directly.
    bool controlEnabled() { return tw->findObjectOfType<FirstPersonController>(true)->controlEnabled; }

    TestWorld tw;
    LogCapture log;
    GameplayManager* gm = nullptr;
};

TEST_F(GameSceneAdvertTest, AWatchedVideoPaysTheMoneyOfferAndClosesIt) {
    adverts().setAnswer(AdvertService::Answer::Watched);
    // 40 is less than 100, so nothing is taken and the offer opens. The 1040 expected below is 40
    // + 1000, which also proves that the refused purchase cost nothing.
    gm->RemoveMoney(100); // a purchase short of money
    ASSERT_TRUE(shown("Canvas/AddMoneyView"));
    ASSERT_TRUE(tap("Canvas/AddMoneyView/AddMoneyAdvertButton"));
    // The extra 0.2 s carries the run past the end of the video, so the reward has been handled
    // before the checks.
    tw.seconds(AdvertService::kVideoSeconds + 0.2);
    EXPECT_EQ(gm->playerMoney, 1040);
    // The stored value is compared as well as the live one, so a reward that was never saved would
    // be noticed.
    EXPECT_EQ(tw->preferences().getInt("PlayerMoney"), 1040);
    EXPECT_FALSE(shown("Canvas/AddMoneyView"));
    EXPECT_EQ(adverts().alerts(), std::vector<std::string>{"Congratulations on receiving 1000 points reward!"});

    // 5000 is again more than the 1040 held, which reopens the offer; closing it by its button
    // must pay nothing.
    gm->RemoveMoney(5000);
    ASSERT_TRUE(tap("Canvas/AddMoneyView/AddMoneyCloseButton"));
    EXPECT_FALSE(shown("Canvas/AddMoneyView"));
    EXPECT_EQ(gm->playerMoney, 1040);
}

TEST_F(GameSceneAdvertTest, AClosedVideoLeavesTheMedicBagOfferOpenAndTheGamePaused) {
    adverts().setAnswer(AdvertService::Answer::Closed);
    gm->showBuyBloodView();
    ASSERT_TRUE(tap("Canvas/BloodView/BloodAdvertButton"));
    tw.seconds(AdvertService::kVideoSeconds + 0.2);
    EXPECT_TRUE(shown("Canvas/BloodView"));
    // Time and control are checked as a pair, here and after closing: a panel that gave back only
    // one would leave the player frozen or the world running without him.
    EXPECT_EQ(tw->clock().timeScale(), 0);
    EXPECT_FALSE(controlEnabled());
    EXPECT_EQ(adverts().alerts(),
              std::vector<std::string>{"Only by watching the complete video can you receive the Blood Pack reward!"});
    ASSERT_TRUE(tap("Canvas/BloodView/BloodCloseButton"));
    EXPECT_FALSE(shown("Canvas/BloodView"));
    EXPECT_EQ(tw->clock().timeScale(), 1);
    EXPECT_TRUE(controlEnabled());
}

TEST_F(GameSceneAdvertTest, TheMedicBagHintClosesOnOk) {
    // The hint is opened by a direct call; only its closing goes through the button.
    gm->showbloodTigView();
    EXPECT_EQ(tw->clock().timeScale(), 0);
    ASSERT_TRUE(tap("Canvas/BloodTigView/BloodTigOkButton"));
    EXPECT_FALSE(shown("Canvas/BloodTigView"));
    EXPECT_EQ(tw->clock().timeScale(), 1);
    EXPECT_TRUE(controlEnabled());
}

} // namespace
} // namespace zf::test
