/*
 * Builds a playable player on a flat floor from code, so a suite needs no scene file. The camera
 * hangs under the player and therefore turns with the body, and the input reads the public
 * controls anew whenever it asks its source.
 */
#include "PlayerRig.h"

#include "platform/physics/BoxCollider.h"

namespace zf::test {

PlayerRig::PlayerRig(TestWorld& tw) : tw_(tw) {
    addWall({0, -0.5f, 0}, {200, 1, 200});

    player = &tw->createObject("Player");
    player->tag = "Player";
    player->layer = 12;
    player->transform().setPosition({0, kStandingY + 0.05f, 0});
    character = &player->addComponent<CharacterController>();
    input = &player->addComponent<PlayerInput>();
    // The lambda holds the rig's address, so the rig must not be moved or destroyed while the
    // world still runs frames.
    input->setSource([this] { return controls; });
    audio = &player->addComponent<AudioSource>();
    controller = &player->addComponent<FirstPersonController>();
    footsteps = &player->addComponent<Footsteps>();
    footsteps->settings.clips = {"StepA", "StepB", "StepC"};
    footsteps->settings.landingClip = "Land";

    camera = &tw->createObject("MainCamera", &player->transform());
    camera->tag = "MainCamera";
    camera->transform().setLocalPosition({0, kEyeHeight, 0});
    look = &camera->addComponent<CameraLook>();
    bob = &camera->addComponent<HeadBob>();
}

void PlayerRig::addWall(const Vec3& position, const Vec3& size) {
    GameObject& wall = tw_->createObject("Wall");
    wall.transform().setPosition(position);
    wall.addComponent<BoxCollider>().size = size;
}

void PlayerRig::settle() {
    // Clears whatever a test has set, so controls belong after this call.
    controls = {};
    tw_.frames(20);
}

float levelDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

} // namespace zf::test
