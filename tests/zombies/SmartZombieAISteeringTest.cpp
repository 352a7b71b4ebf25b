// A horde is steered by turns: zombies far behind the player are steered every few crowd steps
// and coast between. What they decide (noticing the player, attacking in reach) comes out the
// same as when every zombie is steered every step.
#include <gtest/gtest.h>

#include "ZombieFixture.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/render/MeshRenderer.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {


/// What one zombie's walk up to the player came to.
struct Walk {
    int decidedAt = -1;     ///< the frame of the decision (notice or attack), -1 if none came
    float decidedDistance = 0; ///< straight-line distance to the player when it was taken
    int coastedSteps = 0;   ///< crowd steps the zombie sat out
    int steeredByTurns = 0; ///< frames it asked to be steered by turns
};

constexpr float kStart = 45; // m behind the player, out of his view

class SmartZombieAISteeringTest : public ZombieTest {
protected:
    /// A walking zombie (kind 11: it only walks) with a body the camera can see, at position.
    Zombie visibleZombie(const Vec3& position) {
        Zombie z = spawn(11, position);
        z.root->addComponent<MeshRenderer>().size = {0.6f, 1.8f, 0.6f};
        return z;
    }
    /// Takes the random share out of the zombie's pace, so that two walks compare.
    static void steadyPace(Zombie& z) {
        z.ai->tempAnimationSpeed = 1.2f;
        z.ai->tmpState = -1;
    }
    Zombie behindThePlayer(const Vec3& playerAt) { return visibleZombie(playerAt - Vec3(0, 0, kStart)); }
};

TEST_F(SmartZombieAISteeringTest, AWanderingZombieNoticesThePlayerAtItsFindRadiusEitherWay) {
    Walk walks[2];
    for (const bool turns : {false, true}) {
        SCOPED_TRACE(turns ? "steered by turns" : "steered every step");
        NavigationWorld& nav = tw->system<NavigationWorld>();
        nav.setSteeringByTurns(turns);
        nav.setFullSteeringAgents(0); // even a lone zombie is steered plainly out of view
        const Vec3 playerAt{0, 0, 20};
        placePlayer(playerAt);
        Zombie z = behindThePlayer(playerAt);
        z.ai->findRadius = 25;
        z.ai->stopDistance = 1000;
        frames(1);
        steadyPace(z);
        // It wanders toward a point past the player, walking.
        z.ai->timethink = 100000;
        z.ai->targetPosition = playerAt + Vec3(0, 0, 10);
        z.ai->state = 1;
        z.ai->remainingDistance = kStart; // else it stands before its path is known
        Walk& walk = walks[turns ? 1 : 0];
        for (int frame = 0; frame < 5000 && walk.decidedAt < 0; ++frame) {
            const float before = glm::distance(z.root->transform().position(), playerAt);
            frames(1);
            walk.coastedSteps += nav.coastingAgents();
            walk.steeredByTurns += z.agent->steeringInterval > 1 ? 1 : 0;
            if (z.ai->isHumanTarget) {
                walk.decidedAt = frame;
                walk.decidedDistance = before;
            } else {
                EXPECT_GT(before, z.ai->findRadius) << "frame " << frame;
            }
        }
        ASSERT_GE(walk.decidedAt, 0) << "it came within its find radius";
        EXPECT_LE(walk.decidedDistance, z.ai->findRadius);
        EXPECT_GT(walk.decidedDistance, z.ai->findRadius - 0.1f) << "noticed on the frame it came in reach";
        tw->destroy(*z.root);
        frames(1);
    }
    EXPECT_EQ(walks[0].coastedSteps, 0);
    EXPECT_GT(walks[1].coastedSteps, walks[1].steeredByTurns / 2) << "far and unseen, it coasted most steps";
    EXPECT_NEAR(walks[1].decidedAt, walks[0].decidedAt, 0.05 * walks[0].decidedAt) << "it walked at the same pace";
}

