// Agents on the crowd: walking around walls, standing still when told, destinations off the
// mesh, objects that follow or stay, joining and leaving the crowd, avoiding each other.
#include <gtest/gtest.h>

#include <functional>

#include "DetourCrowd.h"
#include "NavTestLevel.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

constexpr float kFrame = 1.0f / 30.0f;

float distanceXZ(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

class NavAgentTest : public ::testing::Test {
protected:
    void SetUp() override { loadLevel(tw.world(), tw.dataDir() / "navmesh", {kGround, kWall}); }
    NavigationWorld& nav() { return tw->system<NavigationWorld>(); }

    TestWorld tw;
};

TEST_F(NavAgentTest, WalksAroundTheWallToItsDestination) {
    ASSERT_TRUE(nav().hasMesh());
    NavAgent& agent = spawnAgent(tw.world(), {0, 0, -5});
    const Vec3 goal{0, 0, 5};
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_LT(distanceXZ(agent.destination(), goal), 0.05f);
    // Around either end of the wall: at least 2 x sqrt(6.5^2 + 5^2), well over the 10 m straight line.
    const float first = agent.remainingDistance();
    EXPECT_GT(first, 15.5f) << "the path goes around the wall, not through it";
    EXPECT_LT(first, 18.0f);

    Transform& body = agent.transform();
    float lastRemaining = first;
    bool facedItsWay = false;
    for (int i = 0; i < 300 && agent.hasPath(); ++i) {
        tw.frames(1, kFrame);
        const Vec3 p = body.position();
        ASSERT_FALSE(std::abs(p.x) < 6.0f && std::abs(p.z) < 0.25f) << "walked through the wall at frame " << i;
        const float remaining = agent.remainingDistance();
        EXPECT_LE(remaining, lastRemaining + 0.05f) << "frame " << i;
        lastRemaining = remaining;
        const Vec3 v = agent.velocity();
        if (glm::length(v) > 1 && glm::dot(body.forward(), glm::normalize(v)) > 0.9f) facedItsWay = true;
    }
    EXPECT_FALSE(agent.hasPath()) << "arrived within 10 s";
    EXPECT_FLOAT_EQ(agent.remainingDistance(), 0);
    EXPECT_LT(distanceXZ(body.position(), goal), 0.1f) << "the object followed the agent";
    EXPECT_NEAR(body.position().y, 0, 0.2f);
    EXPECT_TRUE(facedItsWay) << "updateRotation turns the object toward its velocity";

    // Standing at the goal, asking again for the same goal changes nothing.
    EXPECT_TRUE(agent.SetDestination(goal));
    EXPECT_FLOAT_EQ(agent.remainingDistance(), 0);
}

TEST_F(NavAgentTest, SteeredByTurnsItCoastsBetweenSteeringsAndStillWalksAroundTheWall) {
    struct Case {
        int interval;
        bool full;
        bool turnsAllowed;
        bool coasts;
    };
    int arrivedAt[2] = {-1, -1};
    for (const Case c : {Case{1, true, true, false}, Case{4, true, false, false}, Case{4, true, true, true},
                         Case{8, true, true, true}, Case{1, false, true, false}, Case{4, false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << (c.full ? "" : ", plain steering")
                                        << (c.turnsAllowed ? "" : ", turns off"));
        nav().setSteeringByTurns(c.turnsAllowed);
        nav().setFullSteeringAgents(0); // a crowd of one is steered plainly when it asks
        NavAgent& agent = spawnAgent(tw.world(), {0, 0, -5});
        agent.steeringInterval = c.interval;
        agent.fullSteering = c.full;
        const Vec3 goal{0, 0, 5};
        ASSERT_TRUE(agent.SetDestination(goal));
        int coasted = 0, frame = 0;
        for (; frame < 300 && agent.hasPath(); ++frame) {
            tw.frames(1, kFrame);
            coasted += nav().coastingAgents();
            const Vec3 p = agent.transform().position();
            ASSERT_FALSE(std::abs(p.x) < 6.0f && std::abs(p.z) < 0.25f) << "walked through the wall at frame " << frame;
            Vec3 onMesh;
            ASSERT_NE(nav().nearestPoly(p, NavigationWorld::kNearExtents, onMesh), 0u) << "left the mesh at frame " << frame;
        }
        EXPECT_FALSE(agent.hasPath()) << "arrived within 10 s";
        EXPECT_LT(distanceXZ(agent.transform().position(), goal), 0.1f);
        EXPECT_EQ(coasted > 0, c.coasts);
        // Of every 4 steps it sits out 3, but for speeding up, the corners and arriving.
        if (c.interval == 4 && c.full && c.coasts) {
            EXPECT_GE(coasted, frame / 3);
            arrivedAt[1] = frame;
        }
        if (c.interval == 1) arrivedAt[0] = frame;
        tw->destroy(agent.gameObject());
        tw.frames(1, kFrame);
    }
    EXPECT_NEAR(arrivedAt[1], arrivedAt[0], 0.1 * arrivedAt[0]) << "coasting, it keeps its pace";
}

/// The crowd's record of agent (nullptr when it is not in the crowd).
const dtCrowdAgent* crowdAgentOf(NavigationWorld& nav, const NavAgent& agent) {
    for (int i = 0; i < nav.crowd()->getAgentCount(); ++i) {
        const dtCrowdAgent* ag = nav.crowd()->getAgent(i);
        if (ag->active && ag->params.userData == &agent) return ag;
    }
    return nullptr;
}

TEST_F(NavAgentTest, PlainlySteeredItAvoidsNothingAndGetsFullCareBackWhenAskedInASmallCrowdOrWithTurnsOff) {
    nav().setFullSteeringAgents(0);
    NavAgent& agent = spawnAgent(tw.world(), {0, 0, -5});
    ASSERT_TRUE(agent.SetDestination({0, 0, 5}));
    dtCrowdAgentParams full;
    agent.fillCrowdParams(full);
    ASSERT_TRUE(full.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE);
    const dtCrowdAgent* ag = crowdAgentOf(nav(), agent);
    ASSERT_NE(ag, nullptr);
    auto expectFull = [&](const char* when) {
        EXPECT_TRUE(agent.steeredFully()) << when;
        EXPECT_EQ(ag->params.updateFlags, full.updateFlags) << when;
        EXPECT_FLOAT_EQ(ag->params.collisionQueryRange, full.collisionQueryRange) << when;
    };
    tw.frames(1, kFrame);
    expectFull("at first");

    agent.fullSteering = false;
    int shortcutSteps = 0;
    for (int i = 0; i < 8; ++i) {
        tw.frames(1, kFrame);
        EXPECT_FALSE(agent.steeredFully());
        EXPECT_EQ(ag->params.updateFlags & (DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_TOPO), 0) << "step " << i;
        EXPECT_EQ(ag->params.updateFlags & (DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION),
                  DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION)
            << "step " << i;
        EXPECT_FLOAT_EQ(ag->params.collisionQueryRange, full.collisionQueryRange) << "the same neighbours";
        shortcutSteps += (ag->params.updateFlags & DT_CROWD_OPTIMIZE_VIS) ? 1 : 0;
    }
    EXPECT_EQ(shortcutSteps, 2) << "a shortcut looked for every fourth step";

    agent.fullSteering = true;
    tw.frames(1, kFrame);
    expectFull("asked for again");

    agent.fullSteering = false;
    nav().setSteeringByTurns(false);
    tw.frames(1, kFrame);
    expectFull("with the crowd's turns off");
    nav().setSteeringByTurns(true);
    tw.frames(1, kFrame);
    EXPECT_FALSE(agent.steeredFully()) << "turns on again";
    EXPECT_EQ(ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE, 0);

    // A crowd within the level's budget is steered fully, one past it as each agent asks.
    spawnAgent(tw.world(), {3, 0, -5}, "Other");
    nav().setFullSteeringAgents(2);
    tw.frames(1, kFrame);
    expectFull("two agents within a budget of two");
    NavAgent& third = spawnAgent(tw.world(), {-3, 0, -5}, "Third");
    tw.frames(1, kFrame);
    EXPECT_FALSE(agent.steeredFully()) << "three agents, past the budget";
    EXPECT_EQ(ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE, 0);
    EXPECT_TRUE(third.steeredFully()) << "it asks for full care";
}

TEST(NavAgentHeldStill, ItIsPushedExactlyAsWithAvoidanceAndSeparation) {
    // An agent with a top speed of 0 on its way somewhere (a zombie at a barricade) leaves the
    // crowd's avoidance and separation out: the same walk with them (turns off: every agent as
    // its fields say) comes out the same to the last bit, the walkers that bump into it included.
    std::vector<std::vector<Vec3>> walks(2);
    for (const bool turns : {false, true}) {
        TestWorld tw;
        loadLevel(tw.world(), tw.dataDir() / "navmesh", {kGround});
        NavigationWorld& nav = tw->system<NavigationWorld>();
        nav.setSteeringByTurns(turns);
        NavAgent& held = spawnAgent(tw.world(), {0, 0, 0}, "Held");
        ASSERT_TRUE(held.SetDestination({0, 0, 8}));
        held.setSpeed(0);
        std::vector<NavAgent*> agents{&held};
        for (int i = 0; i < 3; ++i) {
            const float x = -0.4f + 0.4f * static_cast<float>(i);
            agents.push_back(&spawnAgent(tw.world(), {x, 0, -6 - 1.1f * static_cast<float>(i)}, "Walker" + std::to_string(i)));
            ASSERT_TRUE(agents.back()->SetDestination({-x, 0, 6}));
        }
        tw.frames(1, kFrame);
        const dtCrowdAgent* ag = crowdAgentOf(nav, held);
        ASSERT_NE(ag, nullptr);
        EXPECT_EQ((ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0, !turns);
        for (int frame = 0; frame < 240; ++frame) {
            tw.frames(1, kFrame);
            for (const NavAgent* a : agents) walks[turns ? 1 : 0].push_back(a->transform().position());
        }
        EXPECT_GT(glm::length(held.transform().position()), 0.05f) << "the walkers pushed it";
    }
    ASSERT_EQ(walks[0].size(), walks[1].size());
    for (size_t i = 0; i < walks[0].size(); ++i)
        ASSERT_EQ(walks[0][i], walks[1][i]) << "agent " << i % 4 << ", frame " << i / 4;
}

TEST_F(NavAgentTest, PlainlySteeredAgentsCrossingEachOthersWaysAllArrive) {
    // Two files of four walk through each other, straight at one another: without avoidance they
    // keep apart and are pushed out of each other, and still get where they go.
    std::vector<NavAgent*> agents;
    std::vector<Vec3> goals;
    for (int i = 0; i < 4; ++i) {
        const float z = -8 + 1.2f * static_cast<float>(i);
        agents.push_back(&spawnAgent(tw.world(), {-8, 0, z}, "East" + std::to_string(i)));
        goals.emplace_back(8, 0, z + 0.05f);
        agents.push_back(&spawnAgent(tw.world(), {8, 0, z + 0.05f}, "West" + std::to_string(i)));
        goals.emplace_back(-8, 0, z);
    }
    nav().setFullSteeringAgents(0);
    for (size_t i = 0; i < agents.size(); ++i) {
        agents[i]->fullSteering = false;
        ASSERT_TRUE(agents[i]->SetDestination(goals[i]));
    }
    float closest = 100;
    for (int frame = 0; frame < 600; ++frame) {
        tw.frames(1, kFrame);
        for (size_t i = 0; i < agents.size(); ++i)
            for (size_t j = i + 1; j < agents.size(); ++j)
                closest = std::min(closest, distanceXZ(agents[i]->transform().position(), agents[j]->transform().position()));
    }
    EXPECT_GT(closest, 0.5f) << "pushed out of each other, no deeper than half a body";
    for (size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE(agents[i]->gameObject().name);
        EXPECT_FALSE(agents[i]->hasPath()) << "arrived within 20 s";
        EXPECT_LT(distanceXZ(agents[i]->transform().position(), goals[i]), 0.5f);
    }
}

TEST(NavAgentRemainingDistance, AlongAWindingPathItIsThePathLengthFromWhereTheAgentStands) {
    // Four walls across the ground, open at alternate ends: a path of more corners than the crowd
    // looks ahead at, whose length beyond them the agent keeps from step to step.
    TestWorld tw;
    loadLevel(tw.world(), tw.dataDir() / "navmesh",
              {kGround, {{-2, 1, -5}, {8, 1, 0.25f}}, {{2, 1, -1.5f}, {8, 1, 0.25f}}, {{-2, 1, 2}, {8, 1, 0.25f}},
               {{2, 1, 5.5f}, {8, 1, 0.25f}}});
    NavigationWorld& nav = tw->system<NavigationWorld>();
    NavAgent& agent = spawnAgent(tw.world(), {0, 0, -8.5f});
    const Vec3 goal{0, 0, 8.5f};
    ASSERT_TRUE(agent.SetDestination(goal));
    int frame = 0, compared = 0;
    for (; frame < 900 && agent.hasPath(); ++frame) {
        tw.frames(1, kFrame);
        if (!agent.hasPath()) break;
        NavPath planned;
        ASSERT_TRUE(nav.CalculatePath(agent.transform().position(), goal, planned));
        if (planned.corners.size() <= 5) continue; // the crowd's own corners reach the end there
        ++compared;
        // The crowd's corners are those of the step's start: the agent has walked up to a step on.
        EXPECT_NEAR(agent.remainingDistance(), planned.length(), 0.1f) << "frame " << frame;
    }
    EXPECT_FALSE(agent.hasPath()) << "arrived within 18 s";
    EXPECT_GT(compared, 60) << "most of the walk has more corners ahead than the crowd looks at";
}

TEST_F(NavAgentTest, TurnsTowardWhereItWalksAtItsTurnRate) {
    // From facing +z, a walk in each of eight directions (straight back and the diagonals
    // included): no frame turns further than the turn rate allows, the object stays upright,
    // and once turned it faces the way it walks.
    constexpr float kTurnRate = 360; // degrees per second: 12 per frame, half a turn in 0.5 s
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE("direction " + std::to_string(k * 45) + " degrees from +z");
        const float a = glm::radians(45.0f * static_cast<float>(k));
        const Vec3 way(std::sin(a), 0, std::cos(a));
        const Vec3 start{0, 0, -5};
        NavAgent& agent = spawnAgent(tw.world(), start, "Walker" + std::to_string(k));
        agent.angularSpeed = kTurnRate;
        ASSERT_TRUE(agent.SetDestination(start + way * 3.5f));
        Transform& body = agent.transform();
        Quat before = body.rotation();
        int facedFrames = 0;
        for (int i = 0; i < 60 && agent.hasPath(); ++i) {
            tw.frames(1, kFrame);
            const Quat now = body.rotation();
            const float turned = glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(before, now)))));
            EXPECT_LE(turned, kTurnRate * kFrame + 0.05f) << "frame " << i;
            EXPECT_NEAR(glm::dot(body.up(), Vec3(0, 1, 0)), 1, 1e-4f) << "frame " << i;
            before = now;
            const Vec3 v = agent.velocity();
            if (static_cast<float>(i) * kFrame > 0.6f && glm::length(v) > 1.5f) {
                EXPECT_GT(glm::dot(body.forward(), glm::normalize(Vec3(v.x, 0, v.z))), std::cos(glm::radians(3.0f)))
                    << "frame " << i;
                ++facedFrames;
            }
        }
        EXPECT_GT(facedFrames, 0) << "it walked long enough to be seen facing its way";
        tw->destroy(agent.gameObject());
        tw.frames(1, kFrame);
    }
}

