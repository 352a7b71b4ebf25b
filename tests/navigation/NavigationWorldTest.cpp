// The navigation mesh of a level: when it is built, what it answers, and levels without one.
#include <gtest/gtest.h>

#include "DetourCrowd.h"
#include "NavTestLevel.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavHit.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/navigation/NavPath.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/services/SceneFile.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Loads three levels in turn into one world. Each load replaces the scene before it, so the mesh
// must appear with the second level and be gone with the third.
TEST(NavigationWorldTest, BuildsWhenASceneWithSettingsLoads) {
    TestWorld tw;
    loadLevel(tw.world(), tw.dataDir() / "navmesh", {kGround}, "Plain", /*withSettings=*/false);
    NavigationWorld& nav = tw->system<NavigationWorld>();
    EXPECT_FALSE(nav.hasMesh()) << "a scene without NavMeshSettings has no navigation";

    loadLevel(tw.world(), tw.dataDir() / "navmesh", {kGround, kWall}, "Yard");
    EXPECT_TRUE(nav.hasMesh());
    EXPECT_GT(nav.lastBuild().polygons, 0);

    loadLevel(tw.world(), tw.dataDir() / "navmesh", {kGround}, "Plain", false);
    EXPECT_FALSE(nav.hasMesh()) << "the mesh leaves with its scene";
}

TEST(NavigationWorldTest, ASceneFileSetsUpTheMeshAndItsAgents) {
    TestWorld tw;
    // This test does not go through loadLevel, so it has to set the folder itself before the scene
    // arrives and builds its mesh.
    tw->system<NavigationWorld>().setCacheFolder(tw.dataDir() / "navmesh");
    const char* kScene = R"({ "objects": [
      { "name": "Navigation", "components": [ { "type": "NavMeshSettings", "agentRadius": 0.4, "maxAgents": 64, "fullSteeringAgents": 5 } ] },
      { "name": "Ground", "static": true, "position": [0, -0.5, 0],
        "components": [ { "type": "TestBox", "halfExtents": [10, 0.5, 10] } ] },
      { "name": "Zombie", "position": [-5, 0, 0],
        "components": [ { "type": "NavAgent", "speed": 2, "stoppingDistance": 1, "updateRotation": false } ] }
    ] })";
    tw->replaceScenes(SceneFile::parseScene(tw.world(), "Yard", kScene, "test Yard"));
    NavigationWorld& nav = tw->system<NavigationWorld>();
    ASSERT_TRUE(nav.hasMesh());
    // Detour's getAgentCount gives the capacity of the crowd, not the number of agents in use, so
    // it equals maxAgents although the scene has a single agent.
    EXPECT_EQ(nav.crowd()->getAgentCount(), 64);
    EXPECT_EQ(nav.fullSteeringAgents(), 5);
    auto* agent = tw->find("Zombie")->getComponent<NavAgent>();
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    // One second at 2 m/s takes the agent from x = -5 to about -3, so it is still at full speed
    // when its velocity is read.
    tw.frames(30, 1.0f / 30);
    EXPECT_NEAR(glm::length(agent->velocity()), 2, 0.05f) << "the scene's speed";
    EXPECT_EQ(agent->transform().rotation(), Quat(1, 0, 0, 0)) << "the scene turned rotation updates off";
    // Five more seconds allow 12 m in all, more than the 9 m needed. The agent halts one stopping
    // distance short of x = 5, at x = 4.
    tw.frames(150, 1.0f / 30);
    EXPECT_NEAR(agent->transform().position().x, 4, 0.1f) << "the scene's stopping distance";
}

// Geometry is gathered from the live world on each call, so no rebuild is needed between the
// counts. Of the three added objects only the crate is both static and active, and it adds one
// box.
TEST(NavigationWorldTest, OnlyActiveStaticGeometryCounts) {
    TestWorld tw;
    loadLevel(tw.world(), tw.dataDir() / "navmesh", {kGround});
    NavigationWorld& nav = tw->system<NavigationWorld>();
    const size_t groundOnly = nav.gatherGeometry().triangleCount();
    // Six faces of two triangles each.
    EXPECT_EQ(groundOnly, 12u);

    GameObject& moving = tw->createObject("Cart"); // not static: a moving thing is no wall
    moving.addComponent<TestBox>();
    GameObject& hidden = tw->createObject("Hidden");
    hidden.isStatic = true;
    hidden.addComponent<TestBox>();
    hidden.setActive(false);
    GameObject& crate = tw->createObject("Crate");
    crate.isStatic = true;
    crate.addComponent<TestBox>();
    EXPECT_EQ(nav.gatherGeometry().triangleCount(), groundOnly + 12);
}

