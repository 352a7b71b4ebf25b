// The reach of every explosive's blast: each zombie collider in reach costs its zombie the full
// damage, the player in reach loses the explosive's share, nothing out of reach is touched, and a
// hurt zombie keeps the explosion (its force and radius) for its death push.
#include "ExplosionYard.h"

#include "platform/core/Transform.h"
#include "support/CaseNames.h"
#include "weapons/ExplosiveBarrelScript.h"
#include "weapons/GasTankScript.h"
#include "weapons/GrenadeScript.h"
#include "weapons/ProjectileScript.h"
#include "zombies/DamageManager.h"

namespace zf::test {
namespace {

using test::PrintTo;

enum class Explosive { Barrel, GasTank, Grenade, Flashbang, SmokeGrenade, Rocket };

struct BlastReach {
    const char* what;
    Explosive explosive;
    int bodyColliders;
    float zombieDistance;
    float playerDistance;
    float zombieLoss; ///< the zombie's health lost
    float playerLoss; ///< the player's: the damage over the explosive's divisor
};

/// The push a hurt zombie keeps, by explosive.
struct Push {
    float force;
    float radius;
};
Push pushOf(Explosive e) {
    switch (e) {
    case Explosive::Barrel:
    case Explosive::GasTank: return {4000, 12.5f};
    case Explosive::Grenade:
    case Explosive::Flashbang:
    case Explosive::SmokeGrenade: return {350, 25};
    case Explosive::Rocket: return {250, 50};
    }
    return {0, 0};
}

class BlastReachTest : public ::testing::TestWithParam<BlastReach> {};

/// A barrel beside the zombie that blows up only 10 s after it is set off: still there to be
/// asked whether the blast reached it, and its own blast hurts no one during the test.
ExplosiveBarrelScript& watchingBarrel(ExplosionYard& yard, float distance) {
    ExplosiveBarrelScript& barrel = yard.barrel({0, 0, distance});
    barrel.minTime = barrel.maxTime = 10;
    return barrel;
}

TEST_P(BlastReachTest, EachZombieColliderInReachTakesTheFullDamageThePlayerItsShare) {
    const BlastReach& c = GetParam();
    ExplosionYard yard;
    // Rockets strike the floor 2 ahead; the others go off at the yard's centre.
    const float z0 = c.explosive == Explosive::Rocket ? 2.0f : 0.0f;
    YardZombie z = yard.zombie({c.zombieDistance, 0, z0}, c.bodyColliders);
    yard.placePlayer({-c.playerDistance, 0, z0});

    switch (c.explosive) {
    case Explosive::Barrel: {
        yard.barrel({0, 0, 0}).explode = true;
        yard.seconds(0.5);
        EXPECT_EQ(yard.activeCopies("Barrel"), 0) << "the barrel is gone";
        EXPECT_EQ(yard.activeCopies("Shell"), 1) << "a destroyed barrel from its pool";
        GameObject* blast = yard.firstActiveCopy("Blast");
        ASSERT_NE(blast, nullptr) << "an explosion from its pool";
        if (c.zombieLoss > 0) {
            EXPECT_LT(glm::distance(z.health->explosionPosition, blast->transform().position()), 1e-4f);
        }
        break;
    }
    case Explosive::GasTank: {
        // A tank with no thrust: it burns where it lies.
        GasTankScript& tank = yard.gasTank({0, 0, 0}, {90, 0, 0});
        tank.moveSpeed = 0;
        tank.maxRotationSpeed = 0;
        ExplosiveBarrelScript& barrel = watchingBarrel(yard, c.zombieDistance);
        yard.frames(8);
        tank.isHit = true;
        yard.seconds(3.1);
        EXPECT_EQ(barrel.explode, c.zombieLoss > 0) << "barrels in reach are set off";
        break;
    }
    case Explosive::Grenade:
    case Explosive::Flashbang:
    case Explosive::SmokeGrenade: {
        ExplosiveBarrelScript& barrel = watchingBarrel(yard, c.zombieDistance);
        yard.grenade({0, 0.2f, 0}, c.explosive == Explosive::Flashbang      ? "flashbang"
                                   : c.explosive == Explosive::SmokeGrenade ? "smoke"
                                                                            : "");
        yard.seconds(4.9);
        EXPECT_FLOAT_EQ(z.health->currentHP, z.health->maxHP) << "nothing before the fuse ends";
        yard.seconds(3);
        EXPECT_EQ(yard.activeCopies("Grenade"), 0);
        EXPECT_EQ(barrel.explode, c.zombieLoss > 0) << "barrels in reach are set off";
        EXPECT_EQ(yard.activeCopies("Concrete blast"), c.explosive == Explosive::SmokeGrenade ? 0 : 1)
            << "the floor is concrete; smoke leaves no ground effect";
        break;
    }
    case Explosive::Rocket:
        yard.rocket({0, 3, 0}, {0, 0, 2}); // into the floor
        yard.seconds(1);
        ASSERT_EQ(yard.activeCopies("Concrete blast"), 1);
        break;
    }

    EXPECT_FLOAT_EQ(z.health->maxHP - z.health->currentHP, c.zombieLoss);
    EXPECT_FLOAT_EQ(yard.playerLoss(), c.playerLoss);
    EXPECT_EQ(z.health->damageExplosion, c.zombieLoss > 0) << "the death push is the explosion's";
    if (c.zombieLoss > 0) {
        EXPECT_FLOAT_EQ(z.health->explosionForce, pushOf(c.explosive).force);
        EXPECT_FLOAT_EQ(z.health->explosionRadius, pushOf(c.explosive).radius);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Explosives, BlastReachTest,
    ::testing::Values(
        // Barrels: a quarter for the player, reach 12.5.
        BlastReach{"Barrel_OneCollider", Explosive::Barrel, 1, 5, 8, 100, 25},
        BlastReach{"Barrel_TwoColliders", Explosive::Barrel, 2, 5, 8, 200, 25},
        BlastReach{"Barrel_AtTheRim", Explosive::Barrel, 1, 11.5f, 11, 100, 25},
        BlastReach{"Barrel_OutOfReach", Explosive::Barrel, 1, 14, 15, 0, 0},
        // Gas tanks: like a barrel.
        BlastReach{"GasTank_InReach", Explosive::GasTank, 1, 6, 6, 100, 25},
        BlastReach{"GasTank_OutOfReach", Explosive::GasTank, 1, 14, 14, 0, 0},
        // Grenades: a fifth for the player, reach 25; a flashbang hurts alike, smoke harms nothing.
        BlastReach{"Grenade_Near", Explosive::Grenade, 1, 10, 10, 100, 20},
        BlastReach{"Grenade_TwoColliders", Explosive::Grenade, 2, 10, 10, 200, 20},
        BlastReach{"Grenade_AtTheRim", Explosive::Grenade, 1, 23, 23, 100, 20},
        BlastReach{"Grenade_OutOfReach", Explosive::Grenade, 1, 27, 27, 0, 0},
        BlastReach{"Flashbang_Near", Explosive::Flashbang, 1, 10, 10, 100, 20},
        BlastReach{"SmokeGrenade_Near", Explosive::SmokeGrenade, 1, 3, 3, 0, 0},
        // Rockets: a sixth for the player, reach 50.
        BlastReach{"Rocket_Near", Explosive::Rocket, 1, 8, 20, 100, 16},
        BlastReach{"Rocket_TwoColliders", Explosive::Rocket, 2, 8, 20, 200, 16},
        BlastReach{"Rocket_FarButInReach", Explosive::Rocket, 1, 45, 45, 100, 16},
        BlastReach{"Rocket_OutOfReach", Explosive::Rocket, 1, 55, 55, 0, 0}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.what); });

} // namespace
} // namespace zf::test
