// The game's own zombie as a target: its head and body colliders, its death as a ragdoll, and
// shots at the fallen body.
#include "WeaponFixture.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "zombies/DamageManager.h"
#include "zombies/RagdollZombie.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

class ZombieTargetTest : public WeaponTest {
public:
    /// A walker from the game's template, standing still 6 units ahead.
    GameObject& addWalker() {
        GameObject* pattern = tw->findTemplate("Zombie");
        EXPECT_NE(pattern, nullptr);
        GameObject& z = tw->instantiate(*pattern, {0, 0, 6}, angleAxis(180, kUp));
        frames(2);
        if (auto* ai = z.getComponent<SmartZombieAI>()) ai->setEnabled(false);
        tw->system<PhysicsWorld>().syncTransforms();
        return z;
    }
};

TEST_F(ZombieTargetTest, HeadShotsCountTripleAndTheKillLaysItDown) {
    GameObject& zombie = addWalker();
    DamageManager& health = *zombie.getComponent<DamageManager>();
    const float full = health.currentHP;
    ASSERT_GT(full, 0);
    GameObject* head = RagdollZombie::FindDeep(zombie, "Head");
    ASSERT_NE(head, nullptr);
    // The crown: lower down, the body capsule still wraps the head.
    const float crown = head->transform().position().y + 0.22f;
    ArmControllerScript& rifle = addWeapon(
        [](ArmControllerScript& a) {
            a.damage = 10;
            a.ShootSettings.accuracyNorm = 1; // no spread: the crown is a small mark
        },
        crown);
    rifle.Shoot();
    EXPECT_FLOAT_EQ(health.currentHP, full - 30);

    rifle.damage = static_cast<int32_t>(full);
    rifle.Shoot();
    frames(1);
    EXPECT_TRUE(health.isDead);
    EXPECT_TRUE(zombie.getComponent<RagdollZombie>()->isRagdolled);
    EXPECT_GT(health.damageForce.z, 0) << "the killing push points along the shot";
}

} // namespace
} // namespace zf::test
