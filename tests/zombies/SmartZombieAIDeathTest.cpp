// Dead zombies and zombies built from incomplete data.
#include <gtest/gtest.h>

#include "ZombieFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "zombies/DamageManager.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

using SmartZombieAIDeathTest = ZombieTest;

TEST_F(SmartZombieAIDeathTest, TheBodyFreezesFiveSecondsAfterDeathOncePerObject) {
    Zombie z = spawn(0, {0, 0, 0});
    frames(1);
    auto* boneCollider = z.bone->getComponent<BoxCollider>();
    auto* boneBody = z.bone->getComponent<Rigidbody>();
    z.health->ApplyDamage(1000);
    frames(1);
    ASSERT_TRUE(z.health->isDead);
    EXPECT_TRUE(boneCollider->enabled()) << "a ragdoll now";
    EXPECT_FALSE(boneBody->isKinematic);

    seconds(4.9);
    EXPECT_FALSE(z.ai->offColliderAfterDeath);
    EXPECT_TRUE(boneCollider->enabled());
    seconds(0.2);
    EXPECT_TRUE(z.ai->offColliderAfterDeath);
    EXPECT_FALSE(boneCollider->enabled());
    EXPECT_TRUE(boneBody->isKinematic);
    const float deathTime = z.ai->deathTime;

    // A new life from the spawn point, and a second death: this body is never frozen again.
    z.health->RestartZombie();
    frames(1);
    EXPECT_FALSE(boneCollider->enabled());
    z.health->ApplyDamage(1000);
    frames(1);
    seconds(6);
    EXPECT_TRUE(boneCollider->enabled());
    EXPECT_FALSE(boneBody->isKinematic);
    EXPECT_GE(z.ai->deathTime, deathTime) << "the count of death time carries over";
}

TEST_F(SmartZombieAIDeathTest, ADeadZombieDoesNothingButSilenceItsGeiger) {
    Zombie z = heldChaser(10, 7);
    seconds(2.1);
    ASSERT_TRUE(z.geiger->isPlaying());
    const float hp = playerHealth->currentHP;
    z.health->ApplyDamage(1000);
    frames(1);
    const int32_t state = z.ai->state;
    const int moans = z.voice->playCount();
    z.ai->timeSound = 0;
    seconds(3);
    EXPECT_FALSE(z.geiger->isPlaying());
    EXPECT_FLOAT_EQ(playerHealth->currentHP, hp) << "no more radiation";
    EXPECT_EQ(z.ai->state, state);
    EXPECT_EQ(z.voice->playCount(), moans) << "no moans from the dead";
}

TEST_F(SmartZombieAIDeathTest, IncompleteZombiesLogOnceAndKeepGoing) {
    LogCapture log;
    ZombieSetup setup;
    setup.kind = 12;
    setup.withSounds = false;
    setup.withExtraSources = false;
    setup.withDirt = false;
    Zombie z = spawn(setup);
    frames(1);
    EXPECT_EQ(z.ai->newDirtObject, nullptr);
    placePlayer(z.root->transform().position() + Vec3(0, 0, 8));
    z.ai->isHumanTarget = true;
    z.ai->timeSound = 0;
    seconds(8);
    for (int i = 0; i < 3; ++i) {
        z.ai->ZombieHit();
        z.ai->FootstepSound();
        z.ai->CatchUpDirt();
        z.ai->StartThrow();
        frames(1);
        z.ai->EndThrow();
    }
    EXPECT_FALSE(z.ai->isThrowing);
    EXPECT_EQ(z.voice->playCount(), 0);
    EXPECT_LT(playerHealth->currentHP, 100) << "its blows still land";
    int dirtErrors = 0, attackErrors = 0;
    for (const auto& line : log.errors()) {
        dirtErrors += line.find("dirtObject") != std::string::npos;
        attackErrors += line.find("attackSound") != std::string::npos;
    }
    EXPECT_EQ(dirtErrors, 1);
    EXPECT_EQ(attackErrors, 1);
    EXPECT_TRUE(log.containsError("moanSound"));
}

TEST_F(SmartZombieAIDeathTest, WithoutAPlayerZombiesOnlyWander) {
    tw->destroy(*player);
    frames(1);
    LogCapture log;
    Zombie z = spawn(0, {0, 0, 0});
    frames(1);
    EXPECT_TRUE(log.containsError("Player"));
    z.ai->isHumanTarget = true;
    seconds(1);
    EXPECT_FALSE(z.ai->isHumanTarget);
    z.ai->ZombieHit();
    z.ai->EndThrow();
    frames(1);
    EXPECT_EQ(z.voice->lastPlayed(), "attack");
}

} // namespace
} // namespace zf::test
