// The title screen's zombies on their own: the kinds' state lists, the start step, arriving,
// and the fall of MenuDamageManager (once, with the push its attacker left).
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "support/TestWorld.h"
#include "ui/MenuDamageManager.h"
#include "ui/MenuZombieAI.h"
#include "zombies/RagdollZombie.h"

namespace zf::test {
namespace {

// Tests the title screen's zombies in two ways: the state draw alone, on a bare MenuZombieAI, and
// the whole zombie, made from its template and stepped frame by frame. In the second, the tests
// write state, timers, distance or health straight into the components and let the next frame
// react, so the order of writes and frames is what they depend on. Damage is taken off inside
// ApplyDamage, while the fall waits for a frame of MenuDamageManager, which also stops the
// zombie's thinking and voice.
struct KindCase {
    int32_t kind;
    // What an idle zombie of this kind may draw; one that must move draws from the same set
    // without 0, unless 0 is all there is.
    std::set<int32_t> states;
};

TEST(MenuZombieAI, EachKindDrawsFromItsOwnStateList) {
    const std::vector<KindCase> cases = {
        {0, {0, 1, 2}}, {2, {0, 1, 2}}, {1, {0, 3}}, {3, {0, 5}}, {4, {0}}, {10, {0}}, {11, {0}}, {12, {0}},
    };
    TestWorld tw;
    auto& ai = tw->createObject("MenuZombie").addComponent<MenuZombieAI>();
    for (const KindCase& c : cases) {
        std::set<int32_t> idle, moving;
        // The draw is random, so it is repeated until a missing state is no longer a matter of
        // luck: with three even choices, the chance of missing one in 400 draws is vanishingly
        // small.
        for (int i = 0; i < 400; ++i) {
            idle.insert(ai.ZombieState(c.kind, true));
            moving.insert(ai.ZombieState(c.kind, false));
        }
        EXPECT_EQ(idle, c.states) << "kind " << c.kind;
        std::set<int32_t> withoutStanding = c.states;
        // Kind 1 goes from {0, 3} to {3}, while kind 4 has only {0} and keeps it.
        if (withoutStanding.size() > 1) withoutStanding.erase(0);
        EXPECT_EQ(moving, withoutStanding) << "kind " << c.kind << ", not idle";
    }
}

class MenuZombieTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        tw->createScene("Diorama");
        GameObject* pattern = tw->findTemplate("MenuZombie");
        ASSERT_NE(pattern, nullptr);
        zombie = &tw->instantiate(*pattern, Vec3(0, 0, 0), Quat(1, 0, 0, 0));
        ai = zombie->getComponent<MenuZombieAI>();
        health = zombie->getComponent<MenuDamageManager>();
        voice = zombie->getComponent<AudioSource>();
        // A fatal failure in SetUp skips the test body, so the tests use these pointers without
        // checking them again.
        ASSERT_TRUE(ai && health && voice);
    }
    TestWorld tw;
    LogCapture log;
    GameObject* zombie = nullptr;
    MenuZombieAI* ai = nullptr;
    MenuDamageManager* health = nullptr;
    AudioSource* voice = nullptr;
};

TEST_F(MenuZombieTemplateTest, StartsWithItsTimersRateAndAStandingBody) {
    ai->zombieType = 1;
    tw.frames(1);
    EXPECT_GE(ai->timethink, 499);
    EXPECT_LE(ai->timethink, 999);
    EXPECT_GE(ai->timeSound, 499);
    EXPECT_LE(ai->timeSound, 1499);
    EXPECT_GE(ai->animationSpeed, 0.8f);
    EXPECT_LE(ai->animationSpeed, 1.2f);
    EXPECT_TRUE(ai->state == 0 || ai->state == 3);
    // Only the moving state is checked for an aim. The zombie stands at the origin, so its
    // coordinates are also its distances from the zombie.
    if (ai->state == 3) {
        EXPECT_LE(std::abs(ai->targetPosition.x), 10.0f);
        EXPECT_LE(std::abs(ai->targetPosition.z), 10.0f);
    }
    EXPECT_EQ(health->ragdollZombie, zombie->getComponent<RagdollZombie>());
    EXPECT_FALSE(health->ragdollZombie->isRagdolled);
    EXPECT_TRUE(health->ragdollZombie->capsuleCollider->enabled());
}

