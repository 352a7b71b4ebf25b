#pragma once
// A small yard for the zombie suites, made in code: a floor with a navigation mesh, the player
// (health, a body the zombies' rays hit, the main camera), the HUD pieces the zombies use, and
// zombies built like the game's template.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "support/TestWorld.h"

namespace zf {
class Animator;
class AnimatorController;
class AudioSource;
class DamageIndicator;
class DamageManager;
class GameObject;
class NavAgent;
class OpacityGroup;
class RagdollZombie;
class SmartZombieAI;
} // namespace zf

namespace zf::test {

/// One zombie of the yard and the parts tests look at.
struct Zombie {
    GameObject* root = nullptr;
    SmartZombieAI* ai = nullptr;
    Animator* anim = nullptr;
    NavAgent* agent = nullptr;
    DamageManager* health = nullptr;
    RagdollZombie* ragdoll = nullptr;
    AudioSource* voice = nullptr;   ///< the main source: moans, attacks, laughs, dirt hits
    AudioSource* geiger = nullptr;
    AudioSource* feet = nullptr;
    GameObject* bone = nullptr;     ///< one limb bone of the ragdoll
    GameObject* rightHand = nullptr;
};

struct ZombieSpec {
    int32_t kind = 0;
    Vec3 position{0, 0, 0};
    float yaw = 0;                  ///< degrees about the vertical; 0 faces +z
    bool withSounds = true;         ///< one clip in every list ("moan", "attack", "geiger0".."geiger2", ...)
    bool withExtraSources = true;   ///< the Geiger (looping) and footstep sources
    bool withDirt = true;           ///< the dirt clod template and the right hand
};

class ZombieTest : public ::testing::Test {
protected:
    ZombieTest();
    ~ZombieTest() override;

    /// A zombie like the game's template; its creation step runs at once, its start with the next frame.
    Zombie spawn(const ZombieSpec& spec);
    Zombie spawn(int32_t kind, const Vec3& position, float yaw = 0) { return spawn(ZombieSpec{kind, position, yaw}); }
    /// A started zombie held in place (as at a barricade) while it goes for the player, who stands
    /// distance ahead of it: the distance stays what the test says.
    Zombie heldChaser(int32_t kind, float distance, float yaw = 0);
    /// A solid box (a wall, a plank) with its centre and full size.
    GameObject& box(const std::string& name, const std::string& tag, const Vec3& centre, const Vec3& size,
                    int layer = 0);
    void placePlayer(const Vec3& position);
    /// Kills the player and lets its death take effect.
    void killPlayer();
    /// Frames of 1/50 s: one physics step per frame.
    void frames(int count) { tw.frames(count, kFrame); }
    void seconds(double s) { tw.seconds(s, kFrame); }
    /// The zombie's ray start for its attack and throw casts.
    static Vec3 eyes(const Zombie& z);

    static constexpr float kFrame = 0.02f;

    TestWorld tw;
    GameObject* player = nullptr;
    DamageManager* playerHealth = nullptr;
    DamageIndicator* indicator = nullptr;
    OpacityGroup* dirtScreen = nullptr;
    GameObject* dirtTemplate = nullptr;
    std::shared_ptr<AnimatorController> controller;
};

/// The zombie animator used by the suites: "Zombie_Idle", "Zombie_Move" (footsteps), "Zombie_Attack"
/// (a blow at 0.5 s of each 1 s loop), "Zombie_Eat", "Zombie_Crawl" and "Zombie_Throw" (the dirt
/// picked up at 0.3 s, let go at 0.5 s, the throw over at 0.9 s), with the game's parameters.
std::shared_ptr<AnimatorController> zombieController();

} // namespace zf::test