TEST_F(NavAgentTest, FollowsAMovingTarget) {
    NavAgent& agent = spawnAgent(tw.world(), {-8, 0, -8});
    Vec3 target{-8, 0, -3};
    for (int i = 0; i < 240; ++i) {
        target.x = std::min(8.0f, target.x + 2.0f * kFrame); // the player walks along the wall
        ASSERT_TRUE(agent.SetDestination(target));
        tw.frames(1, kFrame);
    }
    tw.frames(60, kFrame);
    EXPECT_LT(distanceXZ(agent.transform().position(), target), 0.2f);
}

TEST_F(NavAgentTest, StoppingDistanceEndsThePathEarly) {
    NavAgent& agent = spawnAgent(tw.world(), {-8, 0, -5});
    agent.stoppingDistance = 2;
    ASSERT_TRUE(agent.SetDestination({8, 0, -5}));
    tw.frames(300, kFrame);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_NEAR(distanceXZ(agent.transform().position(), {8, 0, -5}), 2.0f, 0.25f);
}

/// Ways to keep an agent that has a destination from moving its object.
struct StandStillCase {
    const char* name;
    std::function<void(TestWorld&, NavAgent&)> hold;
    bool keepsPath;
    std::function<void(TestWorld&, NavAgent&)> release; // then the object walks again
};
void PrintTo(const StandStillCase& c, std::ostream* os) { *os << c.name; }