TEST_F(SmartZombieAISteeringTest, AChaserFromFarBehindAttacksInReachEitherWay) {
    Walk walks[2];
    for (const bool turns : {false, true}) {
        SCOPED_TRACE(turns ? "steered by turns" : "steered every step");
        NavigationWorld& nav = tw->system<NavigationWorld>();
        nav.setSteeringByTurns(turns);
        nav.setFullSteeringAgents(0); // even a lone zombie is steered plainly out of view
        const Vec3 playerAt{0, 0, 20};
        placePlayer(playerAt);
        Zombie z = behindThePlayer(playerAt);
        z.ai->stopDistance = 1000;
        frames(1);
        steadyPace(z);
        z.ai->isHumanTarget = true;
        Walk& walk = walks[turns ? 1 : 0];
        bool steeredNear = true;
        for (int frame = 0; frame < 6000 && walk.decidedAt < 0; ++frame) {
            frames(1);
            walk.coastedSteps += nav.coastingAgents();
            const float d = glm::distance(z.root->transform().position(), playerAt);
            walk.steeredByTurns += z.agent->steeringInterval > 1 ? 1 : 0;
            if (d < 15.5f && z.agent->steeringInterval != 1) steeredNear = false; // a frame's walk inside 16 m
            if (z.ai->state == 4) {
                walk.decidedAt = frame;
                walk.decidedDistance = d;
            }
        }
        ASSERT_GE(walk.decidedAt, 0) << "it came up and attacked";
        EXPECT_TRUE(steeredNear) << "near the player it is steered every step";
        EXPECT_LE(walk.decidedDistance, z.ai->attackDistance + 0.05f);
        EXPECT_LE(z.ai->remainingDistance, z.ai->attackDistance * z.ai->distanceDelta);
        tw->destroy(*z.root);
        frames(1);
    }
    EXPECT_EQ(walks[0].coastedSteps, 0);
    EXPECT_GT(walks[1].coastedSteps, 0);
    EXPECT_NEAR(walks[1].decidedAt, walks[0].decidedAt, 0.05 * walks[0].decidedAt) << "it came at the same pace";
}

TEST_F(SmartZombieAISteeringTest, ZombiesInViewOrBusyAreSteeredFullyEveryStep) {
    struct Case {
        const char* what;
        float ahead;     // m in front of the player (negative: behind)
        bool held;       // at a barricade
        int interval;
        bool full;
    };
    const Case cases[] = {{"far behind", -30, false, 4, false},
                          {"near behind", -10, false, 1, false},
                          {"close behind, at the fight", -5, false, 1, true},
                          {"ahead in view", 30, false, 1, true},
                          {"close ahead", 3, false, 1, true},
                          {"far ahead, past the view's reach", 60, false, 4, false},
                          {"far behind, held at a barricade", -30, true, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        placePlayer({0, 0, 0});
        Zombie z = visibleZombie({0, 0, c.ahead});
        z.ai->stopDistance = 1000;
        frames(1);
        z.ai->isHumanTarget = true;
        z.ai->isPlayerHit = !c.held;
        frames(2);
        EXPECT_EQ(z.agent->steeringInterval, c.interval);
        EXPECT_EQ(z.agent->fullSteering, c.full);
        tw->destroy(*z.root);
        frames(1);
    }
}

TEST_F(SmartZombieAISteeringTest, AFarZombieIsSteeredPlainlyUntilThePlayerComesUpFacingIt) {
    placePlayer({0, 0, 0});
    Zombie z = visibleZombie({0, 0, -30});
    z.ai->stopDistance = 1000;
    frames(1);
    z.ai->isHumanTarget = true;
    frames(2);
    EXPECT_FALSE(z.agent->fullSteering);
    EXPECT_EQ(z.agent->steeringInterval, 4);
    // He turns round and walks up to it: from the first frame it is in his view, it is steered
    // with full care every step.
    player->transform().setRotation(glm::angleAxis(glm::radians(180.0f), kUp));
    placePlayer({0, 0, -20});
    frames(2);
    EXPECT_TRUE(z.agent->fullSteering);
    EXPECT_EQ(z.agent->steeringInterval, 1);
    EXPECT_TRUE(z.agent->steeredFully());
}

} // namespace
} // namespace zf::test
