// Explosive barrels: the blast's damage to zombies (per body collider) and the player, the
// death push it leaves, setting off once, chains, dead zombies, the menu's zombies.
#include "ExplosionYard.h"

#include "platform/core/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "ui/MenuDamageManager.h"
#include "weapons/ExplosiveBarrelScript.h"
#include "zombies/DamageManager.h"
#include "zombies/RagdollZombie.h"

namespace zf::test {
namespace {

// A single explosion takes 100 health from a zombie at this distance, so a loss of exactly 100
// shows that the second flag did not cause a second blast.
TEST(ExplosiveBarrel, SetOffAgainWhileWaitingExplodesOnce) {
    ExplosionYard yard;
    YardZombie z = yard.zombie({4, 0, 0});
    ExplosiveBarrelScript& barrel = yard.barrel({0, 0, 0});
    barrel.explode = true; // an explosion nearby
    // One frame lets the barrel see its flag and begin its delay. The assert after it makes sure
    // the second flag really arrives during the wait.
    yard.frames(1);
    ASSERT_TRUE(barrel.routineStarted);
    barrel.explode = true; // and a shot before it goes off
    // Four times the longest delay of 0.25 s, so a second explosion would have had time to show in
    // the counts below.
    yard.seconds(1);
    EXPECT_FLOAT_EQ(z.health->maxHP - z.health->currentHP, 100);
    EXPECT_EQ(yard.activeCopies("Blast"), 1);
    EXPECT_EQ(yard.activeCopies("Shell"), 1);
}

TEST(ExplosiveBarrel, WaitsUntilItIsSetOff) {
    ExplosionYard yard;
    YardZombie z = yard.zombie({4, 0, 0});
    ExplosiveBarrelScript& barrel = yard.barrel({0, 0, 0});
    // Eight times the longest delay, so a barrel that set itself off would have exploded by now.
    yard.seconds(2);
    EXPECT_FALSE(barrel.routineStarted);
    // The delay is already drawn although nothing set the barrel off, which is why its range can
    // be checked here.
    EXPECT_GE(barrel.randomTime, 0.05f);
    EXPECT_LE(barrel.randomTime, 0.25f);
    EXPECT_FLOAT_EQ(z.health->currentHP, z.health->maxHP);
    EXPECT_EQ(yard.activeCopies("Blast"), 0);
}

/// Seconds of game time until no barrel named "Barrel" is left near x (or -1 after 2 s).
double timeUntilGone(ExplosionYard& yard, int barrelsLeft, float frame) {
    // The result is the clock's reading at that moment, not the time since the call, so two
    // results can be subtracted to get the gap between explosions. The -1 after a time-out fails
    // the callers' check for a value above 0.
    const double start = yard.tw->clock().time();
    while (yard.tw->clock().time() - start < 2) {
        // Looked at before a frame is stepped, so a condition that already holds returns the
        // present time.
        if (yard.activeCopies("Barrel") <= barrelsLeft) return yard.tw->clock().time();
        yard.tw.frames(1, frame);
    }
    return -1;
}

TEST(ExplosiveBarrel, ABarrelTenAwayChainsAfterItsShortDelay) {
    // Frames of about 2 ms keep the measuring error small beside the shortest delay of 0.05 s.
    constexpr float kFine = 1.0f / 512;
    // The delay is random, so several seeds are tried, each in a fresh yard.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        ExplosionYard yard(seed);
        yard.barrel({0, 0, 0}).explode = true;
        yard.barrel({10, 0, 0});
        // First waits until one of the two barrels is left, then until none is; the calls must
        // stay in this order.
        const double first = timeUntilGone(yard, 1, kFine);
        const double second = timeUntilGone(yard, 0, kFine);
        ASSERT_GT(first, 0) << "seed " << seed;
        ASSERT_GT(second, 0) << "seed " << seed << ": the second barrel never went off";
        // The blast raises its flag; it sees it in its next frame and waits 0.05 to 0.25 s.
        EXPECT_GE(second - first, 0.05 - 1e-6) << "seed " << seed;
        // Three frames of slack for noticing the flag and for the steps of the clock: 0.25 + 3/512
        // is about 0.256 s.
        EXPECT_LE(second - first, 0.25 + 3 * kFine) << "seed " << seed;
        EXPECT_EQ(yard.activeCopies("Blast"), 2);
    }
}

TEST(ExplosiveBarrel, ADeadZombieInReachIsPushedNotHurtAgain) {
    ExplosionYard yard;
    YardZombie z = yard.zombie({4, 0, 0});
    // Killed by plain damage first, so the explosion fields checked at the end can only have been
    // set by the barrel.
    z.health->ApplyDamage(5000);
    yard.frames(1);
    ASSERT_TRUE(z.health->isDead);
    z.ragdoll->capsuleCollider->setEnabled(true); // the body capsule: what the push switches off
    yard.barrel({0, 0, 0}).explode = true;
    yard.seconds(0.5);
    EXPECT_FALSE(z.ragdoll->capsuleCollider->enabled()) << "pushed as a ragdoll";
    EXPECT_FALSE(z.health->damageExplosion) << "no damage and no new death push";
    EXPECT_FLOAT_EQ(z.health->explosionForce, 0);
}

TEST(ExplosiveBarrel, InTheMenuItHurtsTheDioramaZombies) {
    ExplosionYard yard;
    GameObject& diorama = yard.tw->createObject("MenuZombie");
    diorama.tag = "Enemy";
    diorama.transform().setPosition({3, 0, 0});
    auto& shape = diorama.addComponent<CapsuleCollider>();
    shape.center = {0, 1, 0};
    auto& menuHealth = diorama.addComponent<MenuDamageManager>();
    // The same distance as the menu zombie but on the other side, so being out of reach cannot
    // explain why it stays unhurt.
    YardZombie game = yard.zombie({-3, 0, 0});
    ExplosiveBarrelScript& barrel = yard.barrel({0, 0, 0});
    barrel.menu = true;
    barrel.explode = true;
    yard.seconds(0.5);
    EXPECT_EQ(menuHealth.HP, 0);
    EXPECT_TRUE(menuHealth.damageExplosion);
    EXPECT_FLOAT_EQ(menuHealth.explosionForce, 4000);
    EXPECT_FLOAT_EQ(menuHealth.explosionRadius, 12.5f);
    EXPECT_FLOAT_EQ(game.health->currentHP, game.health->maxHP) << "menu barrels know only menu zombies";
}

TEST(ExplosiveBarrel, WithoutPoolsItStillExplodesAndSaysSoOnce) {
    ExplosionYard yard;
    YardZombie z = yard.zombie({4, 0, 0});
    ExplosiveBarrelScript& barrel = yard.barrel({0, 0, 0});
    barrel.explosionPool = "NoSuchPool";
    barrel.destroyedBarrelPool = "NoSuchPool";
    barrel.explode = true;
    yard.seconds(0.5);
    // The damage does not depend on the effects: it is the same 100 as with working pools.
    EXPECT_FLOAT_EQ(z.health->maxHP - z.health->currentHP, 100);
    EXPECT_EQ(yard.activeCopies("Blast") + yard.activeCopies("Shell"), 0);
    int lines = 0;
    // Each match adds 1 to the count. Both pool names are wrong, yet one line in all is expected.
    for (const std::string& e : yard.log.errors()) lines += e.find("NoSuchPool") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

} // namespace
} // namespace zf::test