class AgentStandsStill : public NavAgentTest, public ::testing::WithParamInterface<StandStillCase> {};

TEST_P(AgentStandsStill, ObjectStaysWhereItIs) {
    const StandStillCase& c = GetParam();
    const Vec3 start{-8, 0, -5};
    NavAgent& agent = spawnAgent(tw.world(), start);
    ASSERT_TRUE(agent.SetDestination({8, 0, -5}));
    tw.frames(1, kFrame);
    const Vec3 held = agent.transform().position();
    c.hold(tw, agent);
    tw.frames(60, kFrame);
    EXPECT_LT(distanceXZ(agent.transform().position(), held), 1e-3f);
    EXPECT_EQ(agent.hasPath(), c.keepsPath);
    if (c.keepsPath)
        EXPECT_GT(agent.remainingDistance(), 15.0f) << "the path is kept";
    else
        EXPECT_FLOAT_EQ(agent.remainingDistance(), 0);
    if (c.release) {
        c.release(tw, agent);
        tw.frames(30, kFrame);
        EXPECT_GT(distanceXZ(agent.transform().position(), held), 1.0f) << "walks again once released";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holds, AgentStandsStill,
    ::testing::Values(
        StandStillCase{"Stopped", [](TestWorld&, NavAgent& a) { a.setStopped(true); }, true,
                       [](TestWorld&, NavAgent& a) { a.setStopped(false); }},
        StandStillCase{"SpeedZero", [](TestWorld&, NavAgent& a) { a.setSpeed(0); }, true,
                       [](TestWorld&, NavAgent& a) { a.setSpeed(3.5f); }},
        StandStillCase{"TimeScaleZero", [](TestWorld& tw, NavAgent&) { tw->clock().setTimeScale(0); }, true,
                       [](TestWorld& tw, NavAgent&) { tw->clock().setTimeScale(1); }},
        StandStillCase{"ResetPath", [](TestWorld&, NavAgent& a) { a.ResetPath(); }, false, nullptr}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(NavAgentTest, WithoutUpdatePositionTheObjectStaysAndTheAgentResyncsToIt) {
    const Vec3 start{-8, 0, -5}, goal{8, 0, -5};
    NavAgent& agent = spawnAgent(tw.world(), start);
    agent.updatePosition = false;
    ASSERT_TRUE(agent.SetDestination(goal));
    const float full = agent.remainingDistance();
    tw.frames(45, kFrame);
    EXPECT_LT(distanceXZ(agent.transform().position(), start), 1e-3f) << "the object stays";
    EXPECT_GT(glm::length(agent.velocity()), 1.0f) << "the agent still walks";
    EXPECT_LT(agent.remainingDistance(), full - 2.0f);

    // A new destination starts from the object again.
    ASSERT_TRUE(agent.SetDestination(goal + Vec3(0, 0, 1)));
    EXPECT_NEAR(agent.remainingDistance(), distanceXZ(start, goal + Vec3(0, 0, 1)), 0.2f);
}

/// Destinations that are not on the mesh: the agent goes to the reachable point nearest to them.
struct OffMeshCase {
    const char* name;
    std::vector<BoxSpec> extra; // boxes added to the level
    Vec3 target;
    bool accepted;
    Vec3 expected; // where the path ends (xz), when accepted
    float tolerance;
};
void PrintTo(const OffMeshCase& c, std::ostream* os) { *os << c.name; }

class OffMeshDestination : public ::testing::TestWithParam<OffMeshCase> {};

TEST_P(OffMeshDestination, GoesToTheNearestReachablePoint) {
    const OffMeshCase& c = GetParam();
    TestWorld tw;
    std::vector<BoxSpec> boxes{kGround};
    boxes.insert(boxes.end(), c.extra.begin(), c.extra.end());
    loadLevel(tw.world(), tw.dataDir() / "navmesh", boxes);
    NavAgent& agent = spawnAgent(tw.world(), {0, 0, -6});
    const Vec3 before = agent.transform().position();
    ASSERT_EQ(agent.SetDestination(c.target), c.accepted);
    tw.frames(360, kFrame);
    if (!c.accepted) {
        EXPECT_FALSE(agent.hasPath());
        EXPECT_LT(distanceXZ(agent.transform().position(), before), 1e-3f);
        return;
    }
    EXPECT_LT(distanceXZ(agent.destination(), c.expected), c.tolerance);
    EXPECT_FALSE(agent.hasPath()) << "arrived";
    // The crowd keeps an agent about its radius off the mesh's edge, where these ends lie.
    EXPECT_LT(distanceXZ(agent.transform().position(), agent.destination()), agent.radius);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OffMeshDestination,
    ::testing::Values(
        // The pillar's face is at z = 2 - 1; the agent keeps its radius (0.5 m) off it.
        OffMeshCase{"InsideAPillar", {{{0, 1.5f, 2}, {1, 1.5f, 1}}}, {0, 0, 1.3f}, true, {0, 0, 0.4f}, 0.35f},
        OffMeshCase{"PastTheEdge", {}, {0, 0, 14}, true, {0, 0, 9.3f}, 0.35f},
        // A platform 4 m beyond the ground's edge: its nearest point is on it, but the walk ends
        // at the ground's edge facing it.
        OffMeshCase{"OnAnUnreachableIsland", {{{16, -0.5f, 0}, {2, 0.5f, 2}}}, {16, 0, 0}, true, {9.3f, 0, 0}, 0.35f},
        OffMeshCase{"FarFromEverything", {}, {0, 0, 60}, false, {}, 0}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

/// Ways to put an agent somewhere else: its next path starts there.
struct MoveCase {
    const char* name;
    std::function<void(NavAgent&, const Vec3&)> move;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class AgentMovedFromOutside : public NavAgentTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(AgentMovedFromOutside, NextPathStartsThere) {
    NavAgent& agent = spawnAgent(tw.world(), {-8, 0, -5});
    ASSERT_TRUE(agent.SetDestination({8, 0, -5}));
    tw.frames(10, kFrame);
    const Vec3 there{6, 0, -8};
    GetParam().move(agent, there);
    tw.frames(1, kFrame);
    EXPECT_LT(distanceXZ(agent.transform().position(), there), 0.3f);
    EXPECT_TRUE(agent.hasPath()) << "the destination is kept";
    EXPECT_NEAR(agent.remainingDistance(), distanceXZ(there, {8, 0, -5}), 0.4f);
    tw.frames(90, kFrame);
    EXPECT_LT(distanceXZ(agent.transform().position(), {8, 0, -5}), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Moves, AgentMovedFromOutside,
                         ::testing::Values(MoveCase{"Warp", [](NavAgent& a, const Vec3& p) { ASSERT_TRUE(a.Warp(p)); }},
                                           MoveCase{"TransformSet", [](NavAgent& a, const Vec3& p) {
                                                        a.transform().setPosition(p);
                                                    }}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(NavAgentTest, TurningTheObjectDoesNotDisturbTheWalk) {
    NavAgent& agent = spawnAgent(tw.world(), {-8, 0, -5});
    agent.updateRotation = false;
    ASSERT_TRUE(agent.SetDestination({8, 0, -5}));
    float heading = 0;
    for (int i = 0; i < 180 && agent.hasPath(); ++i) { // 16 m at 3.5 m/s: under 5 s
        agent.transform().setEulerAngles({0, heading += 7, 0}); // a zombie turning to face the player
        tw.frames(1, kFrame);
    }
    EXPECT_FALSE(agent.hasPath());
    EXPECT_LT(distanceXZ(agent.transform().position(), {8, 0, -5}), 0.1f);
}

TEST_F(NavAgentTest, KeepsItsDestinationAcrossARebuild) {
    NavAgent& agent = spawnAgent(tw.world(), {-8, 0, -5});
    ASSERT_TRUE(agent.SetDestination({8, 0, -5}));
    tw.frames(15, kFrame);
    ASSERT_TRUE(nav().rebuild());
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.hasPath());
    tw.frames(180, kFrame);
    EXPECT_LT(distanceXZ(agent.transform().position(), {8, 0, -5}), 0.1f);
}

TEST_F(NavAgentTest, JoinsTheCrowdWhenEnabledAndLeavesWhenDisabled) {
    NavAgent& agent = spawnAgent(tw.world(), {3, 1.2f, -4}); // a little above the ground
    EXPECT_TRUE(agent.isOnNavMesh());
    auto active = [&] {
        int n = 0;
        for (int i = 0; i < nav().crowd()->getAgentCount(); ++i) n += nav().crowd()->getAgent(i)->active ? 1 : 0;
        return n;
    };
    EXPECT_EQ(active(), 1);
    tw.frames(1, kFrame);
    EXPECT_NEAR(agent.transform().position().y, 0, 0.2f) << "placed on the nearest polygon";

    agent.setEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(active(), 0);
    EXPECT_FALSE(agent.SetDestination({3, 0, -8}));
    agent.setEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());

    agent.gameObject().setActive(false);
    EXPECT_EQ(active(), 0);
    EXPECT_EQ(nav().agentCount(), 0);
    agent.gameObject().setActive(true);
    EXPECT_EQ(active(), 1);
    EXPECT_TRUE(agent.SetDestination({3, 0, -8}));
}

TEST_F(NavAgentTest, AgentsWalkingAtEachOtherKeepApart) {
    NavAgent& a = spawnAgent(tw.world(), {-7, 0, -5}, "A");
    NavAgent& b = spawnAgent(tw.world(), {7, 0, -4.9f}, "B");
    ASSERT_TRUE(a.SetDestination({7, 0, -5}));
    ASSERT_TRUE(b.SetDestination({-7, 0, -5}));
    float closest = 100;
    for (int i = 0; i < 300; ++i) {
        tw.frames(1, kFrame);
        closest = std::min(closest, distanceXZ(a.transform().position(), b.transform().position()));
    }
    EXPECT_GT(closest, 0.8f) << "two 0.5 m agents pass without walking through each other";
    EXPECT_LT(distanceXZ(a.transform().position(), {7, 0, -5}), 0.5f);
    EXPECT_LT(distanceXZ(b.transform().position(), {-7, 0, -5}), 0.5f);
}

TEST_F(NavAgentTest, TemplateCopiesWalkOnTheirOwn) {
    NavAgent& original = spawnAgent(tw.world(), {-8, 0, -5});
    ASSERT_TRUE(original.SetDestination({8, 0, -5}));
    GameObject& copy = tw->instantiate(original.gameObject(), Vec3(-8, 0, -8), Quat(1, 0, 0, 0));
    auto* clone = copy.getComponent<NavAgent>();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->isOnNavMesh());
    EXPECT_FALSE(clone->hasPath()) << "a copy does not take over the original's path";
    EXPECT_EQ(nav().agentCount(), 2);
    tw.frames(30, kFrame);
    EXPECT_LT(distanceXZ(copy.transform().position(), {-8, 0, -8}), 1e-3f);
}

} // namespace
} // namespace zf::test
