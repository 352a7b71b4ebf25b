// What a frame draws: visible renderers as instances of their shape, seen through the main camera.
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PointLight.h"
#include "platform/render/RenderList.h"
#include "platform/render/SurfacePattern.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

// Builds a RenderList from a small world and checks what it collects: instances sorted by shape
// and distance, point lights, the sun's direction, the crosshair flag and one pass per drawing
// camera. SetUp provides the main camera, which a build finds by its tag; tests add renderers or
// lights, call build with an aspect ratio and then read the passes. Several tests build the same
// list again after a change, so a build has to replace what the last one left. Without a main
// camera build returns false and the list is empty.
class RenderListTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& eye = tw->createObject("Eye");
        eye.tag = "MainCamera";
        camera = &eye.addComponent<Camera>();
        camera->farClipPlane = 100;
        eye.transform().setPosition({0, 1, -10});
    }
    // Returns the renderer by reference so a test can still change its colour, size or enabled
    // state before the list is built.
    MeshRenderer& add(const char* name, const char* shape, Vec3 position, const char* tag = "Untagged") {
        GameObject& o = tw->createObject(name);
        o.tag = tag;
        o.transform().setPosition(position);
        auto& r = o.addComponent<MeshRenderer>();
        r.shape = shape;
        return r;
    }

    LogCapture log;
    TestWorld tw;
    // Points at a component of the world's Eye object, which sits at (0, 1, -10) unturned and so
    // looks along +z.
    Camera* camera = nullptr;
};

TEST_F(RenderListTest, VisibleRenderersGoToTheirShapesList) {
    add("Crate", "box", {0, 0, 0});
    add("Wall", "box", {2, 0, 5});
    add("Ball", "sphere", {-1, 0, 0});
    add("Pipe", "cylinder", {1, 0, 0});
    add("Behind", "capsule", {0, 0, -20});       // behind the camera
    // The component is disabled on an active object here; Parked below is the reverse, an enabled
    // component on an inactive object. Both must be left out.
    add("Hidden", "capsule", {0, 0, 0}).setEnabled(false);
    tw->createObject("Off").setActive(false);
    add("Parked", "sphere", {0, 0, 0}).gameObject().setActive(false);

    RenderList list;
    ASSERT_TRUE(list.build(tw.world(), 16.0f / 9));
    EXPECT_EQ(list.mainPass().of(ShapeKind::Box).size(), 2u);
    EXPECT_EQ(list.mainPass().of(ShapeKind::Sphere).size(), 1u);
    EXPECT_EQ(list.mainPass().of(ShapeKind::Cylinder).size(), 1u);
    EXPECT_EQ(list.mainPass().of(ShapeKind::Capsule).size(), 0u);
    // Two boxes, a sphere and a cylinder.
    EXPECT_EQ(list.instanceCount(), 4u);
}

TEST_F(RenderListTest, TheAimingCrossIsTheMainCamerasChoice) {
    RenderList list;
    ASSERT_TRUE(list.build(tw.world(), 16.0f / 9));
    EXPECT_TRUE(list.crosshair()) << "a first-person view has it";
    camera->showCrosshair = false; // the title screen's view
    ASSERT_TRUE(list.build(tw.world(), 16.0f / 9));
    EXPECT_FALSE(list.crosshair());
    // Switched back on before the tag goes, so the false below comes from the missing main camera
    // and not from the camera's own setting.
    camera->showCrosshair = true;
    camera->gameObject().tag = "Untagged";
    EXPECT_FALSE(list.build(tw.world(), 16.0f / 9));
    EXPECT_FALSE(list.crosshair()) << "nothing to aim in without a main camera";
}

TEST_F(RenderListTest, InstanceCarriesPlacementSizeColourAndPattern) {
    MeshRenderer& r = add("Crate", "box", {3, 0, 4}, "Wood (Static)");
    r.center = {0, 0.5f, 0};
    r.size = {2, 1, 4};
    r.color = {0.5f, 0.25f, 0.125f, 1};
    r.transform().setLocalScale({2, 2, 2});
    r.transform().setEulerAngles({0, 90, 0});

    RenderList list;
    ASSERT_TRUE(list.build(tw.world(), 1));
    ASSERT_EQ(list.mainPass().of(ShapeKind::Box).size(), 1u);
    const RenderList::Instance& i = list.mainPass().of(ShapeKind::Box).front();
    // The unit cube's corner (0.5, 0.5, 0.5): sized to (1, 1, 2), raised by center, scaled by 2,
    // turned a quarter right (+z goes to +x), moved to (3, 0, 4).
    const Vec3 corner = Vec3(i.model * Vec4(0.5f, 0.5f, 0.5f, 1));
    // The corner reaches (1, 1, 2) after size and center, and (2, 2, 4) after the scale. The turn
    // takes the 4 along z to +x and the 2 along x to -z, which gives the offsets +4 and -2. Center
    // is scaled too: added after the scale it would leave y at 1.5 instead of 2.
    EXPECT_NEAR(corner.x, 3 + 4, 1e-4f);
    EXPECT_NEAR(corner.y, 0 + 2, 1e-4f);
    EXPECT_NEAR(corner.z, 4 - 2, 1e-4f);
    EXPECT_EQ(i.color, Vec4(0.5f, 0.25f, 0.125f, 1));
    EXPECT_EQ(i.pattern, static_cast<float>(SurfacePattern::Wood));
}

