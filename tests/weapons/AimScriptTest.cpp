// The weapon view between hip and aim with its field of view and sway; far props that no camera
// sees are removed.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/input/CameraLook.h"
#include "platform/input/PlayerInput.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"
#include "weapons/AimScript.h"
#include "weapons/DestroyObjects.h"

namespace zf::test {
namespace {

using test::PrintTo;

// A power of two, so frame times and products such as 15 * kFrame = 0.234375 are exact in a float.
constexpr float kFrame = 1.0f / 64;
const Vec3 kHip{0.2f, -0.2f, 0.3f};
const Vec3 kAimed{0, -0.1f, 0.2f};

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Builds player, camera view and weapon holder as a chain of parents, with the gun camera beside
// the holder. The script under test sits on the holder, which starts at the hip.
class AimScriptTest : public ::testing::Test {
protected:
    AimScriptTest() {
        tw->createScene("GameScene");
        ::zf::AudioClips::add("aim", 0.25f);
        GameObject& player = tw->createObject("Player");
        input = &player.addComponent<PlayerInput>();
        // The source reads the member each time it is asked, so a test steers the player just by
        // changing controls.
        input->setSource([this] { return controls; });
        GameObject& view = tw->createObject("PlayerCamera", &player.transform());
        look = &view.addComponent<CameraLook>();
        look->sensitivity = 0; // the sway is under test, not the view's tilt
        gunCamera = &tw->createObject("GunCamera", &view.transform()).addComponent<Camera>();
        GameObject& holder = tw->createObject("WeaponHolder", &view.transform());
        holder.transform().setLocalPosition(kHip);
        sound = &holder.addComponent<AudioSource>();
        sound->clip = "aim";
        aim = &holder.addComponent<AimScript>();
        aim->defaultPosition = kHip;
        aim->zoomPosition = kAimed;
        aim->gunCamera = gunCamera;
        aim->aimSound = sound;
    }
    // The weapon holder's transform, not that of the player's camera above it.
    Transform& view() { return aim->transform(); }
    void frames(int n, float dt = kFrame) { tw.frames(n, dt); }

