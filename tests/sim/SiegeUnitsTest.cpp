// The siege simulator's small parts: how the bot turns toward what it aims at, and how the report
// names and writes what it saw.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "sim/SiegeBot.h"
#include "sim/SiegeRecorder.h"
#include "sim/SiegeReport.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

struct TurnCase {
    const char* name;
    Vec3 forward, to;
    Vec2 turn; // degrees: yaw to the right, pitch up
};

class SiegeBotTurnTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(SiegeBotTurnTest, TurnsTheShortWayToFaceThePoint) {
    const TurnCase& c = GetParam();
    const Vec2 turn = SiegeBot::turnToward(glm::normalize(c.forward), {0, 0, 0}, c.to);
    EXPECT_NEAR(turn.x, c.turn.x, 0.01f);
    EXPECT_NEAR(turn.y, c.turn.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SiegeBotTurnTest,
    ::testing::Values(TurnCase{"Ahead", {0, 0, 1}, {0, 0, 5}, {0, 0}},
                      // A positive look turns the body about +y: from +z toward +x.
                      TurnCase{"ToTheRight", {0, 0, 1}, {5, 0, 0}, {90, 0}},
                      TurnCase{"ToTheLeft", {0, 0, 1}, {-5, 0, 0}, {-90, 0}},
                      // Across the back the short way: from facing -x+z to -x-z is 90 to the left.
                      TurnCase{"AcrossTheBack", {-1, 0, 1}, {-1, 0, -1}, {-90, 0}},
                      TurnCase{"Up", {0, 0, 1}, {0, 5, 5}, {0, 45}},
                      TurnCase{"DownFromLookingUp", {0, 1, 1}, {0, -5, 5}, {0, -90}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(SiegeReportTest, CsvFieldsAreQuotedOnlyWhenTheyMustBe) {
    EXPECT_EQ(SiegeReport::csvField("Doorway_West"), "Doorway_West");
    EXPECT_EQ(SiegeReport::csvField("a,b"), "\"a,b\"");
    EXPECT_EQ(SiegeReport::csvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(SiegeReport::csvField("two\nlines"), "\"two\nlines\"");
}

TEST(SiegeRecorderTest, KindsAndAreasComeFromTheNamesTheSceneGives) {
    EXPECT_EQ(SiegeRecorder::kindOf("Walker_1_SouthWest_0"), "Walker");
    EXPECT_EQ(SiegeRecorder::kindOf("Brute"), "Brute");

    test::TestWorld tw;
    GameObject& level = tw.world().createObject("Level_3");
    GameObject& doorway = tw.world().createObject("Doorway_North", &level.transform());
    GameObject& place = tw.world().createObject("PlankPlace", &doorway.transform());
    GameObject& loose = tw.world().createObject("Level_x");
    GameObject& inLoose = tw.world().createObject("Thing", &loose.transform());
    EXPECT_EQ(SiegeRecorder::areaOf(place), 3);
    EXPECT_EQ(SiegeRecorder::areaOf(level), 3);
    EXPECT_EQ(SiegeRecorder::areaOf(inLoose), -1) << "a root that is not numbered is no area";
    EXPECT_EQ(SiegeRecorder::areaOf(tw.world().createObject("Yard")), -1);
}

} // namespace
} // namespace zf