TEST_F(RenderListTest, SeeThroughRenderersAreNotDrawn) {
    add("Solid", "box", {0, 0, 0});
    // An alpha of 0 or 0.005 drops the renderer while 0.2 keeps it, so the limit lies above zero
    // and nearly invisible surfaces cost nothing to draw.
    add("Ghost", "box", {1, 0, 0}).color = {1, 1, 1, 0};
    add("Faint", "sphere", {-1, 0, 0}).color = {1, 1, 1, 0.005f};
    add("Glass", "sphere", {-2, 0, 0}).color = {1, 1, 1, 0.2f};

    RenderList list;
    ASSERT_TRUE(list.build(tw.world(), 16.0f / 9));
    EXPECT_EQ(list.mainPass().of(ShapeKind::Box).size(), 1u);
    ASSERT_EQ(list.mainPass().of(ShapeKind::Sphere).size(), 1u);
    EXPECT_FLOAT_EQ(list.mainPass().of(ShapeKind::Sphere).front().color.w, 0.2f);
}

TEST_F(RenderListTest, EachShapesInstancesComeNearestTheCameraFirst) {
    // Made in no order of distance from the camera at (0, 1, -10).
    const float depths[] = {20, 0, 35, -5, 10, 2};
    for (float z : depths) add("Crate", "box", {0.3f, 0, z});
    add("FarBall", "sphere", {0, 0, 30});
    add("NearBall", "sphere", {0, 0, -4});

    RenderList list;
    ASSERT_TRUE(list.build(tw.world(), 16.0f / 9));
    std::vector<float> drawn;
    // Column 3 of a glm matrix is its translation, so this reads the z at which the box stands.
    // With the eye at z = -10 and x the same for every box, the order by z is the order by
    // distance.
    for (const RenderList::Instance& i : list.mainPass().of(ShapeKind::Box)) drawn.push_back(i.model[3].z);
    EXPECT_EQ(drawn, (std::vector<float>{-5, 0, 2, 10, 20, 35}));
    const auto& balls = list.mainPass().of(ShapeKind::Sphere);
    ASSERT_EQ(balls.size(), 2u);
    EXPECT_FLOAT_EQ(balls.front().model[3].z, -4);
}

TEST_F(RenderListTest, PointLightsNearestTheViewerLightTheScene) {
    auto light = [&](const char* name, Vec3 at, float intensity) -> PointLight& {
        GameObject& o = tw->createObject(name);
        o.transform().setPosition(at);
        PointLight& l = o.addComponent<PointLight>();
        l.color = {1, 0.5f, 0, 1};
        l.intensity = intensity;
        l.range = 4;
        return l;
    };
    light("Flash", {0, 0, 2}, 2);
    // This light and Off lie nearer to the eye than Flash does, so either would take the front
    // place if it were not left out.
    light("Dark", {0, 0, 1}, 0); // gives no light: left out
    PointLight& off = light("Off", {0, 0, 1}, 1);
    off.setEnabled(false);
    for (int i = 0; i < 10; ++i) light("Far", {0, 0, 20.0f + static_cast<float>(i)}, 1);
    RenderList list;
    ASSERT_TRUE(list.build(tw.world(), 1));
    ASSERT_EQ(list.pointLights().size(), RenderList::kMaxPointLights);
    const RenderList::Light& nearest = list.pointLights().front();
    EXPECT_EQ(nearest.position, Vec3(0, 0, 2)) << "the nearest is kept first";
    EXPECT_EQ(nearest.colour, Vec3(2, 1, 0)) << "colour times intensity";
    EXPECT_FLOAT_EQ(nearest.range, 4);
    float farthest = 0;
    for (const auto& l : list.pointLights()) farthest = std::max(farthest, l.position.z);
    // Flash at 2 and ten lights from 20 to 29 are able to shine. A farthest z of 26 means that
    // Flash and the seven from 20 to 26 are kept, while 27, 28 and 29 fall away.
    EXPECT_FLOAT_EQ(farthest, 26) << "the two farthest are dropped";
}

