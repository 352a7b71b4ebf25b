// The trail's points over game time, and the strips a frame draws of it.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderList.h"
#include "platform/render/TrailRenderer.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

// Moves an object one unit per frame and checks the points its trail keeps, how they fade, and the
// strip of vertices a RenderList makes of them. SetUp places the camera and the blade, sweep()
// moves the blade and runs the frames, and xs() reads back where the points lie, oldest first. The
// frame time matters: with 0.03 s against a trail time of 0.1 s, four points are young enough to
// stay.
constexpr float kFrame = 0.03f;

class TrailRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& eye = tw->createObject("Eye");
        eye.tag = "MainCamera";
        camera = &eye.addComponent<Camera>();
        eye.transform().setPosition({0, 0, -10});
        GameObject& blade = tw->createObject("Blade");
        trail = &blade.addComponent<TrailRenderer>();
        trail->time = 0.1f;
        trail->width = 0.2f;
        trail->color = {1, 0.5f, 0.25f, 0.8f};
    }
    /// One frame per position, the object moved there first.
    void sweep(int from, int to) {
        // Both ends are included, so sweep(0, 9) runs ten frames.
        for (int x = from; x <= to; ++x) {
            trail->transform().setPosition({static_cast<float>(x), 0, 0});
            tw.frames(1, kFrame);
        }
    }
    std::vector<float> xs() const {
        std::vector<float> out;
        for (const auto& p : trail->points()) out.push_back(p.position.x);
        return out;
    }

    LogCapture log;
    TestWorld tw;
    Camera* camera = nullptr;
    TrailRenderer* trail = nullptr;
    RenderList list;
};

TEST_F(TrailRendererTest, KeepsThePositionsOfItsTimeAndFades) {
    sweep(0, 9);
    // Ages 0.09, 0.06, 0.03, 0: the older ones are past 0.1 s.
    EXPECT_EQ(xs(), (std::vector<float>{6, 7, 8, 9}));
    const auto& points = trail->points();
    EXPECT_FLOAT_EQ(trail->colorOf(points.back()).a, 0.8f);
    // The oldest point has age 0.09 of 0.1 and so a tenth of its life left. Alpha and width shrink
    // by that share, while the red, green and blue parts stay as set.
    EXPECT_NEAR(trail->colorOf(points.front()).a, 0.8f * 0.1f, 1e-4f);
    EXPECT_NEAR(trail->widthOf(points.front()), 0.2f * 0.1f, 1e-4f);
    EXPECT_EQ(trail->colorOf(points.front()).r, 1);
    // At rest the tail runs out and the head stays with the object.
    tw.frames(5, kFrame);
    ASSERT_FALSE(trail->points().empty());
    EXPECT_LE(trail->points().size(), 2u);
    for (float x : xs()) EXPECT_EQ(x, 9);
}

TEST_F(TrailRendererTest, PausedGameFreezesIt) {
    sweep(0, 2);
    const std::vector<float> before = xs();
    const float headAge = trail->points().front().age;
    tw->clock().setTimeScale(0);
    // The object still moves while time stands still, yet no point may be added and none may age.
    sweep(5, 8);
    EXPECT_EQ(xs(), before);
    EXPECT_EQ(trail->points().front().age, headAge);
    tw->clock().setTimeScale(1);
    sweep(9, 9);
    EXPECT_EQ(trail->points().back().position.x, 9);
}

TEST_F(TrailRendererTest, SwitchedOffAndOnStartsAfresh) {
    sweep(0, 3);
    trail->gameObject().setActive(false);
    // Had the old points survived, the next sweep would draw a ribbon from 3 across to 20.
    EXPECT_TRUE(trail->points().empty());
    trail->gameObject().setActive(true);
    sweep(20, 20);
    EXPECT_EQ(xs(), (std::vector<float>{20}));
}

TEST_F(TrailRendererTest, BadSettingsAreReportedOnceAndReset) {
    trail->time = -1;
    trail->width = std::nanf("");
    sweep(0, 5);
    // Two bad settings over six frames still make one report, which names the object.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("Blade"), std::string::npos);
    EXPECT_GT(trail->time, 0);
    EXPECT_EQ(trail->width, 0);
    EXPECT_FALSE(trail->points().empty());
}

TEST_F(TrailRendererTest, DrawnAsOneStripFacingTheCamera) {
    sweep(0, 3);
    ASSERT_TRUE(list.build(tw.world(), 16.0f / 9));
    const RenderPass& pass = list.mainPass();
    ASSERT_EQ(pass.strips.size(), 1u);
    EXPECT_EQ(pass.strips[0].source, trail);
    const auto& v = pass.strips[0].vertices;
    // Every point gives two vertices, one for each edge of the ribbon, in the order of the points.
    // The last pair is therefore the head and v[0] belongs to the faded tail.
    ASSERT_EQ(v.size(), 2 * trail->points().size());
    // The head's corners: full colour, the full width apart, across both the ribbon and the view.
    const auto& a = v[v.size() - 2];
    const auto& b = v[v.size() - 1];
    EXPECT_EQ(a.color, Vec4(1, 0.5f, 0.25f, 0.8f));
    EXPECT_NEAR(glm::distance(a.position, b.position), 0.2f, 1e-4f);
    EXPECT_NEAR(std::abs(b.position.y - a.position.y), 0.2f, 1e-4f) << "a ribbon along x seen from -z spans y";
    EXPECT_LT(v[0].color.w, a.color.w);
}

TEST_F(TrailRendererTest, TrailsDrawInTheirCamerasPassAndNeedTwoPoints) {
    GameObject& weaponEye = tw->createObject("WeaponCamera", &camera->transform());
    weaponEye.addComponent<Camera>().depth = camera->depth + 1;
    // Being beneath the weapon camera puts the trail in that camera's pass. sweep() sets world
    // positions, so the new parent does not shift the points.
    trail->transform().setParent(&weaponEye.transform());
    GameObject& still = tw->createObject("Still");
    still.addComponent<TrailRenderer>();
    sweep(0, 2);
    ASSERT_TRUE(list.build(tw.world(), 1));
    ASSERT_EQ(list.passCount(), 2u);
    EXPECT_TRUE(list.mainPass().strips.empty()) << "a trail that has not moved has nothing to draw";
    ASSERT_EQ(list.pass(1).strips.size(), 1u);
    // Three positions with two vertices each.
    EXPECT_EQ(list.pass(1).stripVertexCount(), 6u);
}

} // namespace
} // namespace zf::test
