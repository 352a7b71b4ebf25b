// Placement through the hierarchy and the Euler-angle conventions (x right, y up, z forward;
// Euler angles apply z, then x, then y).
#include <gtest/gtest.h>

#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Each axis is checked by itself and named in the message, so a failure tells which one is off.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// q and -q are the same rotation, so their dot product may be 1 or -1; the absolute value accepts
// both.
void expectSameRotation(const Quat& a, const Quat& b) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

// The angles in degrees and where the three unit axes must point after the rotation.
struct EulerCase {
    const char* name;
    Vec3 degrees;
    Vec3 forward, right, up;
};

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, AxesAfterRotation) {
    const EulerCase& c = GetParam();
    const Quat q = quatFromEuler(c.degrees);
    expectNear(q * kForward, c.forward);
    expectNear(q * kRight, c.right);
    expectNear(q * kUp, c.up);
    // Compared as rotations, not as angles: at a pitch of 90 degrees many sets of angles give the
    // same rotation, and the one that comes back need not be the one that went in.
    expectSameRotation(quatFromEuler(eulerFromQuat(q)), q);
}

// RollThenYaw traced: the roll takes right to (0, 1, 0), which the yaw about y leaves alone. It
// takes up to (-1, 0, 0), and the yaw then turns that to (0, 0, 1). In the opposite order right
// would end at (0, 0, -1).
INSTANTIATE_TEST_SUITE_P(
    Conventions, EulerTest,
    ::testing::Values(EulerCase{"Identity", {0, 0, 0}, kForward, kRight, kUp},
                      EulerCase{"YawRightTurnsForwardToX", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, kUp},
                      EulerCase{"PitchDownLooksDown", {90, 0, 0}, {0, -1, 0}, kRight, {0, 0, 1}},
                      EulerCase{"RollTurnsRightToUp", {0, 0, 90}, kForward, {0, 1, 0}, {-1, 0, 0}},
                      // z first, then x, then y: the roll happens in the object's own frame.
                      EulerCase{"RollThenYaw", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                      EulerCase{"PitchThenYaw", {90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Angles may come back different from those put in, but they must lie in [0, 360) and describe the
// same rotation.
TEST(EulerAnglesTest, RoundTripAndRange) {
    const Vec3 cases[] = {{30, 45, 60}, {10, 200, 350}, {-20, -90, 5}};
    for (const Vec3& e : cases) {
        const Vec3 back = eulerFromQuat(quatFromEuler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        expectSameRotation(quatFromEuler(back), quatFromEuler(e));
    }
    expectNear(eulerFromQuat(quatFromEuler({30, 45, 60})), {30, 45, 60}, 1e-3f);
    // Negative angles come back a full turn higher: -20 as 340 and -90 as 270. The tolerance is
    // wider than the default because these are degrees, not unit vectors.
    expectNear(eulerFromQuat(quatFromEuler({-20, -90, 5})), {340, 270, 5}, 1e-3f);
}

class TransformTest : public ::testing::Test {
protected:
    TestWorld tw;
};

// The expected numbers follow from scale first, then rotation, then translation at each level. The
// arm's (0, 0, 1) is doubled by the base to (0, 0, 2), turned by its yaw to (2, 0, 0) and moved by
// 10 to (12, 0, 0).
TEST_F(TransformTest, WorldPlacementThroughTheHierarchy) {
    World& w = tw.world();
    GameObject& base = w.createObject("Base");
    base.transform().setLocalPosition({10, 0, 0});
    base.transform().setLocalEulerAngles({0, 90, 0});
    base.transform().setLocalScale({2, 2, 2});
    GameObject& arm = w.createObject("Arm", &base.transform());
    arm.transform().setLocalPosition({0, 0, 1});
    arm.transform().setLocalEulerAngles({0, 90, 0});
    GameObject& hand = w.createObject("Hand", &arm.transform());
    hand.transform().setLocalPosition({0, 1, 1});
    hand.transform().setLocalScale({0.5f, 1, 1});

    expectNear(arm.transform().position(), {12, 0, 0});
    expectNear(arm.transform().forward(), {0, 0, -1}); // two quarter turns
    // The arm turns the hand's (0, 1, 1) to (1, 1, 0) and adds its own (0, 0, 1), giving (1, 1,
    // 1). The base doubles that, turns it to (2, 2, -2) and adds 10 to x.
    expectNear(hand.transform().position(), {12, 2, -2});
    // The base's scale of 2 times the hand's own (0.5, 1, 1), axis by axis.
    expectNear(hand.transform().lossyScale(), {1, 2, 2});
    expectNear(hand.transform().eulerAngles(), {0, 180, 0}, 1e-3f);
    // A point takes scale, rotation and position of the whole chain; the next line must lead back
    // to where it came from.
    expectNear(arm.transform().transformPoint({0, 0, 1}), {12, 0, -2});
    expectNear(arm.transform().inverseTransformPoint({12, 0, -2}), {0, 0, 1});
    // A direction is only turned: the result has length 1 in spite of the base's scale of 2 and
    // does not contain its position.
    expectNear(base.transform().transformDirection(kForward), kRight);

    // Moving the parent moves the children (cached placements are refreshed).
    base.transform().setLocalPosition({0, 5, 0});
    // The base went from (10, 0, 0) to (0, 5, 0), so the hand shifts by (-10, 5, 0) from (12, 2,
    // -2). Its world position had already been read above, so a stale cache would show here.
    expectNear(hand.transform().position(), {2, 7, -2});

    // World setters under a parent.
    hand.transform().setPosition({1, 1, 1});
    expectNear(hand.transform().position(), {1, 1, 1});
    // The parents are already turned by 180 degrees together, so the setter has to work out a
    // local rotation that gives 45 degrees in the world.
    hand.transform().setRotation(quatFromEuler({0, 45, 0}));
    expectSameRotation(hand.transform().rotation(), quatFromEuler({0, 45, 0}));
    expectNear(base.transform().position(), {0, 5, 0}); // the parent does not move
}

// What lays a pose over a bone for one picture must leave the bone exactly as it found it.
// Normalizing a unit rotation again can move its last bit; a restored one keeps every bit.
TEST_F(TransformTest, ARestoredRotationKeepsEveryBit) {
    Transform& bone = tw.world().createObject("Bone").transform();
    int moved = 0;
    for (int i = 0; i < 200; ++i) {
        // Spreads 200 different rotations over the loop, because whether a second normalization
        // moves a bit depends on the values.
        bone.setLocalRotation(quatFromEuler({3.7f * static_cast<float>(i), 11.3f * static_cast<float>(i), 1.9f}));
        // Read back from the bone, so this is the already normalized value, which is what a caller
        // would keep and put back.
        const Quat kept = bone.localRotation();
        // The ordinary setter normalizes once more; the result may differ from what was kept, and
        // such cases are counted.
        bone.setLocalRotation(kept);
        if (bone.localRotation() != kept) ++moved;
        const uint64_t before = bone.version();
        bone.restoreLocalRotation(kept);
        // An exact comparison on purpose, since a tolerance would hide the last bit that this test
        // is about.
        EXPECT_EQ(bone.localRotation(), kept) << i;
        EXPECT_NE(bone.version(), before) << "a restore is a change that mirrors see";
    }
    EXPECT_GT(moved, 0) << "no rotation here moves when normalized again: the case is not tested";
}

// setParent() keeps the world placement by default and the local one when its second argument is
// false. Both are tried with a parent that is moved, turned and scaled, so the two results differ.
TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocal) {
    World& w = tw.world();
    GameObject& mount = w.createObject("Mount");
    mount.transform().setLocalPosition({3, 1, -2});
    mount.transform().setLocalEulerAngles({0, -90, 0});
    mount.transform().setLocalScale({2, 2, 2});

    GameObject& gun = w.createObject("Gun");
    gun.transform().setLocalPosition({1, 2, 3});
    gun.transform().setLocalEulerAngles({0, 30, 0});
    // The gun has no parent yet, so these world values equal its local ones, (1, 2, 3) and a yaw
    // of 30 degrees.
    const Vec3 wp = gun.transform().position();
    const Quat wr = gun.transform().rotation();

    gun.transform().setParent(&mount.transform());
    EXPECT_EQ(gun.transform().parent(), &mount.transform());
    EXPECT_EQ(mount.transform().childCount(), 1);
    expectNear(gun.transform().position(), wp);
    expectSameRotation(gun.transform().rotation(), wr);
    expectNear(gun.transform().lossyScale(), {1, 1, 1});
    // Under a parent of scale 2 the local scale has to be halved for the world scale to stay 1.
    expectNear(gun.transform().localScale(), {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(gun.path(), "Mount/Gun");

    // Taking the parent away also keeps the world placement, so the local position is (1, 2, 3)
    // again, which the next step builds on.
    gun.transform().setParent(nullptr);
    expectNear(gun.transform().position(), wp);
    EXPECT_EQ(mount.transform().childCount(), 0);

    gun.transform().setParent(&mount.transform(), false);
    expectNear(gun.transform().localPosition(), wp);
    // Now the gun does jump: (1, 2, 3) doubled is (2, 4, 6), turned by -90 degrees it is (-6, 4,
    // 2), and with the mount's position added it is (-3, 5, 0).
    expectNear(gun.transform().position(), mount.transform().transformPoint(wp));

    // A parent cannot go under its own child.
    mount.transform().setParent(&gun.transform());
    // The request would close a loop in the hierarchy, and walking up the parents would not end.
    // It is refused, and both links stay as they were.
    EXPECT_EQ(mount.transform().parent(), nullptr);
    EXPECT_EQ(gun.transform().parent(), &mount.transform());
}

TEST_F(TransformTest, LookAtAndFind) {
    World& w = tw.world();
    GameObject& eye = w.createObject("Eye");
    eye.transform().setPosition({0, 0, 0});
    eye.transform().lookAt({5, 0, 0});
    expectNear(eye.transform().forward(), kRight);
    expectNear(eye.transform().up(), kUp);
    GameObject& a = w.createObject("A", &eye.transform());
    GameObject& b = w.createObject("B", &a.transform());
    EXPECT_EQ(eye.transform().find("A/B"), &b.transform());
    // find() follows a path from the direct children, so a grandchild's bare name is not found;
    // findDeep() searches further down.
    EXPECT_EQ(eye.transform().find("B"), nullptr);
    EXPECT_EQ(eye.transform().findDeep("B"), &b.transform());
    EXPECT_EQ(&b.transform().root(), &eye.transform());
    EXPECT_TRUE(b.transform().isChildOf(eye.transform()));
}

// Systems that mirror transforms (physics, navigation) only look again when version() moved, so
// every change above a transform must move its version, and its cached world matrix must follow.
struct VersionCase {
    const char* name;
    // Plain function pointers are enough, as the lambdas below capture nothing. A change is
    // applied up to three times to the same objects, so it must have an effect each time.
    void (*change)(Transform& grand, Transform& parent, Transform& leaf, Transform& other);
};

// Works out the world matrix from the local values alone, putting each parent's matrix on the left
// on the way up to the root. It reads no cached matrix, so it can serve as the reference for the
// cached one.
Mat4 uncachedWorld(const Transform& t) {
    Mat4 m(1.0f);
    for (const Transform* p = &t; p; p = p->parent())
        m = glm::translate(Mat4(1.0f), p->localPosition()) * glm::mat4_cast(p->localRotation()) *
            glm::scale(Mat4(1.0f), p->localScale()) * m;
    return m;
}

class TransformVersionTest : public ::testing::TestWithParam<VersionCase> {
protected:
    TestWorld tw;
};

TEST_P(TransformVersionTest, ChangeAboveMovesVersionAndWorldMatrix) {
    World& w = tw.world();
    Transform& grand = w.createObject("Grand").transform();
    Transform& parent = w.createObject("Parent", &grand).transform();
    Transform& leaf = w.createObject("Leaf", &parent).transform();
    Transform& other = w.createObject("Other").transform();
    grand.setLocalPosition({1, 2, 3});
    parent.setLocalEulerAngles({0, 90, 0});
    leaf.setLocalPosition({0, 0, 2});
    // Moved and scaled so that hanging something under it with its local placement kept really
    // changes the world matrix.
    other.setLocalPosition({-4, 0, 0});
    other.setLocalScale({2, 2, 2});

    // Once from a cached world matrix, once right after a change that only the version was read of.
    for (int round = 0; round < 2; ++round) {
        if (round == 0)
            leaf.localToWorldMatrix();
        else
            GetParam().change(grand, parent, leaf, other);
        // In the second round the leaf's matrix is out of date at this point and only its version
        // is read. The next change must move the version again even though the matrix has not been
        // refreshed in between.
        const uint64_t before = leaf.version();
        GetParam().change(grand, parent, leaf, other);
        if (round == 1) parent.localToWorldMatrix(); // the leaf then reads a parent already brought up to date
        const uint64_t after = leaf.version();
        EXPECT_NE(after, before) << "round " << round;
        const Mat4 expected = uncachedWorld(leaf);
        // Compares the three axes and, in the last column, the position; the bottom row is the
        // same for such matrices and is left out.
        for (int c = 0; c < 4; ++c) expectNear(Vec3(leaf.localToWorldMatrix()[c]), Vec3(expected[c]));
        // If reading counted as a change, systems that compare versions would find something new
        // each time they looked.
        EXPECT_EQ(leaf.version(), after) << "reading does not move the version";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hierarchy, TransformVersionTest,
    ::testing::Values(
        VersionCase{"GrandparentMoves",
                    [](Transform& g, Transform&, Transform&, Transform&) { g.translate({0, 1, 0}); }},
        VersionCase{"GrandparentScales",
                    [](Transform& g, Transform&, Transform&, Transform&) { g.setLocalScale(g.localScale() * 2.0f); }},
        VersionCase{"ParentTurnsAndMovesAtOnce",
                    [](Transform&, Transform& p, Transform&, Transform&) {
                        // Position and rotation go in through one call, which must count as a
                        // change just as the separate setters do.
                        p.setLocalPositionAndRotation(p.localPosition() + Vec3(1, 0, 0),
                                                      p.localRotation() * quatFromEuler({0, 30, 0}));
                    }},
        VersionCase{"GrandparentPlacedInWorld",
                    [](Transform& g, Transform&, Transform&, Transform&) {
                        g.setPositionAndRotation(g.position() + Vec3(0, 0, 1), g.rotation() * quatFromEuler({10, 0, 0}));
                    }},
        VersionCase{"LeafItself", [](Transform&, Transform&, Transform& l, Transform&) { l.rotate({0, 0, 45}); }},
        // Under an older, unmoved transform; the local placement kept, so the world one changes.
        VersionCase{"LeafReparented",
                    [](Transform&, Transform& p, Transform& l, Transform& o) {
                        // Switches between the two parents, because setting the same parent again
                        // in the second round would change nothing.
                        l.setParent(l.parent() == &o ? &p : &o, false);
                    }},
        VersionCase{"ParentReparented",
                    [](Transform& g, Transform& p, Transform&, Transform& o) {
                        // Here the leaf keeps its own parent, and the change happens one level
                        // above it.
                        p.setParent(p.parent() == &o ? &g : &o, false);
                    }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace zf::test
