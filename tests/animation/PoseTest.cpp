// Bone poses: key frames interpolated, cross-fades blended, layers weighted, copies on their own bones.
#include "AnimationFixture.h"

namespace zf::test {
namespace {

/// Arm moves along x and turns about y; Hand only in the second clip.
const char* kSwing = R"({
  "parameters": [{"name": "Swing", "type": "trigger"}],
  "clips": {
    "Rest": {"length": 1, "loop": true, "curves": [
      {"bone": "Arm", "position": [{"time": 0, "value": [0, 0, 0]}], "rotation": [{"time": 0, "value": [0, 0, 0]}]}]},
    "Swing": {"length": 1, "curves": [
      {"bone": "Arm", "position": [{"time": 0, "value": [2, 0, 0]}, {"time": 1, "value": [4, 0, 0]}],
                      "rotation": [{"time": 0, "value": [0, 90, 0]}, {"time": 1, "value": [0, 90, 0]}]},
      {"bone": "Arm/Hand", "position": [{"time": 0, "value": [0, 2, 0]}]}]}},
  "layers": [{"states": [{"name": "Rest", "clip": "Rest"}, {"name": "Swing", "clip": "Swing"}],
              "transitions": [{"from": "Rest", "to": "Swing", "duration": 0.5, "conditions": [{"parameter": "Swing"}]}]}]})";

// The dot product of two unit quaternions is the cosine of half the angle between them: about
// 0.707 for a quarter turn, which gives 2 * 45 = 90 degrees. The absolute value is needed because
// q and -q are the same rotation, and the cap at 1 because rounding could push the product above
// it and make acos return NaN.
float angleBetween(const Quat& a, const Quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

using PoseTest = AnimationTest;

TEST_F(PoseTest, KeyFramesAreInterpolatedAndHeldOutsideTheKeys) {
    Animator& a = rig(parse(R"({"clips": {"Turn": {"length": 2, "curves": [{"bone": "Arm",
        "position": [{"time": 0.5, "value": [0, 1, 0]}, {"time": 1.5, "value": [0, 3, 4]}],
        "rotation": [{"time": 0.5, "value": [0, 0, 0]}, {"time": 1.5, "value": [0, 90, 0]}]}]}},
        "layers": [{"states": [{"name": "Turn", "clip": "Turn"}]}]})"));
    Transform& arm = bone(a, "Arm");
    struct Row {
        int framesAt8PerSecond;
        Vec3 position;
        float yaw;
    };
    int done = 0;
    // Frame counts are totals since the start, and `done` turns them into steps. Two frames are
    // 0.25 s, before the first key, so its value holds. Eight are 1 s, halfway between the keys.
    // Ten are 1.25 s, three quarters of the way: y = 1 + 0.75 * 2 = 2.5 and yaw = 67.5.
    // Twenty-four are 3 s, past the last key and the clip's end.
    for (const Row& row :
         {Row{2, {0, 1, 0}, 0}, Row{8, {0, 2, 2}, 45}, Row{10, {0, 2.5f, 3}, 67.5f}, Row{24, {0, 3, 4}, 90}}) {
        SCOPED_TRACE(row.framesAt8PerSecond);
        frames(row.framesAt8PerSecond - done);
        done = row.framesAt8PerSecond;
        EXPECT_NEAR(glm::distance(arm.localPosition(), row.position), 0.0f, 1e-4f);
        EXPECT_NEAR(angleBetween(arm.localRotation(), quatFromEuler({0, row.yaw, 0})), 0.0f, 0.05f);
    }
}