TEST(NavigationWorldTest, SamplePositionFindsTheNearestPointOnTheMesh) {
    TestWorld tw;
    loadLevel(tw.world(), tw.dataDir() / "navmesh", {kGround, kWall});
    NavigationWorld& nav = tw->system<NavigationWorld>();
    NavHit hit;
    // The point is 1 m above the ground, so a radius of 1.5 reaches the mesh and the 0.5 used
    // further down does not.
    ASSERT_TRUE(nav.SamplePosition({2, 1, 3}, 1.5f, hit));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, 2, 0.05f);
    EXPECT_NEAR(hit.position.y, 0, 0.15f);
    EXPECT_NEAR(hit.position.z, 3, 0.05f);
    EXPECT_NEAR(hit.distance, 1, 0.15f);

    EXPECT_FALSE(nav.SamplePosition({2, 1, 3}, 0.5f, hit)) << "the mesh is 1 m below";
    // The same hit object held a result from the call before; a failed search must clear its flag
    // and not leave the old answer standing.
    EXPECT_FALSE(hit.hit);
    // Inside the wall: the nearest walkable point is off its face by the agent radius.
    ASSERT_TRUE(nav.SamplePosition({0, 0, 0}, 2, hit));
    // Half the wall's thickness plus the agent radius is 0.75, and the tolerance of one cell or so
    // allows 0.5 to 1. Both sides are equally near, hence the absolute value.
    EXPECT_NEAR(std::abs(hit.position.z), 0.25f + 0.5f, 0.25f);
}

TEST(NavigationWorldTest, CalculatePathGoesAroundTheWall) {
    TestWorld tw;
    loadLevel(tw.world(), tw.dataDir() / "navmesh", {kGround, kWall});
    NavigationWorld& nav = tw->system<NavigationWorld>();
    NavPath path;
    ASSERT_TRUE(nav.CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path.status, NavPath::Status::Complete);
    // The start, at least one turn at an end of the wall, and the goal.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().z, -5, 0.05f);
    EXPECT_NEAR(path.corners.back().z, 5, 0.05f);
    // The straight line is 10 m. Rounding the wall's end at x = 6 takes two legs of about 7.65 m
    // and 0.5 m past its thickness, some 15.8 m, so a shorter path would have cut through.
    EXPECT_GT(path.length(), 15.5f);
    for (const Vec3& c : path.corners) EXPECT_FALSE(std::abs(c.x) < 6 && std::abs(c.z) < 0.25f);

    // The ground ends at z = 10, so the goal is 50 m beyond it. The path object is reused, and the
    // failed call must overwrite its earlier Complete status.
    EXPECT_FALSE(nav.CalculatePath({0, 0, -5}, {0, 0, 60}, path)) << "no mesh near the end";
    EXPECT_EQ(path.status, NavPath::Status::Invalid);
}

/// A raised platform beside the ground: reachable when its step is no higher than agentClimb.
struct StepCase {
    const char* name;
    float stepHeight;
    float agentClimb;
    NavPath::Status expected;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class StepUp : public ::testing::TestWithParam<StepCase> {};

// A path that cannot climb the step still succeeds but ends early, so the return value is true in
// all cases and the status tells them apart.
TEST_P(StepUp, IsClimbedOnlyUpToAgentClimb) {
    const StepCase& c = GetParam();
    TestWorld tw;
    // The platform's centre is at half its height, so it stands on the ground with its top at
    // stepHeight. It covers x and z from 2 to 8, which puts the goal in the middle of its top.
    NavMeshSettings* settings = loadLevel(tw.world(), tw.dataDir() / "navmesh",
                                          {kGround, {{5, c.stepHeight / 2, 5}, {3, c.stepHeight / 2, 3}}});
    // The load has already built a mesh with the default climb; the new value takes effect only
    // through the rebuild below.
    settings->agentClimb = c.agentClimb;
    NavigationWorld& nav = tw->system<NavigationWorld>();
    ASSERT_TRUE(nav.rebuild());
    NavPath path;
    ASSERT_TRUE(nav.CalculatePath({-5, 0, -5}, {5, c.stepHeight, 5}, path));
    EXPECT_EQ(path.status, c.expected);
    // A partial path stops at some other point, so its last corner says nothing about the
    // platform's height.
    if (c.expected == NavPath::Status::Complete) { // polygon heights sit a cell or two high
        EXPECT_NEAR(path.corners.back().y, c.stepHeight, 0.25f);
    }
}

// The two high steps are equal and differ only in agentClimb, 0.4 against 0.8, so the setting and
// not the height decides the result.
INSTANTIATE_TEST_SUITE_P(Steps, StepUp,
                         ::testing::Values(StepCase{"LowStep", 0.3f, 0.4f, NavPath::Status::Complete},
                                           StepCase{"HighStep", 0.7f, 0.4f, NavPath::Status::Partial},
                                           StepCase{"HighStepTallClimb", 0.7f, 0.8f, NavPath::Status::Complete}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

/// Levels that have nothing an agent can walk on.
struct UnwalkableCase {
    const char* name;
    // An empty list still gives a scene with settings, just without any static geometry.
    std::vector<BoxSpec> boxes;
};
void PrintTo(const UnwalkableCase& c, std::ostream* os) { *os << c.name; }

class UnwalkableLevel : public ::testing::TestWithParam<UnwalkableCase> {};

// With no mesh, every request must be refused by its return value and the agent must not move,
// even after frames have run.
TEST_P(UnwalkableLevel, LogsAnErrorAndAgentsStayPut) {
    TestWorld tw;
    // Created before the load, because the load is what builds the mesh and logs the error.
    LogCapture log;
    loadLevel(tw.world(), tw.dataDir() / "navmesh", GetParam().boxes, "Cellar");
    NavigationWorld& nav = tw->system<NavigationWorld>();
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_TRUE(log.containsError("scene \"Cellar\" has no navigation mesh")) << "the error names the scene";

    NavAgent& agent = spawnAgent(tw.world(), {0, 0, 0});
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({3, 0, 3}));
    EXPECT_FALSE(agent.Warp({1, 0, 1}));
    EXPECT_FLOAT_EQ(agent.remainingDistance(), 0);
    NavHit hit;
    EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, 5, hit));
    NavPath path;
    EXPECT_FALSE(nav.CalculatePath({0, 0, 0}, {1, 0, 1}, path));
    tw.frames(10);
    EXPECT_EQ(agent.transform().position(), Vec3(0));
    const auto folder = tw.dataDir() / "navmesh";
    // Either state is fine. The existence check comes first because is_empty throws for a path
    // that is not there.
    EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder))
        << "nothing is cached for a failed build";
}

