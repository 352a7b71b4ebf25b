#pragma once
// A small firing range built in code: a concrete floor, the player's input and movement
// controller, weapon objects with their catalogue record, arms animator and sounds, and
// zombie targets with a body, a head and a health component.
#include <functional>
#include <memory>
#include "platform/animation/AnimatorController.h"
#include <string>

#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/input/PlayerInput.h"
#include "platform/input/InputState.h"
#include "support/TestWorld.h"
#include "weapons/ArmControllerScript.h"

namespace zf {
class AudioSource;
class DamageManager;
class FirstPersonController;
class ItemData;
class RagdollZombie;
}

namespace zf::test {

/// Lengths of the arms' states in the test controller (seconds of animation).
struct ArmTimings {
    static constexpr float fire = 1.0f / 32;
    static constexpr float reload = 0.5f;
    static constexpr float reloadEvent = 0.375f; ///< ReloadFinish: the bullets are in
    static constexpr float attack = 0.25f;
    static constexpr float attackEvent = 0.125f; ///< MeleeHit: the moment of contact
    static constexpr float throwing = 0.5f;
    static constexpr float shootClip = 0.25f;    ///< length of every shot and swing sound
};

/// A zombie standing on the floor: root "Zombie" (tag Enemy, kinematic body, body capsule up to
/// 1.4), child "Head" (tag EnemyHead, capsule around 1.5), a DamageManager and a RagdollZombie.
struct Zombie {
    GameObject* root = nullptr;
    DamageManager* health = nullptr;
    RagdollZombie* ragdoll = nullptr;
};

class WeaponTest : public ::testing::Test {
public:
    static constexpr float kFrame = 1.0f / 64;   // binary fractions keep the game time exact
    static constexpr float kEyeHeight = 1.5f;    // weapon height for head shots
    static constexpr float kChestHeight = 0.8f;  // weapon height for body shots
    static constexpr int32_t kItemId = 12;

    WeaponTest();
    ~WeaponTest() override;

    /// A weapon at (0, height, 0) facing +z with a 30-round magazine; configure runs before its
    /// creation step. Its ItemData has id 12, maxUnit 5, maxUnitStart 2.
    ArmControllerScript& addWeapon(const std::function<void(ArmControllerScript&)>& configure = {},
                                   float height = kEyeHeight);
    Zombie addZombie(float distance, float hp = 1000);
    /// A box target (2 x 2 x 0.5) straight ahead; dynamic ones rest on the floor.
    GameObject& addBox(const std::string& name, const std::string& tag, float distance, bool dynamic = false);
    /// A template in the template scene; copies keep its name.
    GameObject& addTemplate(const std::string& name);
    /// Live copies of a template (by name) in the scene.
    int copiesOf(const std::string& name);

    ItemData& itemOf(ArmControllerScript& arm);
    Animator& animOf(ArmControllerScript& arm);
    AudioSource& mainSound(ArmControllerScript& arm);
    AudioSource& reloadSound(ArmControllerScript& arm);

    void frames(int count) { tw.frames(count, kFrame); }
    /// Frames until the weapon's Draw state is over and time has passed the fire-rate gate.
    void settle() { frames(32); }
    /// Holds the shoot control for count frames and returns how many rounds left the magazine.
    int holdFire(ArmControllerScript& arm, int count);
    /// Presses and lets go of the reload control (the release is seen one frame later).
    void pressReload();

    LogCapture log;
    TestWorld tw;
    InputState input;
    PlayerInput* playerInput = nullptr;
    FirstPersonController* mover = nullptr;
    std::shared_ptr<AnimatorController> arms;
};

} // namespace zf::test
