// Zombie behaviour states: the states of each kind, what entering a state does to the animator and
// the agent, the start step of every life, wandering and moaning.
#include <gtest/gtest.h>

#include <set>

#include "ZombieFixture.h"
#include "flow/GameplayManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "support/CaseNames.h"
#include "zombies/DamageManager.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

using test::PrintTo;

using SmartZombieAIStateTest = ZombieTest;

// The states one kind may be given: idle when ZombieState is called with true, moving when it is
// called with false.
struct KindStates {
    int32_t kind;
    std::set<int32_t> idle;
    std::set<int32_t> moving;
};

// ZombieState draws at random, so each set is gathered from 200 draws: a state that is never drawn
// and one that does not belong both make the sets differ. The kind is passed as an argument, so
// one zombie serves for all rows.
TEST_F(SmartZombieAIStateTest, EachKindDrawsFromItsOwnStates) {
    // The moving set is the idle set without standing (0), except for kinds 4 and -1, which have
    // nothing but standing.
    const KindStates kinds[] = {
        {0, {0, 1, 2}, {1, 2}}, {2, {0, 1, 2}, {1, 2}}, {1, {0, 3}, {3}}, {12, {0, 3}, {3}},
        {3, {0, 5}, {5}},       {10, {0, 2}, {2}},      {11, {0, 1}, {1}}, {4, {0}, {0}},
        {-1, {0}, {0}},
    };
    Zombie z = spawn(0, {0, 0, 0});
    for (const auto& k : kinds) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind);
        std::set<int32_t> idle, moving;
        for (int i = 0; i < 200; ++i) {
            idle.insert(z.ai->ZombieState(k.kind, true));
            moving.insert(z.ai->ZombieState(k.kind, false));
        }
        EXPECT_EQ(idle, k.idle);
        EXPECT_EQ(moving, k.moving);
    }
}

// What entering one state should leave behind: the animator's "Speed", the agent's stop flag and
// the animator state reached.
struct StateEffect {
    int32_t state;
    float speedParameter;
    bool stopped;
    const char* animatorState;
};
void PrintTo(const StateEffect& c, std::ostream* os) { *os << "state " << c.state << " " << c.animatorState; }

// Entering a state sets the animator and the agent once; the agent's speed follows "Speed".
class SmartZombieAIStateEffectTest : public ZombieTest, public testing::WithParamInterface<StateEffect> {};

// Kind 0 covers the mirrored attack and kind 10 the slower walk. Each is first parked in a state
// that has no effect of its own, so that the state under test counts as a change and is applied.
TEST_P(SmartZombieAIStateEffectTest, SetsTheAnimatorAndTheAgent) {
    const StateEffect e = GetParam();
    for (int32_t kind : {0, 10}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        // The x position is the kind, which keeps the second zombie ten metres from the first,
        // still standing there.
        Zombie z = spawn(kind, {static_cast<float>(kind), 0, 0});
        frames(1);
        z.ai->timethink = 100000; // no new wandering aim meanwhile
        // With no distance left to its aim, a wandering zombie would stand and override the state
        // set below.
        z.ai->remainingDistance = 5;
        z.ai->state = 9; // out of the way: the state under test is entered afresh
        frames(1);
        // Set after the first frame, because the start of a life chooses the attack side itself.
        z.ai->mirrorAttack = kind == 0;
        // A stale attack request: standing and moving states take it back.
        if (e.state <= 3) z.anim->SetTrigger("Attack");
        z.ai->state = e.state;
        frames(1);
        // tmpState holds the state last applied; once it equals state, nothing is applied again.
        EXPECT_EQ(z.ai->tmpState, e.state);
        EXPECT_FLOAT_EQ(z.anim->GetFloat("Speed"), e.speedParameter);
        EXPECT_EQ(z.agent->isStopped(), e.stopped);
        const float slower = kind == 10 ? 0.5f : 0.0f;
        // With a pace of 1.2, state 2 gives 2.1 - 0.5 + 1.2 - 1 = 1.8 for kind 0 and 1.3 for kind
        // 10. State 0 would come out at -0.3 and is held at 0.
        EXPECT_NEAR(z.agent->speed, std::max(0.0f, e.speedParameter - 0.5f + z.ai->tempAnimationSpeed - 1 - slower),
                    1e-5f);
        // Attack can be entered from any animator state, so a request left pending would show up
        // here as Zombie_Attack for states 0 to 3.
        EXPECT_EQ(z.anim->currentStateName(), e.animatorState);
        if (e.state == 4) {
            EXPECT_EQ(z.anim->GetBool("MirrorAttack"), kind == 0);
        }
    }
}

