// Zombies noticing, chasing and attacking the player, and eating once the player is dead.
#include <gtest/gtest.h>

#include "ZombieFixture.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/DamageIndicator.h"
#include "zombies/DamageManager.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

using SmartZombieAIChaseTest = ZombieTest;

// Takes zombies through a whole chase: noticing the player, walking or crawling up to him,
// attacking, losing him again, and eating once he is dead. The chosen gait is kept in
// stateAfterFind (1 or 2 on foot, 5 crawling) and copied to state, which turns to 4 for an attack,
// 6 for eating and 0 for standing. Tests of the whole path run frames until a state is reached;
// tests of a single decision set the fields and call Fire or ZombieHit directly. Where cases share
// a world, each one destroys its zombie and runs a frame before the next spawns.
TEST_F(SmartZombieAIChaseTest, NoticesThePlayerWithinItsFindRadius) {
    struct Case {
        float findRadius;
        float distance;
        bool notices;
    };
    // The radius itself still counts: at radius 10 a player at 10 is noticed, one at 10.01 is not.
    for (const Case c : {Case{10, 10, true}, Case{10, 10.01f, false}, Case{10, 3, true}, Case{4, 5, false}}) {
        SCOPED_TRACE(testing::Message() << "radius " << c.findRadius << " distance " << c.distance);
        // About 70 away from the spawn point, so the first frame cannot notice him before the
        // case's own distance is set.
        placePlayer({30, 0, -30});
        Zombie z = spawn(0, {-20, 0, 20});
        z.ai->findRadius = c.findRadius;
        frames(1);
        z.ai->timethink = 100000; // stands where it is
        // Read after the first frame, because the cases differ by a hundredth and the distance
        // must be measured from where the zombie really stands.
        const Vec3 at = z.root->transform().position();
        placePlayer(at + Vec3(c.distance, 0, 0));
        frames(1);
        EXPECT_EQ(z.ai->isHumanTarget, c.notices);
        tw->destroy(*z.root);
        frames(1);
    }
}

TEST_F(SmartZombieAIChaseTest, WalksUpToThePlayerAttacksAndHits) {
    placePlayer({0, 0, 6});
    Zombie z = spawn(0, {0, 0, 0});
    frames(1);
    z.ai->isHumanTarget = true;
    frames(1);
    // Either walking gait may be chosen, so both are accepted.
    EXPECT_TRUE(z.ai->stateAfterFind == 1 || z.ai->stateAfterFind == 2) << z.ai->stateAfterFind;
    EXPECT_EQ(z.ai->state, z.ai->stateAfterFind);

    double waited = 0;
    while (z.ai->state != 4 && waited < 15) {
        frames(1);
        waited += kFrame;
    }
    ASSERT_EQ(z.ai->state, 4) << "in reach within 15 s";
    frames(1);
    EXPECT_LE(glm::distance(z.root->transform().position(), player->transform().position()), 2.05f);
    EXPECT_FLOAT_EQ(z.ai->distanceDelta, 1.2f);
    EXPECT_FLOAT_EQ(z.ai->remainingDistance, 2.4f);
    EXPECT_TRUE(z.agent->isStopped());
    // The attack has begun but does no harm yet; the damage belongs to a later point of the
    // animation.
    EXPECT_FLOAT_EQ(playerHealth->currentHP, 100);

    // A loop lasts 1 / tempAnimationSpeed and the blow falls at 0.5 of it. Waiting 0.6 of a loop
    // passes the first blow but not the second at 1.5; the further 1.0 below leads to 1.6, past
    // the second alone. So health goes 100, 95, 90.
    seconds(0.6 / z.ai->tempAnimationSpeed); // the blow comes half way through the attack
    EXPECT_TRUE(z.ai->isAttack);
    EXPECT_FLOAT_EQ(playerHealth->currentHP, 95);
    EXPECT_EQ(z.voice->lastPlayed(), "attack");
    ASSERT_EQ(indicator->markers().size(), 1u);
    EXPECT_NEAR(indicator->markers()[0].angle, 180, 1) << "the player faces away from the zombie";
    // One blow per loop of the attack, which plays at this life's pace.
    seconds(1.0 / z.ai->tempAnimationSpeed);
    EXPECT_FLOAT_EQ(playerHealth->currentHP, 90) << "it keeps hitting while in reach";
}

