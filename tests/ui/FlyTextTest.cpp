// Flying texts and the frame-rate overlay.
#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "support/TestWorld.h"
#include "ui/FPSDisplay.h"
#include "ui/FlyText.h"

namespace zf::test {
namespace {

// A world with one target label that reads "old", so a test can tell whether a flying text has
// replaced it.
class FlyTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& target = tw->createObject("TutorialMessage");
        target.transform().setLocalPosition({0, 300, 0});
        tutorialLabel = &target.addComponent<Label>();
        tutorialLabel->text = "old";
    }
    // The target is given by name and need not exist. objectName is set after the component is
    // added but before a frame runs, so tests must step the world only after this returns.
    FlyText& fly(const std::string& text, const std::string& to = "TutorialMessage") {
        GameObject& o = tw->createObject("Fly");
        o.addComponent<OpacityGroup>();
        o.addComponent<Label>().text = text;
        FlyText& f = o.addComponent<FlyText>();
        f.objectName = to;
        return f;
    }
    TestWorld tw;
    Label* tutorialLabel = nullptr;
};

TEST_F(FlyTextTest, FadesInGlidesAndHandsItsTextToTheTutorialLabel) {
    FlyText& f = fly("Shoot the zombie");
    GameObject& o = f.gameObject();
    tw.frames(1);
    EXPECT_FALSE(tutorialLabel->enabled()) << "the tutorial label hides while a text flies into it";
    EXPECT_TRUE(f.textAppears);
    tw.frames(15); // a quarter of a second at delta 4
    EXPECT_NEAR(o.getComponent<OpacityGroup>()->alpha, 1.0f, 0.05f);
    // The 16 frames so far are about 0.27 s, so this ends near 2.07 s, with the flight under way.
    tw.seconds(1.8);
    EXPECT_TRUE(f.textFly);
    const float startY = o.transform().localPosition().y;
    // Near 2.57 s the text is still on its way, so the label must not have changed yet.
    tw.seconds(0.5);
    EXPECT_GT(o.transform().localPosition().y, startY) << "gliding toward the target";
    EXPECT_EQ(tutorialLabel->text, "old");
    // Near 3.17 s the three seconds are over, so the handover and the removal have both happened.
    tw.seconds(0.6);
    EXPECT_TRUE(tutorialLabel->enabled());
    EXPECT_EQ(tutorialLabel->text, "Shoot the zombie");
    EXPECT_EQ(tw->find("Fly"), nullptr) << "removed itself after three seconds";
}

TEST_F(FlyTextTest, TwoTextsInOneFrameLeaveTheLastOnesText) {
    fly("first");
    fly("second");
    // Runs about six frames past the three-second life, so both texts have ended. They share one
    // target, and the one made later has the last word.
    tw.seconds(3.1);
    EXPECT_EQ(tutorialLabel->text, "second");
    EXPECT_EQ(tw->find("Fly"), nullptr);
}

TEST_F(FlyTextTest, OtherTargetsKeepTheirTextAndAMissingTargetIsHarmless) {
    GameObject& money = tw->createObject("MoneyLabel");
    Label& moneyLabel = money.addComponent<Label>();
    moneyLabel.text = "100";
    // Only the tutorial label takes over a flying text: the money label keeps its "100", and the
    // text with no target still removes itself.
    fly("+17", "MoneyLabel");
    fly("+5", "NoSuchLabel");
    tw.seconds(3.1);
    EXPECT_EQ(moneyLabel.text, "100");
    EXPECT_EQ(tutorialLabel->text, "old");
    EXPECT_EQ(tw->find("Fly"), nullptr);
}

TEST(FPSDisplayTest, SmoothsTheFrameTimeAndLaysOutTheOverlay) {
    TestWorld tw;
    FPSDisplay& fps = tw->createObject("Fps").addComponent<FPSDisplay>();
    // 200 frames of 0.02 s give the smoothed value 4 s to settle within 0.0001 of the frame time.
    tw.frames(200, 1 / 50.0f);
    EXPECT_NEAR(fps.deltaTime, 0.02f, 1e-4f);
    const ImmediateGui::Text o = fps.overlay(1920, 1080);
    // The expected numbers follow from the screen height of 1080: a tenth is 108, two hundredths
    // are 21.6, cut to 21, and 100 up from the bottom is 980. The text is 1 / 0.02 = 50.
    EXPECT_EQ(o.fontSize, 108);
    EXPECT_FLOAT_EQ(o.rect.height, 21);
    EXPECT_FLOAT_EQ(o.rect.y, 980);
    EXPECT_FLOAT_EQ(o.rect.width, 1920);
    EXPECT_EQ(o.text, "50 fps");
}

} // namespace
} // namespace zf::test
