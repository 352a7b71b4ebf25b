// The screen's own resolution and the share of it the 3-D view is drawn at: taken from the first
// size the runner tells, kept when the window changes (full screen), asked sizes held to it.
#include <gtest/gtest.h>

#include "platform/render/Screen.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

TEST(ScreenTest, TheFirstSizeToldIsTheScreensOwnAndTheShareOutlivesAWindowChange) {
    TestWorld tw;
    Screen& screen = tw->system<Screen>();
    EXPECT_EQ(screen.width(), Screen::kHeadlessWidth) << "until a runner tells one";
    screen.setDisplaySize(1920, 1080);
    EXPECT_EQ(screen.width(), 1920);
    EXPECT_EQ(screen.resolutionWidth(), 1920);
    EXPECT_FLOAT_EQ(screen.viewScaleX(), 1.0f);
    screen.setResolution(960, 540, true);
    EXPECT_FLOAT_EQ(screen.viewScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(screen.viewScaleY(), 0.5f);
    screen.setDisplaySize(2560, 1440); // the window went full screen
    EXPECT_EQ(screen.width(), 1920);
    EXPECT_FLOAT_EQ(screen.viewScaleX(), 0.5f) << "the view keeps half of whatever the window is";
}

TEST(ScreenTest, AskedSizesAreHeldToTheScreen) {
    TestWorld tw;
    Screen& screen = tw->system<Screen>();
    screen.setDisplaySize(1280, 720);
    const struct {
        int width, height, heldWidth, heldHeight;
    } cases[] = {{4000, 3000, 1280, 720}, {0, -5, 1, 1}, {640, 720, 640, 720}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        screen.setResolution(c.width, c.height, false);
        EXPECT_EQ(screen.resolutionWidth(), c.heldWidth);
        EXPECT_EQ(screen.resolutionHeight(), c.heldHeight);
        EXPECT_GT(screen.viewScaleX(), 0.0f);
        EXPECT_LE(screen.viewScaleX(), 1.0f);
    }
}

} // namespace
} // namespace zf::test
