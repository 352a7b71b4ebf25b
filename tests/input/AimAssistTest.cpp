// The pad's aim assist: only when the player switched it on, only for the pad's stick, only while
// the middle of the view is on a target that no wall hides.
#include <gtest/gtest.h>

#include "platform/input/AimAssist.h"
#include "platform/input/PlayerSettings.h"
#include "platform/physics/BoxCollider.h"
#include "input/PlayerRig.h"

namespace zf {
namespace {

constexpr float kTurn = 0.2f;

struct AimAssistTest : ::testing::Test {
    AimAssistTest() : rig(tw) {
        assist = &rig.camera->addComponent<AimAssist>();
        rig.settle();
    }
    /// A target box on the zombies' layer, straight ahead of the view.
    void addTarget(float distance) {
        GameObject& target = tw->createObject("Target");
        target.layer = 9;
        target.transform().setPosition(rig.camera->transform().position() + rig.camera->transform().forward() * distance);
        target.addComponent<BoxCollider>().size = {1, 2, 1};
        tw.frames(1);
    }
    float turnOf(bool padLook) {
        rig.controls.look = {kTurn, 0}; // small: the view stays on the target
        rig.controls.padLook = padLook;
        tw.frames(1);
        const float x = rig.input->look().x;
        rig.controls = {};
        return x;
    }

    test::TestWorld tw;
    test::PlayerRig rig;
    AimAssist* assist = nullptr;
};

TEST_F(AimAssistTest, SlowsOnlyThePadsTurnOverATargetAndOnlyWhenSwitchedOn) {
    addTarget(6);
    ASSERT_TRUE(assist->onTarget());
    EXPECT_FLOAT_EQ(turnOf(true), kTurn) << "off by default";
    tw->system<PlayerSettings>().set(PlayerSettings::Value::AimAssist, 1);
    EXPECT_FLOAT_EQ(turnOf(true), kTurn * assist->slowdown);
    EXPECT_FLOAT_EQ(turnOf(false), kTurn) << "the mouse's turn is never slowed";
}

TEST_F(AimAssistTest, AWallBeforeTheTargetOrNoTargetLeavesTheTurnAlone) {
    tw->system<PlayerSettings>().set(PlayerSettings::Value::AimAssist, 1);
    EXPECT_FALSE(assist->onTarget());
    EXPECT_FLOAT_EQ(turnOf(true), kTurn);
    addTarget(8);
    rig.addWall(rig.camera->transform().position() + rig.camera->transform().forward() * 4.0f, {4, 4, 0.2f});
    tw.frames(1);
    EXPECT_FALSE(assist->onTarget());
    EXPECT_FLOAT_EQ(turnOf(true), kTurn);
}

} // namespace
} // namespace zf