INSTANTIATE_TEST_SUITE_P(Levels, UnwalkableLevel,
                         ::testing::Values(UnwalkableCase{"NoGeometry", {}},
                                           // A post's top is narrower than an agent.
                                           UnwalkableCase{"OnlyAThinPost", {{{0, 1, 0}, {0.2f, 1, 0.2f}}}}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Four settings are spoilt at once. Each must be reported by name, and the rebuild must still
// succeed with the defaults in their place.
TEST(NavigationWorldTest, BadSettingsAreReplacedByDefaultsWithAnError) {
    TestWorld tw;
    NavMeshSettings* settings = loadLevel(tw.world(), tw.dataDir() / "navmesh", {kGround});
    settings->cellSize = 0;
    settings->agentSlope = 120;
    settings->maxAgents = -3;
    settings->fullSteeringAgents = 5000;
    LogCapture log;
    NavigationWorld& nav = tw->system<NavigationWorld>();
    EXPECT_TRUE(nav.rebuild());
    EXPECT_TRUE(log.containsError("navigation settings on \"Navigation\": cellSize"));
    EXPECT_TRUE(log.containsError("agentSlope"));
    EXPECT_TRUE(log.containsError("maxAgents"));
    EXPECT_TRUE(log.containsError("fullSteeringAgents 5000 is outside 0..4096; using 32"));
    // The default capacity, used in place of -3.
    EXPECT_EQ(nav.crowd()->getAgentCount(), 512);
    EXPECT_EQ(nav.fullSteeringAgents(), NavMeshSettings::kDefaultFullSteeringAgents);
}

TEST(NavigationWorldTest, AFullCrowdLeavesTheExtraAgentOffTheMesh) {
    TestWorld tw;
    NavMeshSettings* settings = loadLevel(tw.world(), tw.dataDir() / "navmesh", {kGround});
    // The crowd made during the load has the default capacity; rebuilding makes one with two
    // places.
    settings->maxAgents = 2;
    NavigationWorld& nav = tw->system<NavigationWorld>();
    ASSERT_TRUE(nav.rebuild());
    LogCapture log;
    // Places go to agents in the order they are created, so A and B fill the crowd and C is the
    // one left out. No frame runs in this test: joining and leaving show at once.
    NavAgent& a = spawnAgent(tw.world(), {0, 0, 0}, "A");
    NavAgent& b = spawnAgent(tw.world(), {2, 0, 0}, "B");
    NavAgent& c = spawnAgent(tw.world(), {4, 0, 0}, "C");
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(b.isOnNavMesh());
    EXPECT_FALSE(c.isOnNavMesh());
    EXPECT_TRUE(log.containsError("the crowd is full (2 agents); agent \"C\""));
    // Turning B off frees its place. C does not take it unasked here; it is turned off and on to
    // make it try again.
    b.setEnabled(false);
    c.setEnabled(false);
    c.setEnabled(true);
    EXPECT_TRUE(c.isOnNavMesh()) << "a freed place is taken";
}

} // namespace
} // namespace zf::test
