// Presses on the scene: seen from the frame after they are reported, the first finger first,
// a finger that lifted gone the frame after, a scripted tap that lands and lifts in one frame,
// and the mouse button only in its own frame.
#include <gtest/gtest.h>

#include "platform/input/PointerInput.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

TEST(PointerInput, FingersKeepTheOrderTheyLandedInAndGoTheFrameAfterTheyLift) {
    TestWorld tw;
    PointerInput& p = tw->system<PointerInput>();
    p.fingerDown(5, {10, 10});
    EXPECT_TRUE(p.touches().empty()) << "seen from the next frame";
    tw.frames(1);
    ASSERT_EQ(p.touches().size(), 1u);
    EXPECT_TRUE(p.touches()[0].began);
    p.fingerDown(3, {20, 20});
    p.fingerMoved(5, {11, 12});
    tw.frames(1);
    ASSERT_EQ(p.touches().size(), 2u);
    EXPECT_EQ(p.touches()[0].finger, 5);
    EXPECT_FALSE(p.touches()[0].began);
    EXPECT_EQ(p.touches()[0].position, Vec2(11, 12));
    EXPECT_EQ(p.touches()[1].finger, 3);
    EXPECT_TRUE(p.touches()[1].began);
    p.fingerUp(5);
    tw.frames(1);
    ASSERT_EQ(p.touches().size(), 2u);
    EXPECT_TRUE(p.touches()[0].ended) << "still there in the frame it lifted";
    tw.frames(1);
    ASSERT_EQ(p.touches().size(), 1u);
    EXPECT_EQ(p.touches()[0].finger, 3) << "the other finger is first now";
    EXPECT_FALSE(p.touches()[0].began);
}

TEST(PointerInput, ATapAndTheMouseButtonLastOneFrame) {
    TestWorld tw;
    PointerInput& p = tw->system<PointerInput>();
    p.tap({100, 200});
    p.mouseDown({300, 400});
    tw.frames(1);
    ASSERT_EQ(p.touches().size(), 1u);
    EXPECT_TRUE(p.touches()[0].began);
    EXPECT_TRUE(p.touches()[0].ended);
    EXPECT_EQ(p.touches()[0].position, Vec2(100, 200));
    EXPECT_TRUE(p.mouseButtonDown());
    EXPECT_EQ(p.mousePosition(), Vec2(300, 400));
    tw.frames(1);
    EXPECT_TRUE(p.touches().empty());
    EXPECT_FALSE(p.mouseButtonDown());
}

TEST(PointerInput, AFingerUpThatNeverLandedAndALostLiftAreHarmless) {
    TestWorld tw;
    PointerInput& p = tw->system<PointerInput>();
    p.fingerUp(9);
    p.fingerMoved(9, {1, 1});
    tw.frames(1);
    EXPECT_TRUE(p.touches().empty());
    p.fingerDown(4, {1, 1});
    tw.frames(2);
    p.fingerDown(4, {2, 2}); // its lift was lost: it lands again, once
    tw.frames(1);
    ASSERT_EQ(p.touches().size(), 1u);
    EXPECT_TRUE(p.touches()[0].began);
    EXPECT_EQ(p.touches()[0].position, Vec2(2, 2));
}

} // namespace
} // namespace zf::test
