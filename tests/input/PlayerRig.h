#pragma once
// The player made in code on a level floor, for the controller kit's suites: a character capsule
// with the movement controller, the input, a sound source and footsteps; a camera child with the
// camera look and the head bob. The controls are whatever `controls` holds in each frame.
#include "platform/audio/AudioSource.h"
#include "platform/input/CameraLook.h"
#include "platform/input/FirstPersonController.h"
#include "platform/input/Footsteps.h"
#include "platform/input/HeadBob.h"
#include "platform/input/PlayerInput.h"
#include "platform/physics/CharacterController.h"
#include "support/TestWorld.h"

namespace zf::test {

class PlayerRig {
public:
    static constexpr float kEyeHeight = 0.8f;   ///< camera above the capsule's centre
    static constexpr float kStandingY = 1.0f;   ///< capsule centre when it stands on the floor

    /// A 200 m square floor with its top at y = 0, and the player standing at the origin.
    explicit PlayerRig(TestWorld& tw);

    /// A fixed box (a wall), full size, centred at position.
    void addWall(const Vec3& position, const Vec3& size);
    /// Lets the capsule settle on the floor with the controls at rest.
    void settle();

    InputState controls;
    GameObject* player = nullptr;
    CharacterController* character = nullptr;
    FirstPersonController* controller = nullptr;
    PlayerInput* input = nullptr;
    AudioSource* audio = nullptr;
    Footsteps* footsteps = nullptr;
    GameObject* camera = nullptr;
    CameraLook* look = nullptr;
    HeadBob* bob = nullptr;

private:
    TestWorld& tw_;
};

/// Level distance between two points.
float levelDistance(const Vec3& a, const Vec3& b);

} // namespace zf::test