// The walking states 1 to 3 set "Speed" to 0.1 above their number, enough to pass the controller's
// limit of 1.05. States 4, 6 and 7 use 1, which is below it, so their animations are not broken
// off by walking.
INSTANTIATE_TEST_SUITE_P(States, SmartZombieAIStateEffectTest,
                         testing::Values(StateEffect{0, 0, true, "Zombie_Idle"},
                                         StateEffect{1, 1.1f, false, "Zombie_Move"},
                                         StateEffect{2, 2.1f, false, "Zombie_Move"},
                                         StateEffect{3, 3.1f, false, "Zombie_Move"},
                                         StateEffect{4, 1, true, "Zombie_Attack"},
                                         StateEffect{5, 2, false, "Zombie_Crawl"},
                                         StateEffect{6, 1, true, "Zombie_Eat"},
                                         StateEffect{7, 1, true, "Zombie_Throw"}),
                         [](const auto& caseInfo) { return "State" + std::to_string(caseInfo.param.state); });

// State 2 is entered first so that there are values to keep. State 9 is still recorded as applied
// and the agent's speed is still worked out, from the "Speed" that state 2 left.
TEST_F(SmartZombieAIStateTest, AnUnknownStateKeepsTheAnimatorAndStopFlag) {
    Zombie z = spawn(0, {0, 0, 0});
    frames(1);
    z.ai->timethink = 100000;
    z.ai->remainingDistance = 5;
    z.ai->state = 2;
    frames(1);
    z.ai->state = 9;
    frames(1);
    EXPECT_EQ(z.ai->tmpState, 9);
    EXPECT_FLOAT_EQ(z.anim->GetFloat("Speed"), 2.1f);
    EXPECT_FALSE(z.agent->isStopped());
    EXPECT_NEAR(z.agent->speed, 2.1f - 0.5f + z.ai->tempAnimationSpeed - 1, 1e-5f);
}

// The factors multiply the damage the zombie already has, not its starting value, so each new life
// hits harder than the last.
TEST_F(SmartZombieAIStateTest, DamagePilesUpOverLivesWithTheWaveAndAreaFactors) {
    // An inactive manager: its own steps stay out of the way, the zombie is handed it directly.
    GameObject& managerObject = tw->createObject("GameplayManager");
    managerObject.setActive(false);
    auto& manager = managerObject.addComponent<GameplayManager>();
    manager.damageMultiplier = 2;
    // Two areas make index 1 valid and leave index 7, used below, outside the list.
    manager.levels.resize(2);
    manager.levels[1].levelDamageMultiplier = 1.5f;
    manager.currentLevel = 1;

    Zombie z = spawn(0, {0, 0, 0});
    // Must come before the first frame, which starts the first life and already applies the
    // factors.
    z.ai->gameManager = &manager;
    frames(1);
    // The joint factor is 2 * 1.5 = 3, so 5 becomes 15 and the radiation damage of 2 becomes 6.
    EXPECT_FLOAT_EQ(z.ai->damage, 15);
    EXPECT_FLOAT_EQ(z.ai->damageRadiation, 6);
    EXPECT_FLOAT_EQ(z.ai->damageThrow, 15);
    // A second life multiplies by 3 again: 15 to 45 and 6 to 18.
    z.health->RestartZombie();
    EXPECT_FLOAT_EQ(z.ai->damage, 45);
    EXPECT_FLOAT_EQ(z.ai->damageRadiation, 18);
    EXPECT_FLOAT_EQ(z.ai->damageThrow, 45);

    manager.currentLevel = 7; // no such area: the wave factor alone
    z.health->RestartZombie();
    // Without an area factor, 45 is only doubled.
    EXPECT_FLOAT_EQ(z.ai->damage, 90);
}

