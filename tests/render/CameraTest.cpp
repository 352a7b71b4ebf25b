// What a camera sees: the frustum test that decides renderer visibility, headless or not.
#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

// One sphere in world space and whether the camera in the test should see it.
struct ViewCase {
    const char* name;
    Vec3 centre;
    float radius;
    bool seen;
};

class CameraViewTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(CameraViewTest, SphereAgainstTheFrustum) {
    // 90 degrees vertical, square: the view edges run at 45 degrees from the forward axis.
    TestWorld tw;
    GameObject& eye = tw->createObject("Eye");
    Camera& camera = eye.addComponent<Camera>();
    camera.fieldOfView = 90;
    camera.aspect = 1;
    camera.farClipPlane = 100;
    // The camera looks along +z from here, so a point at z = 0 is 10 deep, where the view reaches
    // 10 to each side and 10 up and down.
    eye.transform().setPosition({0, 0, -10});
    const ViewCase& c = GetParam();
    EXPECT_EQ(camera.seesSphere(c.centre, c.radius), c.seen);
}

// The edges slant, so a sphere's distance to one is its excess over 10 divided by the square root
// of 2. At x = 12 that is 1.41, beyond a radius of 0.5; at 10.5 it is 0.35, within a radius of 1.
// The far case is 101 deep and reaches back only to 100.5, past the plane at 100.
INSTANTIATE_TEST_SUITE_P(
    Camera, CameraViewTest,
    ::testing::Values(ViewCase{"StraightAhead", {0, 0, 0}, 0.5f, true},
                      ViewCase{"Behind", {0, 0, -12}, 0.5f, false},
                      ViewCase{"BehindButTouchingTheNearPlane", {0, 0, -10.5f}, 0.7f, true},
                      ViewCase{"BeyondTheFarPlane", {0, 0, 91}, 0.5f, false},
                      ViewCase{"OffToTheRight", {12, 0, 0}, 0.5f, false},
                      ViewCase{"StraddlingTheRightEdge", {10.5f, 0, 0}, 1.0f, true},
                      ViewCase{"JustInsideTheTopEdge", {0, 9.5f, 0}, 0.1f, true},
                      ViewCase{"AboveTheView", {0, 13, 0}, 1.0f, false}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(CameraRayTest, ThroughTheCentreAndTheCornersOfTheScreen) {
    TestWorld tw;
    GameObject& eye = tw->createObject("Eye");
    Camera& camera = eye.addComponent<Camera>();
    camera.fieldOfView = 90;
    eye.transform().setPosition({1, 2, 3});
    eye.transform().setRotation(quatFromEuler({0, 90, 0})); // looking along +x
    Vec3 origin, direction;
    // The ray starts at the eye itself, not on the near plane.
    camera.screenPointToRay({640, 360}, {1280, 720}, origin, direction);
    EXPECT_EQ(origin, Vec3(1, 2, 3));
    EXPECT_NEAR(glm::distance(direction, Vec3(1, 0, 0)), 0, 1e-5);
    camera.screenPointToRay({640, 0}, {1280, 720}, origin, direction); // top edge: 45 degrees up
    // The arcsine of y is the angle of climb only because the direction has unit length. Screen y
    // counts down from the top, so 0 is the upper edge.
    EXPECT_NEAR(glm::degrees(std::asin(direction.y)), 45, 1e-3);
    // With a square screen the view is 90 degrees wide as well, which puts the left edge 45
    // degrees from the forward axis.
    camera.screenPointToRay({0, 360}, {720, 720}, origin, direction); // left edge of a square screen
    EXPECT_NEAR(glm::distance(direction, glm::normalize(Vec3(1, 0, 1))), 0, 1e-5) << "left of +x is +z";
    // What the ray hits is what the frustum test sees.
    EXPECT_TRUE(camera.seesSphere(origin + direction * 10.0f, 0.1f));
}

// No frames are run: visibility has to follow each change at once. Each switch is put back before
// the next is tried, so that a single cause explains each result.
TEST(MeshRendererTest, VisibleOnlyWhenEnabledActiveAndInSomeView) {
    TestWorld tw;
    GameObject& eye = tw->createObject("Eye");
    eye.addComponent<Camera>();
    GameObject& crate = tw->createObject("Crate");
    MeshRenderer& renderer = crate.addComponent<MeshRenderer>();
    crate.transform().setPosition({0, 0, 20});
    EXPECT_TRUE(renderer.isVisible());

    eye.transform().setRotation(quatFromEuler({0, 180, 0}));
    EXPECT_FALSE(renderer.isVisible()) << "the camera turned away";
    // It keeps the default turn and looks along +z, toward the crate the first camera has turned
    // away from.
    GameObject& rearEye = tw->createObject("RearEye");
    rearEye.addComponent<Camera>();
    EXPECT_TRUE(renderer.isVisible()) << "any camera will do";

    renderer.setEnabled(false);
    EXPECT_FALSE(renderer.isVisible());
    renderer.setEnabled(true);
    crate.setActive(false);
    EXPECT_FALSE(renderer.isVisible());
    crate.setActive(true);
    // Leaves only the camera that faces away, so the crate is out of view again.
    rearEye.setActive(false);
    EXPECT_FALSE(renderer.isVisible()) << "an inactive camera sees nothing";

    // A large shape is seen while its centre is out of view.
    crate.transform().setLocalScale({40, 40, 40});
    // The centre is still 20 units behind the remaining camera. Scaled forty times, the shape
    // reaches past the eye and into its view, so the scale must count in the test.
    EXPECT_TRUE(renderer.isVisible());
}

} // namespace
} // namespace zf::test