TEST_F(MenuZombieTemplateTest, ArrivingStandsAndPicksANewAimInTheNextFrame) {
    ai->zombieType = 0;
    tw.frames(1);
    ai->state = 1;
    // Plenty of thinking time left, so it is the arrival and not the timer running out that ends
    // the walk.
    ai->timethink = 300;
    ai->remainingDistance = 0.1f; // arrived (no mesh here: the agent reports no path)
    tw.frames(1);
    EXPECT_EQ(ai->state, 0);
    // The timer at zero is what makes the zombie think again in the following frame.
    EXPECT_EQ(ai->timethink, 0);
    // Taken before that frame, because the new aim is chosen around the place where the zombie
    // stands.
    const Vec3 here = zombie->transform().position();
    const Vec3 oldAim = ai->targetPosition;
    tw.frames(1);
    EXPECT_NE(ai->targetPosition, oldAim) << "a new aim";
    EXPECT_LE(std::abs(ai->targetPosition.x - here.x), 10.0f);
    EXPECT_LE(std::abs(ai->targetPosition.z - here.z), 10.0f);
}

TEST_F(MenuZombieTemplateTest, FallsOnceAtZeroWithThePushItWasGiven) {
    tw.frames(1);
    health->ApplyDamage(130);
    // 100 less 130: health may stay below zero until the frame that handles the fall sets it to 0.
    EXPECT_EQ(health->HP, -30) << "the fall comes in its next frame";
    health->ApplyDamage(50);
    EXPECT_EQ(health->HP, -30) << "nothing left to take";
    // The push is set after the damage but before the frame, and the fall still uses it, as it is
    // read only when the body drops.
    health->damageExplosion = true;
    health->explosionForce = 4000;
    const int sounds = voice->playCount();
    tw.frames(1);
    EXPECT_EQ(health->HP, 0);
    EXPECT_TRUE(health->isDead);
    EXPECT_TRUE(health->ragdollZombie->isRagdolled);
    EXPECT_FALSE(health->ragdollZombie->capsuleCollider->enabled()) << "the death push drops the capsule";
    EXPECT_EQ(voice->playCount(), sounds + 1);
    // Any sound of the list may be picked, so the test asks for membership and not for one name.
    const std::set<std::string> deaths(health->deadSound.begin(), health->deadSound.end());
    EXPECT_TRUE(deaths.count(voice->lastPlayed())) << voice->lastPlayed();
    const int32_t state = ai->state;
    const Vec3 aim = ai->targetPosition;
    tw.frames(30);
    EXPECT_EQ(voice->playCount(), sounds + 1) << "one death sound, no moans after";
    EXPECT_EQ(ai->state, state);
    EXPECT_EQ(ai->targetPosition, aim) << "a fallen zombie thinks no more";
}

TEST_F(MenuZombieTemplateTest, HugeDamageHoldsAtTheEndOfTheRange) {
    health->HP = 5;
    health->ApplyDamage(INT32_MAX);
    // 5 - 2147483647 is -2147483642, which still fits into 32 bits.
    EXPECT_EQ(health->HP, 5 - INT32_MAX);
    health->HP = 5;
    health->ApplyDamage(INT32_MIN); // a heal no attacker sends: held, not wrapped
    // 5 + 2147483648 would be 2147483653, past the largest value, so health stops at 2147483647.
    EXPECT_EQ(health->HP, INT32_MAX);
}

} // namespace
} // namespace zf::test
