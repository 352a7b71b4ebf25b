// The frame-rate overlay in the game's scenes: one per scene, following the frame time, and
// handed to the immediate-mode interface for drawing.
#include <gtest/gtest.h>

#include "balance/BalanceSettings.h"
#include "flow/GameplaySettings.h"
#include "platform/core/Log.h"
#include "platform/services/SceneFile.h"
#include "platform/ui/ImmediateGui.h"
#include "support/TestWorld.h"
#include "ui/FPSDisplay.h"

namespace zf::test {
namespace {

class FrameRateOverlayTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
        SceneFile::resetErrorCount();
    }
    void TearDown() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
    }
    LogCapture log;
};

TEST_P(FrameRateOverlayTest, TheSceneShowsTheFrameRateAtTheLowerRight) {
    TestWorld tw;
    ASSERT_TRUE(tw->loadSceneNow(GetParam()));
    // Within the start-up panel's 2 s of real time, so that the start-up scene is still the one shown.
    tw.frames(58, 1 / 30.0f);
    const std::vector<FPSDisplay*> displays = tw->findObjectsOfType<FPSDisplay>();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_NEAR(displays[0]->deltaTime, 1 / 30.0f, 1e-4f) << "smoothed toward the frame time";

    const ImmediateGui gui = ImmediateGui::collect(tw.world(), {1280, 720});
    ASSERT_EQ(gui.texts().size(), 1u);
    const ImmediateGui::Text& text = gui.texts()[0];
    EXPECT_EQ(text.text, "30 fps");
    EXPECT_EQ(text.rect, (UiRect{0, 620, 1280, 14}));
    EXPECT_EQ(text.fontSize, 72);
    EXPECT_EQ(text.anchor, ImmediateGui::Anchor::UpperRight);
    EXPECT_EQ(text.color, (Color{0, 0, 0.5f, 1}));
}

INSTANTIATE_TEST_SUITE_P(Scenes, FrameRateOverlayTest, ::testing::Values("Startup", "MenuScene", "Arena"),
                         [](const auto& caseInfo) { return std::string(caseInfo.param); });

} // namespace
} // namespace zf::test
