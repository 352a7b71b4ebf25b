// Hinge and cone-twist joints: limits that hold, and constraints that come and go with the bodies.
#include <gtest/gtest.h>

#include "PhysicsProbe.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

/// A bar two units long hanging sideways from a pivot at (0, 5, 0): its object sits at its middle,
/// the joint's anchor at its left end. Gravity swings it down about the z axis.
class JointTest : public ::testing::Test {
protected:
    Rigidbody& makeBar() {
        Rigidbody& bar = addBodyBox(tw.world(), "Bar", {1, 5, 0}, {2, 0.2f, 0.2f});
        return bar;
    }
    /// How far the bar has turned below the horizontal, in degrees (positive: its free end dropped).
    float droop(const Rigidbody& bar) const {
        const Vec3 along = bar.transform().right();
        return glm::degrees(std::asin(std::clamp(-along.y, -1.0f, 1.0f)));
    }
    void seconds(float s) { tw.frames(static_cast<int>(s / 0.02f + 0.5f), 0.02f); }

    TestWorld tw;
};

TEST_F(JointTest, HingeHoldsItsLimit) {
    Rigidbody& bar = makeBar();
    auto& hinge = bar.gameObject().addComponent<HingeJoint>();
    hinge.anchor = {-1, 0, 0};
    hinge.axis = {0, 0, 1};
    hinge.useLimits = true;
    hinge.minLimit = -30;
    hinge.maxLimit = 30;
    float deepest = 0;
    for (int i = 0; i < 150; ++i) {
        tw.frames(1, 0.02f);
        deepest = std::max(deepest, droop(bar));
    }
    EXPECT_TRUE(hinge.isConnected());
    EXPECT_NEAR(droop(bar), 30, 3) << "rests against the limit";
    EXPECT_LT(deepest, 36) << "never swings far past it";
    EXPECT_NEAR(std::abs(hinge.angle()), 30, 3);
    const Vec3 pivot = bar.transform().transformPoint({-1, 0, 0});
    EXPECT_NEAR(glm::length(pivot - Vec3(0, 5, 0)), 0, 0.02f) << "the end stays on the pivot";
}

TEST_F(JointTest, HingeWithoutLimitsHangsStraightDown) {
    Rigidbody& bar = makeBar();
    bar.drag = bar.angularDrag = 2; // let it settle
    auto& hinge = bar.gameObject().addComponent<HingeJoint>();
    hinge.anchor = {-1, 0, 0};
    hinge.axis = {0, 0, 1};
    seconds(8);
    EXPECT_NEAR(droop(bar), 90, 3);
    EXPECT_NEAR(bar.transform().position().y, 4, 0.03f);
}

TEST_F(JointTest, ConnectedBodyJointComesAndGoesWithTheBodies) {
    Rigidbody& anchorBody = addBodyBox(tw.world(), "Torso", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, true);
    Rigidbody& arm = makeBar();
    auto& joint = arm.gameObject().addComponent<CharacterJoint>();
    joint.connectedBody = &anchorBody;
    joint.anchor = {-1, 0, 0};
    joint.axis = {1, 0, 0};
    joint.swing1Limit = joint.swing2Limit = 20;
    seconds(3);
    ASSERT_TRUE(joint.isConnected());
    EXPECT_LT(droop(arm), 26) << "the swing limit holds the arm up";
    EXPECT_GT(droop(arm), 10);

    anchorBody.setEnabled(false);
    tw.frames(1, 0.02f);
    EXPECT_FALSE(joint.isConnected()) << "taken away with the connected body";
    anchorBody.setEnabled(true);
    tw.frames(1, 0.02f);
    EXPECT_TRUE(joint.isConnected()) << "made again when both bodies are back";

    tw->destroy(anchorBody.gameObject());
    seconds(2);
    EXPECT_FALSE(joint.isConnected());
    EXPECT_EQ(joint.connectedBody, nullptr) << "the reference to the removed body reads as none";
    EXPECT_LT(arm.transform().position().y, 0) << "the arm falls freely";
}

TEST_F(JointTest, ALimbWithoutAShapeGoesLimpOnItsJoint) {
    // As a living zombie's arm: kinematic, its box off, tied to a kinematic torso without a shape.
    GameObject& torso = tw->createObject("Torso");
    torso.transform().setPosition({0, 5, 0});
    auto& torsoBody = torso.addComponent<Rigidbody>();
    torsoBody.isKinematic = true;
    GameObject& arm = tw->createObject("Arm", &torso.transform());
    arm.transform().setLocalPosition({1, 0, 0});
    auto& armBody = arm.addComponent<Rigidbody>();
    armBody.isKinematic = true;
    auto& box = arm.addComponent<BoxCollider>();
    box.size = {2, 0.2f, 0.2f};
    box.setEnabled(false);
    auto& hinge = arm.addComponent<HingeJoint>();
    hinge.connectedBody = &torsoBody;
    hinge.anchor = {-1, 0, 0};
    hinge.axis = {0, 0, 1};
    for (int i = 0; i < 25; ++i) {
        torso.transform().translate({0.04f, 0, 0});
        tw.frames(1, 0.02f);
    }
    EXPECT_TRUE(hinge.isConnected());
    EXPECT_NEAR(droop(armBody), 0, 0.01f);

    armBody.isKinematic = false;
    armBody.drag = armBody.angularDrag = 2; // let it settle
    box.setEnabled(true);
    seconds(8);
    EXPECT_TRUE(hinge.isConnected());
    EXPECT_NEAR(droop(armBody), 90, 3) << "hangs straight down";
    const Vec3 pivot = arm.transform().transformPoint({-1, 0, 0});
    EXPECT_NEAR(glm::length(pivot - Vec3(1, 5, 0)), 0, 0.02f) << "from the torso where it stopped";

    // Stiff again, carried off, then limp once more: the joint still holds it.
    armBody.isKinematic = true;
    box.setEnabled(false);
    tw.frames(2, 0.02f);
    torso.transform().translate({0, 2, 0});
    tw.frames(2, 0.02f);
    EXPECT_TRUE(hinge.isConnected());
    armBody.isKinematic = false;
    box.setEnabled(true);
    seconds(1);
    EXPECT_NEAR(glm::length(arm.transform().transformPoint({-1, 0, 0}) - Vec3(1, 7, 0)), 0, 0.02f);
}

