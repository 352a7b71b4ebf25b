// Keeping the simulation in step with the objects: only placements that changed are taken, parked
// bones take none, and bodies switched off and on come back where their objects are.
#include <gtest/gtest.h>

#include "PhysicsProbe.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

class SyncTest : public ::testing::Test {
protected:
    PhysicsWorld& physics() { return tw->system<PhysicsWorld>(); }
    /// A kinematic body without a shape: an animated bone of a living zombie.
    Rigidbody& addBone(const std::string& name, const Vec3& position, Transform* parent = nullptr) {
        Rigidbody& bone = addBodyBox(tw.world(), name, position, {0.2f, 0.2f, 0.2f}, true);
        bone.gameObject().getComponent<BoxCollider>()->setEnabled(false);
        if (parent) bone.transform().setParent(parent);
        return bone;
    }
    bool hitsAt(const Vec3& p) {
        RaycastHit hit;
        return physics().Raycast(p + Vec3(0, 5, 0), {0, -1, 0}, hit, 10, AllLayers) &&
               glm::distance(hit.point, p + Vec3(0, 0.1f, 0)) < 0.01f;
    }

    TestWorld tw;
};

TEST_F(SyncTest, OnlyWhatMovedIsTaken) {
    Rigidbody& walker = addBodyBox(tw.world(), "Walker", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
    Rigidbody& hips = addBone("Hips", {5, 1, 0});
    addBone("Thigh", {5, 0.5f, 0}, &hips.transform());
    addBone("Arm", {6, 1, 0});
    BoxCollider& crate = addBox(tw.world(), "Crate", {-5, 0, 0}, {0.2f, 0.2f, 0.2f});
    addBox(tw.world(), "Wall", {-8, 0, 0}, {0.2f, 0.2f, 0.2f});
    tw.frames(2, 0.02f);
    tw.frames(1, 0.02f);
    EXPECT_EQ(physics().posesTaken(), 0u) << "nothing moved";

    walker.transform().setPosition({1, 0, 0});
    crate.transform().setPosition({-5, 0, 2});
    tw.frames(1, 0.02f);
    EXPECT_EQ(physics().posesTaken(), 2u) << "the walker and the crate";
    EXPECT_TRUE(hitsAt({1, 0, 0}));
    EXPECT_FALSE(hitsAt({0, 0, 0}));
    EXPECT_TRUE(hitsAt({-5, 0, 2}));

    hips.transform().setPosition({5, 1, 1}); // the thigh goes with it
    tw.frames(1, 0.02f);
    EXPECT_EQ(physics().posesTaken(), 0u) << "parked bones touch nothing: their moves are not followed";
    // Let go, the hips start from where they were moved to.
    hips.isKinematic = false;
    hips.gameObject().getComponent<BoxCollider>()->setEnabled(true);
    tw.frames(1, 0.02f);
    EXPECT_NEAR(glm::distance(hips.transform().position(), Vec3(5, 1, 1)), 0, 0.01f);
    EXPECT_TRUE(hitsAt(hips.transform().position()));
}

TEST_F(SyncTest, QueriesBetweenStepsLeaveParkedBonesAlone) {
    Rigidbody& bone = addBone("Bone", {0, 5, 0});
    tw.frames(1, 0.02f);
    for (int i = 0; i < 5; ++i) {
        bone.transform().translate({0.02f, 0, 0});
        // A new collider makes the next query bring the simulation up to date first.
        addBox(tw.world(), "Prop" + std::to_string(i), {10.0f + static_cast<float>(i), 0, 0}, {0.2f, 0.2f, 0.2f});
        EXPECT_TRUE(hitsAt({10.0f + static_cast<float>(i), 0, 0}));
        EXPECT_EQ(physics().posesTaken(), 1u) << "the new prop, not the bone";
        tw.frames(1, 0.02f);
    }
    EXPECT_EQ(physics().posesTaken(), 0u) << "nor at the step";
    EXPECT_EQ(bone.velocity(), Vec3(0, 0, 0)) << "a parked bone's moves are not followed";
    bone.isKinematic = false;
    bone.gameObject().getComponent<BoxCollider>()->setEnabled(true);
    tw.frames(1, 0.02f);
    EXPECT_NEAR(bone.transform().position().x, 0.1f, 1e-4f) << "let go, it falls from where it was moved to";
    EXPECT_NEAR(bone.velocity().x, 0, 1e-4f);
    EXPECT_TRUE(hitsAt(bone.transform().position()));
}

struct ReturnCase {
    const char* name;
    bool parked; // a bone without a shape, else a body with a box
};
class SyncReturn : public SyncTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(SyncReturn, BodySwitchedOffAndOnIsBackWhereItsObjectIs) {
    Rigidbody& body = GetParam().parked ? addBone("Body", {0, 0, 0})
                                        : addBodyBox(tw.world(), "Body", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
    tw.frames(2, 0.02f);
    body.setEnabled(false);
    tw.frames(1, 0.02f);
    EXPECT_FALSE(body.isInPhysicsWorld());
    body.transform().setPosition({3, 0, 0}); // moved while out
    tw.frames(1, 0.02f);
    body.setEnabled(true);
    tw.frames(1, 0.02f);
    EXPECT_TRUE(body.isInPhysicsWorld());
    EXPECT_NEAR(glm::length(body.velocity()), 0, 1e-4f) << "coming back is not a move";
    if (!GetParam().parked) {
        EXPECT_TRUE(hitsAt({3, 0, 0}));
        EXPECT_FALSE(hitsAt({0, 0, 0}));
    }
    // Let go, it falls from where it came back, without a push.
    body.isKinematic = false;
    body.gameObject().getComponent<BoxCollider>()->setEnabled(true);
    tw.frames(1, 0.02f);
    EXPECT_NEAR(body.transform().position().x, 3, 1e-3f);
    EXPECT_NEAR(body.velocity().x, 0, 1e-3f);
    EXPECT_TRUE(hitsAt(body.transform().position()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SyncReturn,
                         ::testing::Values(ReturnCase{"ParkedBone", true}, ReturnCase{"BodyWithABox", false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace zf::test
