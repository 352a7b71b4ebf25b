// The damage direction indicator: markers toward what hurt the player, fading out.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/services/DamageIndicator.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

// Marks attackers around a player and reads back the angle and opacity of the resulting markers. A
// mark stores where the source stood at that moment; later frames fade the marker and measure its
// angle again from the player's current heading. The world holds one object tagged as the player
// and one indicator on a separate object, and a frame runs before the first mark so that the
// indicator has started.
class DamageIndicatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        player = &tw->createObject("Player");
        player->tag = "Player";
        indicator = &tw->createObject("HUD").addComponent<DamageIndicator>();
        tw.frames(1);
    }
    // All attackers carry the same name, so the indicator has to tell them apart by the object
    // itself.
    GameObject& attackerAt(const Vec3& position) {
        GameObject& o = tw->createObject("Zombie");
        o.transform().setPosition(position);
        return o;
    }
    TestWorld tw;
    GameObject* player = nullptr;
    DamageIndicator* indicator = nullptr;
};

struct DirectionCase {
    float playerYaw;
    Vec3 source;
    float angle;
};

TEST_F(DamageIndicatorTest, PointsTowardTheSourceRelativeToWhereThePlayerLooks) {
    // Angles are in degrees, with 0 straight ahead and positive to the right: the bearing of the
    // source minus the player's yaw. The source (3, 0, -3) has a bearing of 135; with a yaw of 90,
    // the source (0, 0, 5) gives 0 - 90 = -90. Height does not count, so (0, 7, 5) is still
    // straight ahead.
    const DirectionCase cases[] = {
        {0, {0, 0, 5}, 0},     {0, {5, 0, 0}, 90},   {0, {-5, 0, 0}, -90}, {0, {3, 0, -3}, 135},
        {90, {5, 0, 0}, 0},    {90, {0, 0, 5}, -90}, {0, {0, 7, 5}, 0},    {-45, {-4, 0, 4}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.playerYaw << " source " << c.source.x << ","
                                        << c.source.y << "," << c.source.z);
        player->transform().setEulerAngles({0, c.playerYaw, 0});
        GameObject& source = attackerAt(c.source);
        indicator->Mark(source);
        const auto& m = indicator->markers().back();
        EXPECT_NEAR(m.angle, c.angle, 0.01f);
        EXPECT_FLOAT_EQ(m.alpha, 1.0f);
    }
    player->transform().setEulerAngles({0, 0, 0});
    indicator->Mark(attackerAt({0, 0, -5}));
    // Straight behind can come out as 180 or -180, and both are right, so the sign is dropped.
    EXPECT_NEAR(std::abs(indicator->markers().back().angle), 180.0f, 0.01f) << "straight behind";
}

TEST_F(DamageIndicatorTest, FadesOutOverTwoSecondsOfGameTime) {
    indicator->Mark(attackerAt({5, 0, 0}));
    tw.seconds(1.0);
    ASSERT_EQ(indicator->markers().size(), 1u);
    // One second of two leaves half the opacity. A single frame changes it by about 0.008, so the
    // tolerance allows for a frame or two.
    EXPECT_NEAR(indicator->markers()[0].alpha, 0.5f, 0.02f);

    tw->clock().setTimeScale(0);
    tw.seconds(3.0);
    ASSERT_EQ(indicator->markers().size(), 1u) << "paused: the marker stands still";
    EXPECT_NEAR(indicator->markers()[0].alpha, 0.5f, 0.02f);

    tw->clock().setTimeScale(1);
    // Together with the first second this makes 2.05 s of game time, just past the end; the paused
    // 3 s do not count.
    tw.seconds(1.05);
    EXPECT_TRUE(indicator->markers().empty());
}

TEST_F(DamageIndicatorTest, ANewHitFromTheSameSourceRefreshesItsMarker) {
    GameObject& zombie = attackerAt({5, 0, 0});
    GameObject& other = attackerAt({-5, 0, 0});
    indicator->Mark(zombie);
    // The marker has faded to about 0.25 by now, which makes the return to full opacity visible.
    tw.seconds(1.5);
    zombie.transform().setPosition({0, 0, 5});
    indicator->Mark(zombie);
    indicator->Mark(other);
    ASSERT_EQ(indicator->markers().size(), 2u) << "one marker per source";
    EXPECT_FLOAT_EQ(indicator->markers()[0].alpha, 1.0f);
    EXPECT_NEAR(indicator->markers()[0].angle, 0.0f, 0.01f) << "toward where it hit from last";
    EXPECT_NEAR(indicator->markers()[1].angle, -90.0f, 0.01f);
}

TEST_F(DamageIndicatorTest, KeepsTheHitPositionAndTurnsWithThePlayer) {
    GameObject& zombie = attackerAt({5, 0, 0});
    indicator->Mark(zombie);
    zombie.transform().setPosition({-5, 0, 0});
    tw->destroy(zombie);
    // The hit came from +x, which a yaw of 90 puts straight ahead. Had the marker followed the
    // attacker to the other side, it would point backwards instead.
    player->transform().setEulerAngles({0, 90, 0});
    tw.frames(1);
    ASSERT_EQ(indicator->markers().size(), 1u);
    EXPECT_NEAR(indicator->markers()[0].angle, 0.0f, 0.01f)
        << "the player turned toward the hit; the attacker's later moves and removal do not matter";
}

TEST(DamageIndicatorWithoutPlayer, MeasuresFromItsOwnObject) {
    TestWorld tw;
    GameObject& hud = tw->createObject("HUD");
    auto& indicator = hud.addComponent<DamageIndicator>();
    tw.frames(1);
    // No object is tagged as the player here, so the angle is taken from the indicator's own
    // object at the origin, and -x lies to its left.
    GameObject& source = tw->createObject("Barrel");
    source.transform().setPosition({-3, 0, 0});
    indicator.Mark(source);
    EXPECT_NEAR(indicator.markers().at(0).angle, -90.0f, 0.01f);
}

} // namespace
} // namespace zf::test