// A horde's limbs: many kinematic arms on kinematic torsos, changing one after another. Each joint
// follows the changes to its own bodies whatever else changed in between, and only those.
TEST_F(JointTest, EachLimbFollowsItsOwnBodiesWhileOthersChange) {
    struct Limb {
        GameObject* torso;
        Rigidbody *torsoBody, *armBody;
        BoxCollider* box;
        HingeJoint* hinge;
    };
    std::vector<Limb> limbs;
    for (int i = 0; i < 4; ++i) {
        Limb l{};
        l.torso = &tw->createObject("Torso" + std::to_string(i));
        l.torso->transform().setPosition({10.0f * static_cast<float>(i), 5, 0});
        l.torsoBody = &l.torso->addComponent<Rigidbody>();
        l.torsoBody->isKinematic = true;
        GameObject& arm = tw->createObject("Arm" + std::to_string(i), &l.torso->transform());
        arm.transform().setLocalPosition({1, 0, 0});
        l.armBody = &arm.addComponent<Rigidbody>();
        l.armBody->isKinematic = true;
        l.box = &arm.addComponent<BoxCollider>();
        l.box->size = {2, 0.2f, 0.2f};
        l.box->setEnabled(false);
        l.hinge = &arm.addComponent<HingeJoint>();
        l.hinge->connectedBody = l.torsoBody;
        l.hinge->anchor = {-1, 0, 0};
        l.hinge->axis = {0, 0, 1};
        limbs.push_back(l);
    }
    tw.frames(3, 0.02f);
    // The first arm goes limp; the second's box comes and goes (its body is rebuilt each time).
    limbs[0].armBody->isKinematic = false;
    limbs[0].box->setEnabled(true);
    for (int i = 0; i < 10; ++i) {
        limbs[1].box->setEnabled(i % 2 == 0);
        tw.frames(1, 0.02f);
    }
    // The third arm goes limp as the first one goes stiff again.
    limbs[2].armBody->isKinematic = false;
    limbs[2].box->setEnabled(true);
    limbs[0].armBody->isKinematic = true;
    limbs[0].box->setEnabled(false);
    seconds(1);
    EXPECT_GT(droop(*limbs[2].armBody), 20) << "the limp arm swings down on its joint";
    EXPECT_NEAR(glm::length(limbs[2].armBody->transform().transformPoint({-1, 0, 0}) - Vec3(20, 5, 0)), 0, 0.02f);
    const float stiff = droop(*limbs[0].armBody);
    EXPECT_GT(stiff, 5) << "it had swung down before it went stiff";
    for (int i : {1, 3}) EXPECT_NEAR(droop(*limbs[static_cast<size_t>(i)].armBody), 0, 0.01f) << i;
    for (const Limb& l : limbs) EXPECT_TRUE(l.hinge->isConnected());
    // Without its connected body the third joint lets go; the others hold as they were.
    const float hung = limbs[2].armBody->transform().position().y;
    limbs[2].torsoBody->setEnabled(false);
    seconds(1);
    EXPECT_FALSE(limbs[2].hinge->isConnected());
    EXPECT_LT(limbs[2].armBody->transform().position().y, hung - 2) << "falls once the torso is gone";
    EXPECT_NEAR(droop(*limbs[0].armBody), stiff, 0.01f);
    for (int i : {0, 1, 3}) EXPECT_TRUE(limbs[static_cast<size_t>(i)].hinge->isConnected()) << i;
}

TEST_F(JointTest, RemovingTheJointsOwnBodyIsSafe) {
    Rigidbody& bar = makeBar();
    auto& hinge = bar.gameObject().addComponent<HingeJoint>();
    hinge.anchor = {-1, 0, 0};
    tw.frames(2, 0.02f);
    ASSERT_TRUE(hinge.isConnected());
    tw->destroy(bar.gameObject());
    tw.frames(2, 0.02f);
    EXPECT_TRUE(tw->system<PhysicsWorld>().OverlapSphere({1, 5, 0}, 2).empty());
}

} // namespace
} // namespace zf::test
