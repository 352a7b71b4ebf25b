#pragma once
// A yard for the explosives suites, built in code: a concrete floor, the player (health and a
// body capsule), zombies with body colliders tagged "Enemy", the object pools of explosion
// effects and destroyed props, and the effect templates the rockets and grenades choose from.
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "support/TestWorld.h"

namespace zf {
class AudioSource;
class DamageManager;
class ExplosiveBarrelScript;
class FlashbangEffectScript;
class GasTankScript;
class GameObject;
class GrenadeScript;
class ProjectileScript;
class RagdollZombie;
} // namespace zf

namespace zf::test {

struct YardZombie {
    GameObject* root = nullptr;
    DamageManager* health = nullptr;
    RagdollZombie* ragdoll = nullptr;
};

class ExplosionYard {
public:
    static constexpr float kFrame = 1.0f / 64; // binary fractions keep the game time exact
    static constexpr float kZombieHP = 1000;
    static constexpr float kPlayerHP = 100;

    explicit ExplosionYard(uint32_t seed = 1);

    /// A zombie standing at position: its root capsule and bodyColliders - 1 more body boxes, all
    /// tagged "Enemy", on one kinematic body.
    YardZombie zombie(const Vec3& position, int bodyColliders = 1);
    /// Places the player (standing on the floor) at position.
    void placePlayer(const Vec3& position);
    ExplosiveBarrelScript& barrel(const Vec3& position);
    GasTankScript& gasTank(const Vec3& position, const Vec3& eulerDegrees = {0, 0, 0});
    /// A rocket copied from a template made like the game's, flying from position toward target.
    ProjectileScript& rocket(const Vec3& position, const Vec3& target);
    /// How a test grenade arrives: held where it is put (kinematic), dropped there, or thrown.
    enum class Arrival { Held, Dropped, Thrown };
    /// A grenade copied from a template made like the game's; kind: "", "smoke", "flashbang".
    GrenadeScript& grenade(const Vec3& position, const std::string& kind = "", Arrival arrival = Arrival::Held);
    /// A fixed box with a tag, by its centre and full size.
    GameObject& box(const std::string& tag, const Vec3& centre, const Vec3& size);
    /// The player's blinding, with its camera blur, reverb zone, white image and ringing sound.
    FlashbangEffectScript& blinding();

    /// Live, switched-on objects of that name (template and pool copies keep their name).
    int activeCopies(const std::string& name);
    GameObject* firstActiveCopy(const std::string& name);
    void frames(int count) { tw.frames(count, kFrame); }
    void seconds(double s) { tw.seconds(s, kFrame); }
    float playerLoss() const;

    LogCapture log;
    TestWorld tw;
    GameObject* player = nullptr;
    DamageManager* playerHealth = nullptr;

private:
    GameObject& effectTemplate(const std::string& name);
};

} // namespace zf::test