    TestWorld tw;
    InputState controls;
    PlayerInput* input = nullptr;
    CameraLook* look = nullptr;
    Camera* gunCamera = nullptr;
    AudioSource* sound = nullptr;
    AimScript* aim = nullptr;
};

TEST_F(AimScriptTest, AimingGlidesToTheAimPositionAndNarrowsTheView) {
    input->setZoomToggle(true);
    frames(1);
    const float t = 15 * kFrame; // moveSpeed and fovSpeed: that fraction of the gap per frame
    expectNear(view().localPosition(), kHip + (kAimed - kHip) * t);
    // With t = 0.234375 the first frame takes the field of view from 60 to 52.96875. Each later
    // frame closes the same share of what is left.
    EXPECT_NEAR(gunCamera->fieldOfView, 60 + (30 - 60) * t, 1e-4f);
    EXPECT_EQ(sound->playCount(), 1);

    // After 61 frames in all, 0.765625 to the power of 61 of the gap remains, less than a
    // millionth, which is well inside the tolerances.
    frames(60);
    expectNear(view().localPosition(), kAimed, 1e-4f);
    EXPECT_NEAR(gunCamera->fieldOfView, 30, 1e-3f);
    EXPECT_EQ(sound->playCount(), 1) << "once per aim";

    input->setZoomToggle(false);
    frames(60);
    expectNear(view().localPosition(), kHip, 1e-4f);
    EXPECT_NEAR(gunCamera->fieldOfView, 60, 1e-3f);
    input->setZoomToggle(true);
    frames(1);
    EXPECT_EQ(sound->playCount(), 2) << "aiming again plays it again";
}

TEST_F(AimScriptTest, ALongFrameArrivesWithoutOvershooting) {
    input->setZoomToggle(true);
    // 15 times 0.25 is 3.75, so without the cap the view would land far beyond the aim position.
    frames(1, 0.25f); // 15 x 0.25 would pass the target; the fraction is capped at the whole gap
    expectNear(view().localPosition(), kAimed);
    EXPECT_FLOAT_EQ(gunCamera->fieldOfView, 30);
}

TEST_F(AimScriptTest, AMeleeViewNeverAims) {
    aim->isMelee = true;
    input->setZoomToggle(true);
    frames(30);
    expectNear(view().localPosition(), kHip);
    EXPECT_FLOAT_EQ(gunCamera->fieldOfView, 60);
    EXPECT_EQ(sound->playCount(), 0);
}

TEST_F(AimScriptTest, APausedGameHoldsTheViewStill) {
    // Look input and aiming are both requested, so sway, glide, zoom and sound would each show if
    // one of them ignored the stopped clock.
    controls.look = {20, 10};
    input->setZoomToggle(true);
    tw->clock().setTimeScale(0);
    frames(30);
    expectNear(view().localPosition(), kHip);
    EXPECT_FLOAT_EQ(gunCamera->fieldOfView, 60);
    EXPECT_EQ(view().localRotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(sound->playCount(), 0);
}

TEST_F(AimScriptTest, TheViewSwaysBehindLookAndDragInput) {
    controls.look = {6, 0};
    controls.shootDrag = {4, 2};
    frames(1);
    const float smoothing = look->smoothing * kFrame;
    // Look and drag are added per axis: 6 + 4 across and 0 + 2 up.
    EXPECT_FLOAT_EQ(aim->mouseX, 10);
    EXPECT_FLOAT_EQ(aim->mouseY, 2);
    // lookAt starts at zero, so after one frame it holds just the smoothed share of the input.
    EXPECT_FLOAT_EQ(aim->lookAt.x, 10 * smoothing);
    EXPECT_FLOAT_EQ(aim->lookAt.y, 2 * smoothing);
    EXPECT_FLOAT_EQ(aim->aimSpeedF, 6.5f * 0.5f);
    // The vertical part is negated because a positive turn about the x axis tips the view down,
    // while an upward drag has to raise it.
    const Quat target = quatFromEuler({-aim->lookAt.y, aim->lookAt.x, 0});
    // The dot product of two unit quaternions is 1 when they are the same rotation, which spares
    // comparing four components.
    EXPECT_LT(glm::abs(glm::dot(aim->rotationSpeed, target) - 1), 1e-6f);
    EXPECT_GT(view().forward().x, 0) << "turned toward the look to the right";
    EXPECT_GT(view().forward().y, 0) << "and up with the drag";

    // Let go: the view settles back to straight ahead.
    controls = {};
    frames(400);
    EXPECT_NEAR(angleBetween(view().forward(), kForward), 0, 0.05f);
}

TEST_F(AimScriptTest, AimingSwaysAtHalfTheSpeed) {
    // Sets the rotation and lookAt back before each run, so the second does not start from the
    // sway left by the first.
    auto swayAfterFrames = [this](bool aiming) {
        view().setLocalRotation(Quat(1, 0, 0, 0));
        aim->lookAt = {0, 0};
        input->setZoomToggle(aiming);
        controls.look = {10, 0};
        frames(5);
        return angleBetween(view().forward(), kForward);
    };
    const float atHip = swayAfterFrames(false);
    const float aimed = swayAfterFrames(true);
    // The factor is 0.25 when aiming and 0.5 at the hip, so the speed drops from 3.25 to 1.625.
    EXPECT_FLOAT_EQ(aim->aimSpeedF, 6.5f * 0.25f);
    EXPECT_GT(aimed, 0);
    // The view eases toward a moving target, so half the speed does not give exactly half the
    // angle. Three quarters leaves room for that and still fails if aiming makes no difference.
    EXPECT_LT(aimed, atHip * 0.75f);
}

TEST(AimScriptWithoutKit, StillReturnsToTheHip) {
    TestWorld tw;
    tw->createScene("GameScene");
    GameObject& holder = tw->createObject("WeaponHolder");
    holder.transform().setLocalPosition({1, 0, 0});
    holder.transform().setLocalRotation(angleAxis(10, kUp));
    AimScript& aim = holder.addComponent<AimScript>(); // no input, no camera look, no gun camera
    tw.frames(1, kFrame);
    // No positions were assigned, so the hip is the script's default, with x at 0: one frame goes
    // from 1 to 0.765625.
    EXPECT_FLOAT_EQ(holder.transform().localPosition().x, 1 - 15 * kFrame);
    EXPECT_LT(angleBetween(holder.transform().forward(), kForward), 10) << "sways home to straight ahead";
    EXPECT_EQ(aim.lookAt, Vec2(0, 0));
}

// One prop with the conditions that decide its fate: distance to the player, whether a camera
// faces it, and whether there is a player at all.
struct PropCase {
    const char* name;
    float distance;
    bool cameraFacesIt;
    bool withPlayer;
    bool removed;
};

class DestroyObjectsTest : public ::testing::TestWithParam<PropCase> {};

TEST_P(DestroyObjectsTest, RemovesFarPropsThatNoCameraSees) {
    const PropCase& c = GetParam();
    TestWorld tw;
    tw->createScene("GameScene");
    GameObject& player = tw->createObject(c.withPlayer ? "Player" : "Visitor");
    if (c.withPlayer) player.tag = "Player";
    GameObject& eye = tw->createObject("Camera");
    eye.transform().setLocalPosition({0, 1, 0});
    if (!c.cameraFacesIt) eye.transform().setLocalEulerAngles({0, 180, 0});
    eye.addComponent<Camera>();
    GameObject& prop = tw->createObject("Crate");
    // The player stays at the origin, so the distance to it is exactly this z value.
    prop.transform().setPosition({0, 0, c.distance});
    GameObject& mesh = tw->createObject("Mesh", &prop.transform());
    // The renderer is on a child, so the script must look below its own object to find it.
    mesh.addComponent<MeshRenderer>().size = {0.5f, 0.5f, 0.5f};
    prop.addComponent<DestroyObjects>();
    tw.frames(2);
    EXPECT_EQ(tw->find("Crate") == nullptr, c.removed);
}

// The first case meets the conditions for removal, and each other case breaks one of them. At
// exactly 30 the prop stays, so the limit itself does not count as far.
INSTANTIATE_TEST_SUITE_P(, DestroyObjectsTest,
                         ::testing::Values(PropCase{"FarAndUnseen", 31, false, true, true},
                                           PropCase{"AtExactlyThirty", 30, false, true, false},
                                           PropCase{"FarButSeen", 31, true, true, false},
                                           PropCase{"NearAndUnseen", 5, false, true, false},
                                           PropCase{"NoPlayer", 31, false, false, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(DestroyObjectsWithoutRenderer, StaysAndSaysWhy) {
    TestWorld tw;
    tw->createScene("GameScene");
    tw->createObject("Player").tag = "Player";
    // Listening starts before the component is added, so an error logged as early as its creation
    // is caught too.
    LogCapture log;
    GameObject& prop = tw->createObject("Marker");
    // Far beyond the limit and with no camera in the scene, so only the absence of a renderer can
    // keep this object.
    prop.transform().setPosition({0, 0, 100});
    prop.addComponent<DestroyObjects>();
    tw.frames(2);
    EXPECT_NE(tw->find("Marker"), nullptr);
    EXPECT_TRUE(log.containsError("no renderer"));
}

} // namespace
} // namespace zf::test