// Curves keep what each slerp between two keys needs; that must hold whatever order the keys came in.
TEST(BoneCurveTest, RotationBetweenKeysIsTheSlerpOfItsNeighbours) {
    BoneCurve curve;
    curve.addEuler(2, {0, 170, 0});
    curve.addEuler(0, {0, 0, 0});
    // The negated quaternion has a negative dot product with its neighbour, so the slerp must flip
    // one of them to take the short way. After the flip they are so close that glm::slerp mixes
    // linearly instead of dividing by a sine near zero. This one segment covers both special
    // cases.
    curve.addRotation(3, -quatFromEuler({0, 170.001f, 0})); // the other hemisphere, nearly the same
    // This key splits the stretch from 0 to 2 in two, so whatever the curve had stored for that
    // stretch no longer applies and has to be worked out again for both halves.
    curve.addEuler(1, {40, 10, 0});                        // between two keys already there
    ASSERT_EQ(curve.rotation.size(), 4u);
    for (float t : {0.25f, 0.5f, 1.0f, 1.75f, 2.5f, 2.999f}) {
        SCOPED_TRACE(t);
        // Finds the segment with the last key before t. The comparison is strict, so t = 1 is
        // taken as the end of the segment from 0 to 1. The largest t lies below the last key at 3,
        // which keeps i + 1 inside the list.
        size_t i = 0;
        while (curve.rotation[i + 1].time < t) ++i;
        const RotationKey& a = curve.rotation[i];
        const RotationKey& b = curve.rotation[i + 1];
        const Quat expected = glm::slerp(a.value, b.value, (t - a.time) / (b.time - a.time));
        const Quat got = curve.rotationAt(t);
        // Components are compared, not angles, so a result with all signs reversed would fail
        // although it is the same rotation.
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(got[c], expected[c]);
    }
}

TEST_F(PoseTest, CrossFadeBlendsBothPosesHalfway) {
    Animator& a = rig(parse(kSwing));
    Transform& hand = bone(a, "Arm/Hand");
    hand.setLocalPosition({0, 1, 0}); // its rest pose: Rest does not move it
    frames(1);
    a.SetTrigger("Swing");
    frames(1); // the fade starts
    frames(2); // 0.25 s of 0.5 s
    ASSERT_TRUE(a.IsInTransition(0));
    Transform& arm = bone(a, "Arm");
    // At 0.25 s Swing has the arm at x = 2 + 0.25 * 2 = 2.5 and the fade is half done, so with
    // Rest at 0 the result is 1.25. The yaw lies halfway between 0 and 90. The hand goes from y =
    // 1, set above, toward 2 and stands at 1.5.
    EXPECT_NEAR(arm.localPosition().x, 0.5f * (0 + 2.5f), 1e-4f) << "halfway between Rest and Swing at 0.25 s";
    EXPECT_NEAR(angleBetween(arm.localRotation(), quatFromEuler({0, 45, 0})), 0.0f, 0.05f);
    EXPECT_NEAR(hand.localPosition().y, 1.5f, 1e-4f) << "a bone only Swing moves fades from its rest pose";
    frames(2);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_NEAR(arm.localPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(hand.localPosition().y, 2.0f, 1e-4f);
}

TEST_F(PoseTest, UpperLayerOverridesByItsWeight) {
    auto base = std::make_shared<AnimationClip>("Base", 1.0f, true);
    base->curve("Leg").addPosition(0, {0, 0, 1});
    auto kick = std::make_shared<AnimationClip>("Kick", 1.0f, true);
    kick->curve("Leg").addPosition(0, {0, 0, 3});
    auto controller = std::make_shared<AnimatorController>("Layered");
    controller->addLayer("Base").addState("Base", base);
    controller->addLayer("Kick", 0.5f).addState("Kick", kick);
    Animator& a = rig(controller);
    frames(1);
    // The upper layer pulls the leg from the base result toward its own by its weight: 1 + 0.5 *
    // (3 - 1) = 2. At weight 1 the base no longer shows and z is 3.
    EXPECT_NEAR(bone(a, "Leg").localPosition().z, 2.0f, 1e-4f);
    a.SetLayerWeight(1, 1);
    frames(1);
    EXPECT_NEAR(bone(a, "Leg").localPosition().z, 3.0f, 1e-4f);
    EXPECT_EQ(a.layerCount(), 2);
}

// A state playing alone writes its keys straight to the bones; under other layers the pose is
// built first. Both ways must leave the same bones in the same places.
TEST_F(PoseTest, StatePlayingAloneWritesWhatTheLayeredPoseWould) {
    auto walk = std::make_shared<AnimationClip>("Walk", 2.0f, true);
    walk->curve("Arm").addPosition(0, {1, 0, 0}); // moved and turned
    walk->curve("Arm").addPosition(2, {3, 0, 0});
    walk->curve("Arm").addEuler(0, {0, 0, 0});
    walk->curve("Arm").addEuler(2, {0, 120, 30});
    walk->curve("Arm/Hand").addPosition(0, {0, 1, 0}); // moved only
    walk->curve("Arm/Hand").addPosition(2, {0, 2, 0});
    walk->curve("Leg").addEuler(0, {10, 0, 0}); // turned only
    walk->curve("Leg").addEuler(2, {80, 0, 0});
    walk->curve("Missing").addPosition(0, {9, 9, 9}); // no such bone on the rig
    auto alone = std::make_shared<AnimatorController>("Alone");
    alone->addLayer("Base").addState("Walk", walk);
    auto layered = std::make_shared<AnimatorController>("Layered");
    layered->addLayer("Base").addState("Walk", walk);
    // A second layer of weight 0 adds nothing to the result but takes the state out of the case
    // where it plays alone, so the two rigs reach the same pose by the two different ways.
    layered->addLayer("Idle", 0.0f).addState("Walk", walk);
    Animator& a = rig(alone, "Alone");
    Animator& b = rig(layered, "Layered");
    // The clip gives the hand no rotation and the leg no position. These values, set on both rigs
    // before the first frame, have to survive both ways of writing.
    for (Animator* rigged : {&a, &b}) {
        bone(*rigged, "Arm/Hand").setLocalRotation(quatFromEuler({0, 0, 45}));
        bone(*rigged, "Leg").setLocalPosition({0, -1, 0});
    }
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        frames(3); // 0.375 s each: past a loop's end on the third
        for (const char* path : {"Arm", "Arm/Hand", "Leg"}) {
            SCOPED_TRACE(path);
            // Equality is exact, without a tolerance: both ways must compute the same bits, so a
            // change in the order of arithmetic in one of them can fail here.
            EXPECT_EQ(bone(a, path).localPosition(), bone(b, path).localPosition());
            EXPECT_EQ(bone(a, path).localRotation(), bone(b, path).localRotation());
        }
        EXPECT_EQ(bone(a, "Leg").localPosition(), Vec3(0, -1, 0)) << "a bone only turned keeps its place";
        EXPECT_NEAR(angleBetween(bone(a, "Arm/Hand").localRotation(), quatFromEuler({0, 0, 45})), 0.0f, 1e-3f);
    }
    // Arm moves from x = 1 to 3 in 2 s, one unit per second. Nine frames of 0.125 s are 1.125 s,
    // so x is 2.125.
    EXPECT_NEAR(bone(a, "Arm").localPosition().x, 1 + std::fmod(9 * 0.125f, 2.0f), 1e-5f);
}

