// The player template of the scene files loads without errors and plays: a copy of it walks,
// looks, bobs and steps on a floor.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/services/SceneFile.h"
#include "PlayerRig.h"

namespace zf::test {
namespace {

TEST(PlayerTemplateTest, LoadsAndPlays) {
    TestWorld tw;
    LogCapture log;
    // The count is shared by the whole process, so errors from earlier tests must be cleared
    // before the template is looked up.
    SceneFile::resetErrorCount();
    GameObject* pattern = tw->findTemplate("Player");
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());

    GameObject& floor = tw->createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    // One unit thick and centred at -0.5, which puts the top at y = 0. The copy below is placed at
    // y = 1 with no rotation.
    floor.addComponent<BoxCollider>().size = {100, 1, 100};
    GameObject& player = tw->instantiate(*pattern, {0, 1, 0}, Quat(1, 0, 0, 0));

    EXPECT_EQ(player.tag, "Player");
    EXPECT_EQ(player.layer, 12);
    auto* controller = player.getComponent<FirstPersonController>();
    auto* input = player.getComponent<PlayerInput>();
    auto* audio = player.getComponent<AudioSource>();
    auto* footsteps = player.getComponent<Footsteps>();
    ASSERT_NE(player.getComponent<CharacterController>(), nullptr);
    ASSERT_TRUE(controller && input && audio && footsteps);
    // The reference has to be redirected when the template is copied. Pointing at the pattern's
    // source, the steps would never show in the play count checked below.
    EXPECT_EQ(footsteps->audioSource, audio) << "the copy's own source";
    ASSERT_FALSE(footsteps->settings.clips.empty());

    Transform* cameraPlace = player.transform().find("MainCamera");
    ASSERT_NE(cameraPlace, nullptr);
    GameObject& camera = cameraPlace->gameObject();
    EXPECT_EQ(camera.tag, "MainCamera");
    EXPECT_EQ(Camera::main(tw.world()), camera.getComponent<Camera>());
    auto* look = camera.getComponent<CameraLook>();
    auto* bob = camera.getComponent<HeadBob>();
    ASSERT_TRUE(look && bob);

    InputState controls;
    // Captured by reference, so changes made to the controls below reach the player from the next
    // frame on.
    input->setSource([&controls] { return controls; });
    tw.frames(20);
    ASSERT_TRUE(controller->isGrounded());
    const Vec3 from = player.transform().position();
    controls.move = {0, 1};
    // Half a degree upwards per frame comes to 30 over the 60 frames, which leaves the check for
    // more than 20 some room.
    controls.look = {0, 0.5f};
    float biggestBob = 0;
    for (int i = 0; i < 60; ++i) {
        tw.frames(1);
        // The largest offset is kept because the sway passes through zero and the last frame might
        // catch it there.
        biggestBob = std::max(biggestBob, glm::length(bob->offset()));
    }
    // Sixty frames are one second, so the distance equals the walk speed.
    EXPECT_NEAR(levelDistance(player.transform().position(), from), controller->walkSpeed, 0.1f);
    EXPECT_GT(biggestBob, bob->settings.amplitude / 2);
    EXPECT_GE(audio->playCount(), 1);
    EXPECT_NE(std::find(footsteps->settings.clips.begin(), footsteps->settings.clips.end(), audio->lastPlayed()),
              footsteps->settings.clips.end());
    EXPECT_GT(look->pitch(), 20);
}

} // namespace
} // namespace zf::test