TEST_F(RenderListTest, ViewIsLeftHandedWithDepthIntoTheScreen) {
    RenderList list;
    ASSERT_TRUE(list.build(tw.world(), 2));
    const Mat4 viewProjection = list.mainPass().projection * list.mainPass().view;
    // Divides by w to get from clip space to screen coordinates, where x, y and depth run from -1
    // to 1 inside the view. This holds for points in front of the camera, as all those below are.
    auto toScreen = [&](Vec3 world) {
        const Vec4 clip = viewProjection * Vec4(world, 1);
        return Vec3(clip) / clip.w;
    };
    // Level with the eye and straight ahead of it, so it lands in the middle of the screen.
    const Vec3 ahead = toScreen({0, 1, 0});
    EXPECT_NEAR(ahead.x, 0, 1e-5f);
    EXPECT_NEAR(ahead.y, 0, 1e-5f);
    EXPECT_GT(ahead.z, -1);
    EXPECT_LT(ahead.z, 1);
    EXPECT_GT(toScreen({1, 1, 0}).x, 0) << "+x is on the right";
    EXPECT_GT(toScreen({0, 2, 0}).y, 0) << "+y is up";
    EXPECT_GT(toScreen({0, 1, 50}).z, ahead.z) << "further along +z is deeper";
    EXPECT_EQ(list.mainPass().eye, Vec3(0, 1, -10));
}

TEST_F(RenderListTest, SunShinesAlongItsForwardAxis) {
    RenderList list;
    ASSERT_TRUE(list.build(tw.world(), 1));
    EXPECT_EQ(list.towardSun(), RenderList::defaultTowardSun());

    GameObject& sun = tw->createObject(RenderList::kSunName);
    // A pitch of 90 degrees turns forward from +z to -y. towardSun() points against the light,
    // hence y = 1.
    sun.transform().setEulerAngles({90, 0, 0}); // straight down
    ASSERT_TRUE(list.build(tw.world(), 1));
    EXPECT_NEAR(list.towardSun().y, 1, 1e-5f);
}

TEST_F(RenderListTest, UnknownShapeIsDrawnAsABoxAndReportedOnce) {
    add("Cone", "cone", {0, 0, 0});
    RenderList list;
    ASSERT_TRUE(list.build(tw.world(), 1));
    // The second build meets the same unknown shape again and must not add a second report.
    ASSERT_TRUE(list.build(tw.world(), 1));
    EXPECT_EQ(list.mainPass().of(ShapeKind::Box).size(), 1u);
    int reports = 0;
    // Each match adds 1, as the comparison's bool converts to int.
    for (const auto& e : log.errors()) reports += e.find("\"cone\"") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(RenderListTest, CameraDrawnOverTheMainOneShowsOnlyWhatIsBeneathIt) {
    // The weapon camera rides on the main one; the arms hang in front of it.
    GameObject& weaponEye = tw->createObject("WeaponCamera", &camera->transform());
    Camera& weaponCamera = weaponEye.addComponent<Camera>();
    // A greater depth than the main camera's is what earns this camera a pass of its own, drawn
    // after the main one.
    weaponCamera.depth = camera->depth + 1;
    weaponCamera.fieldOfView = 40;
    GameObject& arms = tw->createObject("Arms", &weaponEye.transform());
    arms.transform().setLocalPosition({0.2f, -0.2f, 0.5f});
    arms.addComponent<MeshRenderer>().shape = "capsule";
    // A child of the arms and so two levels below the weapon camera, which shows that the whole
    // branch moves to that pass. Its shape is left at the default, a box.
    GameObject& magazine = tw->createObject("Magazine", &arms.transform());
    magazine.addComponent<MeshRenderer>();
    add("Crate", "box", {0, 0, 0});
    // A camera of lesser depth draws nothing of its own: what is beneath it stays in the main pass.
    GameObject& low = tw->createObject("MapCamera");
    low.addComponent<Camera>().depth = camera->depth - 1;
    // Same place as the main camera, so the marker 5 units ahead is in the main view and must be
    // counted there.
    low.transform().setPosition({0, 1, -10});
    GameObject& marker = tw->createObject("Marker", &low.transform());
    marker.transform().setLocalPosition({0, 0, 5});
    marker.addComponent<MeshRenderer>().shape = "sphere";

    RenderList list;
    ASSERT_TRUE(list.build(tw.world(), 1));
    ASSERT_EQ(list.passCount(), 2u);
    EXPECT_EQ(list.pass(1).camera, &weaponCamera);
    EXPECT_EQ(list.mainPass().of(ShapeKind::Box).size(), 1u) << "the crate, not the magazine";
    EXPECT_EQ(list.mainPass().of(ShapeKind::Capsule).size(), 0u);
    EXPECT_EQ(list.mainPass().of(ShapeKind::Sphere).size(), 1u);
    EXPECT_EQ(list.pass(1).of(ShapeKind::Capsule).size(), 1u);
    EXPECT_EQ(list.pass(1).of(ShapeKind::Box).size(), 1u);
    EXPECT_NE(list.pass(1).projection, list.mainPass().projection) << "its own field of view";
}

TEST_F(RenderListTest, NothingWithoutAMainCamera) {
    // Something stands in view, so the zero count below is due to the missing camera and not to an
    // empty world.
    add("Crate", "box", {0, 0, 0});
    camera->gameObject().tag = "Untagged";
    RenderList list;
    EXPECT_FALSE(list.build(tw.world(), 1));
    EXPECT_FALSE(list.hasCamera());
    EXPECT_EQ(list.passCount(), 0u);
    EXPECT_EQ(list.instanceCount(), 0u);
}

} // namespace
} // namespace zf::test