TEST_F(PoseTest, CopyOfAnAnimatedObjectMovesItsOwnBones) {
    Animator& original = rig(parse(kSwing));
    original.Play("Swing");
    GameObject& copy = tw->instantiate(original.gameObject());
    Animator& copied = *copy.getComponent<Animator>();
    EXPECT_EQ(copied.currentStateName(), "Rest") << "a copy starts from the default state";
    // The third argument is a fraction of the clip: 0.5 of 1 s puts the arm at x = 3. The
    // zero-length frame then writes the poses without advancing either animator, so the original
    // stays at the start of Swing, where x is 2.
    copied.Play("Swing", 0, 0.5f);
    frames(1, 0);
    EXPECT_NEAR(copy.transform().find("Arm")->localPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(bone(original, "Arm").localPosition().x, 2.0f, 1e-4f);
}

// ---- Bone motion: what a ragdoll's limbs start with ---------------------------------------------

struct MotionCase {
    const char* name;
    float slide, turn;  ///< the clip's motion of the arm [units/s, degrees/s]
    Vec3 carry;         ///< the rig object's own velocity, moved by code like a walking zombie [units/s]
    float carryTurn;    ///< and its turn about y [degrees/s]
};

class BoneMotionTest : public AnimationTest, public ::testing::WithParamInterface<MotionCase> {
protected:
    /// Arm slides along x at `slide` units/s and turns about y at `turn` degrees/s for 2 s.
    std::shared_ptr<AnimatorController> slidingArm(float slide, float turn) {
        // The last keys lie at 2 s, so they hold twice the rate per second. The test plays 0.75 s
        // and stays between the keys, where the speed is constant; past the last key the arm would
        // stand still.
        return parse(R"({"clips": {"Go": {"length": 2, "curves": [{"bone": "Arm",
            "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [)" + std::to_string(2 * slide) + R"(, 0, 0]}],
            "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, )" + std::to_string(2 * turn) + R"(, 0]}]}]}},
            "layers": [{"states": [{"name": "Go", "clip": "Go"}]}]})");
    }
};

