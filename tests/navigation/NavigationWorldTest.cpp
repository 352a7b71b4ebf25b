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
#include "support/TestWorld.h"

namespace zf::test {
namespace {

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

TEST(NavigationWorldTest, OnlyActiveStaticGeometryCounts) {
    TestWorld tw;
    loadLevel(tw.world(), tw.dataDir() / "navmesh", {kGround});
    NavigationWorld& nav = tw->system<NavigationWorld>();
    const size_t groundOnly = nav.gatherGeometry().triangleCount();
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
    ASSERT_TRUE(nav.SamplePosition({2, 1, 3}, 1.5f, hit));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, 2, 0.05f);
    EXPECT_NEAR(hit.position.y, 0, 0.15f);
    EXPECT_NEAR(hit.position.z, 3, 0.05f);
    EXPECT_NEAR(hit.distance, 1, 0.15f);

    EXPECT_FALSE(nav.SamplePosition({2, 1, 3}, 0.5f, hit)) << "the mesh is 1 m below";
    EXPECT_FALSE(hit.hit);
    // Inside the wall: the nearest walkable point is off its face by the agent radius.
    ASSERT_TRUE(nav.SamplePosition({0, 0, 0}, 2, hit));
    EXPECT_NEAR(std::abs(hit.position.z), 0.25f + 0.5f, 0.25f);
}

TEST(NavigationWorldTest, CalculatePathGoesAroundTheWall) {
    TestWorld tw;
    loadLevel(tw.world(), tw.dataDir() / "navmesh", {kGround, kWall});
    NavigationWorld& nav = tw->system<NavigationWorld>();
    NavPath path;
    ASSERT_TRUE(nav.CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path.status, NavPath::Status::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().z, -5, 0.05f);
    EXPECT_NEAR(path.corners.back().z, 5, 0.05f);
    EXPECT_GT(path.length(), 15.5f);
    for (const Vec3& c : path.corners) EXPECT_FALSE(std::abs(c.x) < 6 && std::abs(c.z) < 0.25f);

    EXPECT_FALSE(nav.CalculatePath({0, 0, -5}, {0, 0, 60}, path)) << "no mesh near the end";
    EXPECT_EQ(path.status, NavPath::Status::Invalid);
}

/// Levels that have nothing an agent can walk on.
struct UnwalkableCase {
    const char* name;
    std::vector<BoxSpec> boxes;
};

class UnwalkableLevel : public ::testing::TestWithParam<UnwalkableCase> {};

TEST_P(UnwalkableLevel, LogsAnErrorAndAgentsStayPut) {
    TestWorld tw;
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
    EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder))
        << "nothing is cached for a failed build";
}

INSTANTIATE_TEST_SUITE_P(Levels, UnwalkableLevel,
                         ::testing::Values(UnwalkableCase{"NoGeometry", {}},
                                           // A post's top is narrower than an agent.
                                           UnwalkableCase{"OnlyAThinPost", {{{0, 1, 0}, {0.2f, 1, 0.2f}}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavigationWorldTest, BadSettingsAreReplacedByDefaultsWithAnError) {
    TestWorld tw;
    NavMeshSettings* settings = loadLevel(tw.world(), tw.dataDir() / "navmesh", {kGround});
    settings->cellSize = 0;
    settings->agentSlope = 120;
    settings->maxAgents = -3;
    LogCapture log;
    NavigationWorld& nav = tw->system<NavigationWorld>();
    EXPECT_TRUE(nav.rebuild());
    EXPECT_TRUE(log.containsError("navigation settings on \"Navigation\": cellSize"));
    EXPECT_TRUE(log.containsError("agentSlope"));
    EXPECT_TRUE(log.containsError("maxAgents"));
    EXPECT_EQ(nav.crowd()->getAgentCount(), 512);
}

TEST(NavigationWorldTest, AFullCrowdLeavesTheExtraAgentOffTheMesh) {
    TestWorld tw;
    NavMeshSettings* settings = loadLevel(tw.world(), tw.dataDir() / "navmesh", {kGround});
    settings->maxAgents = 2;
    NavigationWorld& nav = tw->system<NavigationWorld>();
    ASSERT_TRUE(nav.rebuild());
    LogCapture log;
    NavAgent& a = spawnAgent(tw.world(), {0, 0, 0}, "A");
    NavAgent& b = spawnAgent(tw.world(), {2, 0, 0}, "B");
    NavAgent& c = spawnAgent(tw.world(), {4, 0, 0}, "C");
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(b.isOnNavMesh());
    EXPECT_FALSE(c.isOnNavMesh());
    EXPECT_TRUE(log.containsError("the crowd is full (2 agents); agent \"C\""));
    b.setEnabled(false);
    c.setEnabled(false);
    c.setEnabled(true);
    EXPECT_TRUE(c.isOnNavMesh()) << "a freed place is taken";
}

} // namespace
} // namespace zf::test