TEST_F(SmartZombieAIChaseTest, TheAttackRayReachesTwiceTheReach) {
    struct Case {
        float distanceDelta;
        float playerAt; // distance of the player's front from the zombie's eyes
        bool attacks;
    };
    // The reach is twice distanceDelta and the ray twice that again, four times the delta in all.
    // A delta of 1 gives 4, between 3.9 and 4.1; a delta of 1.2 gives 4.8, between 4.7 and 4.9.
    for (const Case c : {Case{1, 3.9f, true}, Case{1, 4.1f, false}, Case{1.2f, 4.7f, true}, Case{1.2f, 4.9f, false}}) {
        SCOPED_TRACE(testing::Message() << "delta " << c.distanceDelta << " at " << c.playerAt);
        Zombie z = spawn(0, {0, 0, -10});
        frames(1);
        const Vec3 eye = eyes(z);
        // The box is 0.1 thick, so moving its centre back by 0.05 puts the near face exactly at
        // playerAt.
        GameObject& front = box("PlayerFront", "Player", eye + Vec3(0, 0, c.playerAt + 0.05f), {1, 1, 0.1f});
        tw->system<PhysicsWorld>().syncTransforms();
        z.ai->distanceDelta = c.distanceDelta;
        z.ai->state = 0;
        z.ai->Fire();
        EXPECT_EQ(z.ai->state == 4, c.attacks);
        if (c.attacks) {
            // An attack sets its own reach, whatever the delta was before: the cases that began
            // with 1 end with 1.2 as well.
            EXPECT_FLOAT_EQ(z.ai->distanceDelta, 1.2f);
            EXPECT_FLOAT_EQ(z.ai->remainingDistance, 2.4f);
            EXPECT_FALSE(z.ai->isDoorHit);
        }
        tw->destroy(front);
        tw->destroy(*z.root);
        frames(1);
    }
}

TEST_F(SmartZombieAIChaseTest, OnlyThePlayerIsAttacked) {
    Zombie z = spawn(0, {0, 0, -10});
    frames(1);
    box("Crate", "Wood", eyes(z) + Vec3(0, 0, 1.5f), {1, 1, 0.2f});
    box("PlayerBehindCrate", "Player", eyes(z) + Vec3(0, 0, 3), {1, 1, 0.2f});
    tw->system<PhysicsWorld>().syncTransforms();
    // Both fields start at 2, so the zeros below can only come from Fire.
    z.ai->stateAfterFind = 2;
    z.ai->state = 2;
    z.ai->Fire();
    EXPECT_EQ(z.ai->state, 0) << "something else in the way: the chase is chosen anew";
    EXPECT_EQ(z.ai->stateAfterFind, 0);
}

TEST_F(SmartZombieAIChaseTest, EatsOnceThePlayerIsDead) {
    placePlayer({0, 0, 1.8f});
    Zombie z = spawn(0, {0, 0, 0});
    frames(1);
    // Killed before the chase starts, so the zombie goes straight to eating without a blow first.
    killPlayer();
    z.ai->isHumanTarget = true;
    frames(2);
    EXPECT_EQ(z.ai->state, 6);
    // Eating has a wider reach than attacking, 2 and 4 against 1.2 and 2.4.
    EXPECT_FLOAT_EQ(z.ai->distanceDelta, 2);
    EXPECT_FLOAT_EQ(z.ai->remainingDistance, 4);

    const int sounds = z.voice->playCount();
    seconds(3);
    EXPECT_EQ(z.ai->state, 6) << "it keeps eating";
    EXPECT_TRUE(z.ai->isEating);
    EXPECT_EQ(z.anim->currentStateName(), "Zombie_Eat");
    EXPECT_FLOAT_EQ(z.ai->distanceDelta, 2);
    // Called by hand as the attack animation would, to show that the blow itself checks whether
    // the player lives.
    z.ai->ZombieHit();
    EXPECT_EQ(z.voice->playCount(), sounds) << "no blows on a dead player";
    EXPECT_TRUE(indicator->markers().empty());
}

TEST_F(SmartZombieAIChaseTest, ABlowHurtsThePlayerAndMarksTheAttacker) {
    Zombie z = spawn(0, {4, 0, 0});
    frames(1);
    z.ai->ZombieHit();
    EXPECT_FLOAT_EQ(playerHealth->currentHP, 95);
    EXPECT_EQ(z.voice->lastPlayed(), "attack");
    ASSERT_EQ(indicator->markers().size(), 1u);
    EXPECT_EQ(indicator->markers()[0].source, z.root);
}