TEST_P(BoneMotionTest, ABoneMovesAsItsAnimationAndItsObjectCarryIt) {
    const MotionCase c = GetParam();
    Animator& a = rig(slidingArm(c.slide, c.turn));
    Transform& hand = bone(a, "Arm/Hand");
    hand.setLocalPosition({0, 0, 1}); // at the end of the arm: the arm's turn swings it round
    Transform& object = a.transform();
    const float dt = 0.125f;
    Vec3 before = hand.position();
    Vec3 linear, angular;
    for (int i = 0; i < 6; ++i) {
        // Asked before each frame is played: with i = 0 none has been played and with i = 1 just
        // one. A velocity needs two poses to compare, so both answers must be zero.
        a.boneVelocity(hand, linear, angular);
        if (i < 2) {
            EXPECT_EQ(linear, Vec3(0, 0, 0)) << "no motion before two frames have been played";
        }
        // Taken before the object is moved, so the difference after the loop holds both the
        // object's own motion and the clip's over the last frame. Moving this line below the
        // translate would lose the carried part.
        before = hand.position();
        object.translate(c.carry * dt);
        object.rotate({0, c.carryTurn * dt, 0});
        frames(1, dt);
    }
    a.boneVelocity(hand, linear, angular);
    const Vec3 moved = (hand.position() - before) / dt;
    EXPECT_NEAR(glm::distance(linear, moved), 0, 1e-3f) << "the hand's last frame: " << moved.x << ", " << moved.y
                                                        << ", " << moved.z;
    // Both turns are about y, so their rates simply add, and the result is in radians per second.
    // For "AnimatedAndCarried" that is 30 - 20 = 10 degrees per second, about 0.175.
    EXPECT_NEAR(glm::distance(angular, Vec3(0, glm::radians(c.turn + c.carryTurn), 0)), 0, 1e-3f);
    if (c.slide == 0 && c.turn == 0 && c.carry == Vec3(0) && c.carryTurn == 0) {
        EXPECT_EQ(linear, Vec3(0, 0, 0)) << "a still body starts still";
    } else {
        EXPECT_GT(glm::length(linear), 0.5f);
    }
}

// The last argument takes each test's name from its case, so the names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, BoneMotionTest,
                         ::testing::Values(MotionCase{"Still", 0, 0, {0, 0, 0}, 0},
                                           MotionCase{"Animated", 2, 30, {0, 0, 0}, 0},
                                           MotionCase{"Carried", 0, 0, {0, 0, 3}, 20},
                                           MotionCase{"AnimatedAndCarried", 2, 30, {1, 0, 3}, -20}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(PoseTest, BoneMotionHoldsThroughACrossFadeAndStartsAfreshWithANewLife) {
    Animator& a = rig(parse(kSwing));
    Transform& arm = bone(a, "Arm");
    frames(1);
    a.SetTrigger("Swing");
    // The first of these frames starts the fade and the second moves it on, so the frame measured
    // below lies wholly inside the 0.5 s fade.
    frames(2);
    ASSERT_TRUE(a.IsInTransition(0));
    const Vec3 before = arm.position();
    frames(1);
    ASSERT_TRUE(a.IsInTransition(0));
    Vec3 linear, angular;
    a.boneVelocity(arm, linear, angular);
    EXPECT_NEAR(glm::distance(linear, (arm.position() - before) / 0.125f), 0, 1e-3f);
    // Over the whole fade the arm goes from x = 0 to 3 and turns 90 degrees in 0.5 s, on average 6
    // units and about 3.14 radians per second. The limits here and on the turn ask for just a
    // clear motion the right way.
    EXPECT_GT(linear.x, 1) << "the fade carries the arm toward the swing";
    EXPECT_GT(angular.y, 0.5f);

    GameObject& elsewhere = tw->createObject("Elsewhere");
    // Both vectors still hold the arm's motion from the call above, so the zero shows that the
    // outputs are overwritten for a foreign transform and not left as they were.
    a.boneVelocity(elsewhere.transform(), linear, angular);
    EXPECT_EQ(linear, Vec3(0, 0, 0)) << "not one of its bones";

    // Disabling and enabling starts the count of played frames again. The pose from before must
    // not be compared with the first new one, as the jump between them would pass for a velocity.
    a.setEnabled(false);
    a.setEnabled(true);
    frames(1);
    a.boneVelocity(arm, linear, angular);
    EXPECT_EQ(linear, Vec3(0, 0, 0)) << "the new life has no frame before it";
    EXPECT_EQ(angular, Vec3(0, 0, 0));
}

} // namespace
} // namespace zf::test