// Restarts each zombie 40 times, since pace, moan delay and attack side are drawn anew for every
// life: the ranges must hold each time, and both attack sides should turn up where the kind allows
// them.
TEST_F(SmartZombieAIStateTest, EachLifeStartsWithItsOwnPaceMoanDelayAndAttackSide) {
    struct Case {
        int32_t kind;
        bool varies;       // ordinary kinds vary their pace
        bool mirrors;      // kinds 0 and 1 may use the mirrored attack
    };
    for (const Case c : {Case{0, true, true}, Case{1, true, true}, Case{3, true, false}, Case{10, false, false},
                         Case{12, false, false}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        Zombie z = spawn(c.kind, {static_cast<float>(c.kind), 0, 0});
        z.ai->animationSpeed = 1.5f;
        frames(1);
        std::set<bool> sides;
        for (int life = 0; life < 40; ++life) {
            // State and isPlayerHit are set away from their starting values so that the restart
            // has something to put back.
            z.ai->state = 3;
            z.ai->isPlayerHit = false;
            z.health->RestartZombie();
            EXPECT_EQ(z.ai->state, 0);
            EXPECT_EQ(z.ai->tmpState, -1) << "the first frame applies the state again";
            EXPECT_TRUE(z.ai->isPlayerHit);
            EXPECT_GE(z.ai->timeSound, 100);
            EXPECT_LE(z.ai->timeSound, 1499);
            if (c.varies) {
                // The pace lies between 0.1 below and 0.3 above the animationSpeed of 1.5 set
                // above; the small margin allows for float rounding.
                EXPECT_GE(z.ai->tempAnimationSpeed, 1.4f - 1e-6f);
                EXPECT_LE(z.ai->tempAnimationSpeed, 1.8f + 1e-6f);
            } else {
                EXPECT_FLOAT_EQ(z.ai->tempAnimationSpeed, 1.5f);
            }
            EXPECT_FLOAT_EQ(z.anim->speed, z.ai->tempAnimationSpeed);
            EXPECT_TRUE(z.agent->updatePosition);
            sides.insert(z.ai->mirrorAttack);
        }
        // The set holds each side once, so size 2 means both were seen. Kinds that do not mirror
        // must have shown false alone.
        EXPECT_EQ(sides.size(), c.mirrors ? 2u : 1u);
        if (!c.mirrors) {
            EXPECT_FALSE(*sides.begin());
        }
    }
}

// stateAfterFind decides whether ResetState acts: at 0 the call changes nothing, otherwise it
// returns the zombie to standing, clears the thinking timer and ends the hold.
TEST_F(SmartZombieAIStateTest, ResetStateOnlyUndoesAChosenChase) {
    Zombie z = spawn(0, {0, 0, 0});
    frames(1);
    z.ai->state = 4;
    z.ai->timethink = 300;
    z.ai->isPlayerHit = false;
    z.ai->stateAfterFind = 0;
    z.ai->ResetState();
    EXPECT_EQ(z.ai->state, 4) << "nothing chosen, nothing undone";
    EXPECT_FALSE(z.ai->isPlayerHit);

    z.ai->stateAfterFind = 2;
    z.ai->ResetState();
    EXPECT_EQ(z.ai->state, 0);
    EXPECT_EQ(z.ai->stateAfterFind, 0);
    EXPECT_EQ(z.ai->timethink, 0);
    EXPECT_TRUE(z.ai->isPlayerHit);
}

TEST_F(SmartZombieAIStateTest, AWanderingZombieAimsWithinTenUnitsAndMoansNowAndThen) {
    Zombie z = spawn(11, {3, 0, -4});
    frames(1);
    // With both timers run out, the next frame must choose a new aim and moan.
    z.ai->timethink = 0;
    z.ai->timeSound = 0;
    // Taken before the frame, because the aim is set relative to where the zombie stands at that
    // moment.
    const Vec3 before = z.root->transform().position();
    const int moans = z.voice->playCount();
    frames(1);
    const Vec3 offset = z.ai->targetPosition - before;
    EXPECT_GE(z.ai->timethink, 500);
    EXPECT_LE(z.ai->timethink, 999);
    for (float d : {offset.x, offset.z}) {
        // The aim lies between 10 units below and 9 above on each axis; the extra 0.001 is for
        // float error.
        EXPECT_GE(d, -10.001f);
        EXPECT_LE(d, 9.001f);
    }
    EXPECT_FLOAT_EQ(offset.y, 0);
    EXPECT_EQ(z.voice->playCount(), moans + 1);
    EXPECT_EQ(z.voice->lastPlayed(), "moan");
    EXPECT_GE(z.ai->timeSound, 1000);
    EXPECT_LE(z.ai->timeSound, 2999);

    // Three frames bring the timer from 3 to 0 in silence; the moan comes on the fourth.
    z.ai->timeSound = 3;
    frames(3);
    EXPECT_EQ(z.voice->playCount(), moans + 1) << "counts frames down first";
    frames(1);
    EXPECT_EQ(z.voice->playCount(), moans + 2);
}

// The aim, a timer too long to run out and the distance left are set by hand, so the zombie walks
// to a known point and no new aim replaces it.
TEST_F(SmartZombieAIStateTest, AWandererWithAMovingStateWalksToItsAim) {
    Zombie z = spawn(11, {0, 0, 0});
    frames(1);
    z.ai->targetPosition = {6, 0, 0};
    z.ai->timethink = 100000;
    z.ai->remainingDistance = 6;
    z.ai->state = 1;
    seconds(3);
    EXPECT_GT(z.root->transform().position().x, 1.5f);
    z.ai->state = 0;
    // Gives the standing state time to be applied before the resting place is noted.
    frames(2);
    const Vec3 stood = z.root->transform().position();
    seconds(1);
    EXPECT_NEAR(glm::distance(z.root->transform().position(), stood), 0, 0.05f) << "standing clears the path";
}

} // namespace
} // namespace zf::test