TEST_F(SmartZombieAIChaseTest, TheCrawlerCrawlsSlowlyUpToThePlayerAndAttacks) {
    placePlayer({0, 0, 8});
    Zombie z = spawn(3, {0, 0, 0});
    frames(1);
    z.ai->isHumanTarget = true;
    seconds(1);
    EXPECT_EQ(z.ai->stateAfterFind, 5);
    EXPECT_EQ(z.ai->state, 5);
    EXPECT_FALSE(z.agent->isStopped());
    EXPECT_EQ(z.anim->currentStateName(), "Zombie_Crawl");
    EXPECT_FLOAT_EQ(z.anim->GetFloat("Speed"), 2);
    // "Speed" 2 - 0.5 + its playback rate (0.9 to 1.3) - 1.
    EXPECT_GE(z.agent->speed, 1.4f - 1e-4f);
    // At the slowest playback 2 - 0.5 + 0.9 - 1 gives 1.4, at the fastest 1.3 gives 1.8. The small
    // margin takes up float rounding.
    EXPECT_LE(z.agent->speed, 1.8f + 1e-4f);
    const float crawled = glm::distance(z.root->transform().position(), Vec3(0, 0, 0));
    EXPECT_GT(crawled, 0.2f) << "it leaves its spot";

    double waited = 0;
    while (z.ai->state != 4 && waited < 30) {
        frames(1);
        waited += kFrame;
    }
    ASSERT_EQ(z.ai->state, 4) << "in reach within 30 s";
    EXPECT_LE(glm::distance(z.root->transform().position(), player->transform().position()), 2.05f);
}

TEST_F(SmartZombieAIChaseTest, LosesThePlayerAtItsStopDistance) {
    struct Case {
        float distance;
        bool keepsChasing;
    };
    // Here the limit itself is already too far, unlike the find radius: at exactly 30 the player
    // is lost.
    for (const Case c : {Case{29.9f, true}, Case{30, false}}) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance);
        Zombie z = spawn(0, {0, 0, 0});
        frames(1);
        placePlayer(z.root->transform().position() + Vec3(0, 0, c.distance));
        z.ai->isHumanTarget = true;
        frames(1);
        EXPECT_EQ(z.ai->isHumanTarget, c.keepsChasing);
        tw->destroy(*z.root);
        frames(1);
    }
}

/// A zombie that lost the player stops to wander and comes to a stand; a new chase, however it
/// starts, has it walk up to the player again (not stand where it stopped with the old chase's
/// choice of gait).
TEST_F(SmartZombieAIChaseTest, AZombieThatLostThePlayerAndStoodStillChasesHimAgain) {
    enum class Renewal { Noticed, Hurt };
    for (const Renewal renewal : {Renewal::Noticed, Renewal::Hurt}) {
        SCOPED_TRACE(renewal == Renewal::Noticed ? "noticed within its find radius" : "hurt from afar");
        placePlayer({0, 0, 6});
        Zombie z = spawn(0, {0, 0, 0});
        frames(1);
        z.ai->isHumanTarget = true;
        frames(1);
        // This gait is what could be left over from the old chase, so it has to be set before the
        // player gets away.
        ASSERT_GT(z.ai->stateAfterFind, 0) << "chasing";

        placePlayer({0, 0, 35}); // past its stop distance of 30
        frames(1);
        ASSERT_FALSE(z.ai->isHumanTarget) << "lost him";
        z.ai->timethink = 0; // wanders about where it is, not on toward him
        double waited = 0;
        while (z.ai->state != 0 && waited < 60) {
            frames(1);
            waited += kFrame;
        }
        ASSERT_EQ(z.ai->state, 0) << "stands at the end of its wander";
        // Half a second at rest, so the new chase starts from a real stand and not from the tail
        // of the wander.
        seconds(0.5);
        const Vec3 stoodAt = z.root->transform().position();

        if (renewal == Renewal::Noticed) {
            placePlayer(stoodAt + Vec3(0, 0, 6));
        } else {
            // 20 is too far to be noticed but within the stop distance of 30, so the damage alone
            // starts this chase and it is not dropped at once.
            placePlayer(stoodAt + Vec3(0, 0, 20)); // out of its find radius of 10
            z.health->ApplyDamage(1);
        }
        waited = 0;
        while (z.ai->state != 4 && waited < 40) {
            frames(1);
            waited += kFrame;
        }
        EXPECT_EQ(z.ai->state, 4) << "in reach of the player again within 40 s";
        // Noticed at 6 and attacking from about 2, it has to cover nearly 4, so more than 3 shows
        // a real walk. From 20 away the way is longer still.
        EXPECT_GT(glm::distance(z.root->transform().position(), stoodAt), 3.0f) << "it left the spot it stood at";
        tw->destroy(*z.root);
        frames(1);
    }
}

TEST_F(SmartZombieAIChaseTest, FootstepsNeedTheirOwnSource) {
    Zombie walker = spawn(0, {0, 0, 0});
    Zombie quiet = spawn(ZombieSetup{0, {5, 0, 0}, 0, true, false});
    frames(1);
    walker.ai->FootstepSound();
    // With no source for its steps the sound is dropped, not played through the voice.
    quiet.ai->FootstepSound();
    EXPECT_EQ(walker.feet->lastPlayed(), "step");
    EXPECT_EQ(walker.voice->lastPlayed(), "") << "steps never come from the voice";
    EXPECT_EQ(quiet.voice->playCount(), 0);
}

} // namespace
} // namespace zf::test
