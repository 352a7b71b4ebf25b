// The frame loop's controls reach the scene's player input components.
#include <gtest/gtest.h>

#include "platform/app/HeadlessRunner.h"
#include "platform/input/InputFeed.h"
#include "platform/input/InputScript.h"
#include "platform/input/PlayerInput.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

// The two lists are declared before the feed because its callbacks write to them by reference, and
// they are read after it is gone.
TEST(InputFeedTest, EveryPlayerInputGetsTheFramesState) {
    TestWorld tw;
    PlayerInput& first = tw->createObject("Player").addComponent<PlayerInput>();
    std::vector<int64_t> framesAsked;
    std::vector<bool> heard;
    {
        // Asked once per frame, not once per component: with two inputs in the second frame, the
        // list still ends as 0, 1. Frame numbers start at 0, so the shot is held in the second
        // frame.
        InputFeed feed(tw.world(), [&](int64_t frame, double) {
            framesAsked.push_back(frame);
            InputState s;
            s.shootHeld = frame == 1;
            return s;
        });
        feed.setListener([&](World&, const InputState& s) { heard.push_back(s.shootHeld); });
        tw.frames(1);
        EXPECT_FALSE(first.shootHeld());
        // One that arrives later (a scene load) is fed too.
        PlayerInput& second = tw->createObject("Other").addComponent<PlayerInput>();
        tw.frames(1);
        EXPECT_TRUE(first.shootHeld());
        EXPECT_TRUE(second.shootHeld());
    }
    EXPECT_EQ(framesAsked, (std::vector<int64_t>{0, 1}));
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    // Leaving the block destroyed the feed while shooting was still held. The next frame must
    // bring the control back to rest and not leave it stuck.
    tw.frames(1);
    EXPECT_FALSE(first.shootHeld()) << "without the feed the controls are at rest";
}

TEST(InputFeedTest, HeadlessRunnerPlaysAScript) {
    TestWorld tw;
    PlayerInput& input = tw->createObject("Player").addComponent<PlayerInput>();
    std::string error;
    auto script = InputScript::parse("frame 3 hold aim\nframe 5 release aim\n", error);
    ASSERT_TRUE(script) << error;
    HeadlessRunner runner(tw.world());
    // The runner gets a pointer into the optional, so the script must outlive the runs.
    runner.setScript(&*script);
    // Runs frames 0 to 3, so the press in frame 3 is the last thing that happens. The second run
    // carries on with frames 4 and 5 instead of starting again at 0, and so reaches the release.
    runner.run(4);
    EXPECT_TRUE(input.state().aimHeld);
    EXPECT_TRUE(input.zoomToggle()) << "the press flipped the zoom";
    runner.run(2);
    EXPECT_FALSE(input.state().aimHeld);
}

} // namespace
} // namespace zf::test
