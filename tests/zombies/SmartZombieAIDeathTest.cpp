// Dead zombies and zombies built from incomplete data.
#include <gtest/gtest.h>

#include "ZombieFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Rigidbody.h"
#include "zombies/DamageManager.h"
#include "zombies/RagdollZombie.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

using SmartZombieAIDeathTest = ZombieTest;

// Follows zombies past their death and through missing data. Lethal damage sets isDead and turns
// the body into a ragdoll; the AI then only counts deathTime and, after five seconds, freezes the
// bones by switching their colliders off and making them kinematic. The last test compares each
// limb's speed at death with the way its animated bone moved just before, for which Limbs records
// positions frame by frame. The tests with incomplete zombies or no player call the animation's
// methods directly, since these must cope with whatever is absent.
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

    // 4.9 seconds end just before the limit of 5, and the 0.2 below just after it, so the moment
    // of freezing is pinned from both sides.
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
    // The living body also keeps its bone colliders off, so this alone says nothing about
    // freezing. The second death has to switch them on first.
    EXPECT_FALSE(boneCollider->enabled());
    z.health->ApplyDamage(1000);
    frames(1);
    // Longer than the five seconds that froze the first body, so a second freeze would have shown
    // by now.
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
    // Taken a frame after the death, so that anything the death itself changes or plays is already
    // counted.
    const int32_t state = z.ai->state;
    const int moans = z.voice->playCount();
    // Makes a moan due at once; a living zombie would be heard within the three seconds.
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
    // Three rounds, so that an error logged on each call would give a count of three or more
    // instead of one.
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
        // The comparison adds 1 for each line that names the field, so lines are counted, not
        // occurrences.
        dirtErrors += line.find("dirtObject") != std::string::npos;
        attackErrors += line.find("attackSound") != std::string::npos;
    }
    EXPECT_EQ(dirtErrors, 1);
    EXPECT_EQ(attackErrors, 1);
    EXPECT_TRUE(log.containsError("moanSound"));
}

TEST_F(SmartZombieAIDeathTest, WithoutAPlayerZombiesOnlyWander) {
    tw->destroy(*player);
    // The player has to be gone before the zombie spawns and looks for him. The log capture starts
    // after this frame, so it holds only what follows.
    frames(1);
    LogCapture log;
    Zombie z = spawn(0, {0, 0, 0});
    frames(1);
    EXPECT_TRUE(log.containsError("Player"));
    // Set by hand, the target must be given up again, as there is nobody to chase.
    z.ai->isHumanTarget = true;
    seconds(1);
    EXPECT_FALSE(z.ai->isHumanTarget);
    z.ai->ZombieHit();
    z.ai->EndThrow();
    frames(1);
    EXPECT_EQ(z.voice->lastPlayed(), "attack");
}

/// The limb bones of a zombie from the game's template, each with where it stood at the last two
/// frame ends.
struct Limbs {
    struct Limb {
        Rigidbody* body;
        Vec3 before, last;
    };
    std::vector<Limb> limbs;
    // The root's body is in bonesRB too, but it stays kinematic and never goes limp, so it is left
    // out. Both positions start equal, which gives a speed of zero until take() has run.
    explicit Limbs(RagdollZombie& ragdoll) {
        for (Rigidbody* rb : ragdoll.bonesRB)
            if (rb != ragdoll.rootRB) limbs.push_back({rb, rb->transform().position(), rb->transform().position()});
    }
    // Call it once after every frame: the gap between before and last is divided by kFrame later,
    // and a skipped frame would double the speed found.
    void take() {
        for (Limb& l : limbs) {
            l.before = l.last;
            l.last = l.body->transform().position();
        }
    }
};

TEST_F(SmartZombieAIDeathTest, AKilledRunnerFallsOnWithItsLimbsMotionAStandingOneStartsStill) {
    placePlayer({0, 0, 30});
    GameObject& runner = tw->instantiate(*tw->findTemplate("ZombieRunner"), {0, 0, 0}, Quat(1, 0, 0, 0));
    GameObject& stander = tw->instantiate(*tw->findTemplate("ZombieWalker"), {-8, 0, 0}, Quat(1, 0, 0, 0));
    frames(1);
    runner.getComponent<SmartZombieAI>()->isHumanTarget = true;
    // Standing: nothing steers it, its animator plays on.
    stander.getComponent<SmartZombieAI>()->setEnabled(false);
    stander.getComponent<NavAgent>()->setEnabled(false);
    Limbs running(*runner.getComponent<RagdollZombie>()), standing(*stander.getComponent<RagdollZombie>());
    // Enough frames to bring the runner into full stride, with the last two positions of each limb
    // on record.
    for (int i = 0; i < 100; ++i) {
        frames(1);
        running.take();
        standing.take();
    }
    // Read while the runner is alive, as the measure for its fall.
    const Vec3 runVelocity = runner.getComponent<NavAgent>()->velocity();
    ASSERT_GT(runVelocity.z, 2) << "it runs at the player";
    for (GameObject* z : {&runner, &stander}) z->getComponent<DamageManager>()->ApplyDamage(1e6f);
    frames(1);
    ASSERT_TRUE(runner.getComponent<DamageManager>()->isDead && stander.getComponent<DamageManager>()->isDead);

    // Each limb goes limp with the speed it moved at in the last frame: the stride, the swing of
    // the arms and the run itself.
    for (const Limbs* z : {&running, &standing})
        for (const Limbs::Limb& l : z->limbs) {
            SCOPED_TRACE(l.body->gameObject().name);
            EXPECT_FALSE(l.body->isKinematic);
            const Vec3 moved = (l.last - l.before) / kFrame;
            // The tolerance grows with speed: a limb moving at 4 may be off by 0.25 + 0.2 = 0.45,
            // one at rest by 0.25.
            EXPECT_NEAR(glm::distance(l.body->velocity(), moved), 0, 0.25f + 0.05f * glm::length(moved));
            if (z == &standing) {
                EXPECT_LT(glm::length(l.body->velocity()), 0.5f) << "a standing zombie starts still";
            }
        }
    // A step on, the body as a whole is still carried forward by the run (a foot on the ground
    // and a leg swinging back may not be).
    frames(1);
    // Momentum over mass gives the speed of the limbs as a whole, in which single legs swinging
    // back cancel out. For a run at 3, more than 2.1 forward and less than 0.9 sideways is asked.
    float mass = 0;
    Vec3 momentum(0, 0, 0);
    for (const Limbs::Limb& l : running.limbs) {
        mass += l.body->mass;
        momentum += l.body->mass * l.body->velocity();
    }
    EXPECT_GT(momentum.z / mass, 0.7f * runVelocity.z) << "falls forward with the run's momentum";
    EXPECT_LT(std::abs(momentum.x / mass), 0.3f * runVelocity.z);
}

} // namespace
} // namespace zf::test
