// Bodies under the simulation: falling and resting, following kinematic objects, forces by mode,
// the spin limit, explosion pushes, collision callbacks and the layer matrix.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "PhysicsProbe.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Holds a world with a ground whose top face is at y = 0. No step is run during setup, so a test
// can still change the ground's layer or friction before the simulation first sees it.
class RigidbodyTest : public ::testing::Test {
protected:
    void SetUp() override { ground = &addBox(tw.world(), "Ground", {0, -0.5f, 0}, {40, 1, 40}); }
    // Adding 0.5 rounds to the nearest whole number of steps, so a quotient such as 24.9999 still
    // gives 25 and not 24.
    void seconds(float s) { tw.frames(static_cast<int>(s / 0.02f + 0.5f), 0.02f); }
    PhysicsWorld& physics() { return tw->system<PhysicsWorld>(); }

    // Declared before the world because members are destroyed in reverse order: the probes in the
    // world hold a pointer to this list, so it has to outlive them.
    std::vector<std::string> journal;
    TestWorld tw;
    BoxCollider* ground = nullptr;
};

TEST_F(RigidbodyTest, DynamicBoxFallsRestsAndItsObjectFollows) {
    Rigidbody& box = addBodyBox(tw.world(), "Crate", {2, 5, 1}, {1, 1, 1});
    box.gameObject().addComponent<PhysicsProbe>(journal, "crate");
    ground->gameObject().addComponent<PhysicsProbe>(journal, "ground");
    seconds(0.5f);
    const float fallen = box.transform().position().y;
    // Free fall over 0.5 s covers 0.5 * 9.81 * 0.25, about 1.23, which puts the crate near y =
    // 3.77. The margin of 0.1 allows for the fixed steps, and the check after it makes sure the
    // crate has not landed yet.
    EXPECT_LT(fallen, 5 - 0.5f * 9.81f * 0.25f + 0.1f) << "falls under gravity";
    EXPECT_GT(fallen, 0.5f);
    seconds(3);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f) << "rests on the ground's top face";
    EXPECT_NEAR(box.transform().position().x, 2, 0.02f);
    EXPECT_NEAR(box.transform().position().z, 1, 0.02f);
    EXPECT_NEAR(glm::length(box.velocity()), 0, 0.05f);
    EXPECT_NEAR(glm::length(box.position() - box.transform().position()), 0, 1e-4f);
    EXPECT_LT(angleBetween(box.transform().up(), kUp), 1.0f) << "lands flat";

    // One meeting, heard on both objects, with the contact normal toward each receiver.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "crate.collision:Ground"), 1);
    // The count of one also shows that three seconds of resting contact do not report the same
    // meeting again.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "ground.collision:Crate"), 1);
    const PhysicsProbe& crate = *box.gameObject().getComponent<PhysicsProbe>();
    ASSERT_EQ(crate.collisions.size(), 1u);
    const Collision& hit = crate.collisions[0];
    // Each receiver gets the other side's collider. The ground has no body, so the rigidbody seen
    // by the crate is null, while the ground's own record names the crate's body.
    EXPECT_EQ(hit.collider, ground);
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_GT(hit.contacts[0].normal.y, 0.99f);
    EXPECT_NEAR(hit.contacts[0].point.y, 0, 0.15f) << "where it struck, give or take the first step's sink";
    // The centre falls from 5 to 0.5, and the root of 2 * 9.81 * 4.5 is about 9.4. The sign
    // depends on the receiver: negative for the crate, positive for the ground.
    EXPECT_LT(hit.relativeVelocity.y, -8) << "it hit the ground at about 9.4 units per second";
    const Collision& heard = ground->gameObject().getComponent<PhysicsProbe>()->collisions.at(0);
    EXPECT_EQ(heard.rigidbody, &box);
    EXPECT_LT(heard.contacts[0].normal.y, -0.99f);
    EXPECT_GT(heard.relativeVelocity.y, 8);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsObjectAndCarriesWhatRestsOnIt) {
    Rigidbody& lift = addBodyBox(tw.world(), "Lift", {0, 1, 0}, {4, 0.5f, 4}, true);
    // The lift's top is at 1 + 0.25 = 1.25, so the crate with its half height of 0.5 starts in
    // resting contact at 1.75 and does not drop.
    Rigidbody& crate = addBodyBox(tw.world(), "Crate", {0, 1.75f, 0}, {1, 1, 1});
    seconds(0.5f);
    EXPECT_NEAR(crate.transform().position().y, 1.75f, 0.03f);
    // Fifty moves of 0.02 lift it by 1 unit in 1 s. Moving in small amounts, one per step, is what
    // lets the contact carry the crate along.
    for (int i = 0; i < 50; ++i) {
        lift.transform().translate({0, 0.02f, 0}); // one unit per second, moved by code
        tw.frames(1, 0.02f);
    }
    EXPECT_NEAR(lift.position().y, 2, 1e-4f) << "the body is where its object is";
    EXPECT_NEAR(lift.transform().position().y, 2, 1e-4f) << "and the simulation never moved the object";
    EXPECT_NEAR(crate.transform().position().y, 2.75f, 0.05f) << "the crate rode up on it";
    RaycastHit hit;
    // At x and z = 1.5 the ray passes clear of the crate, which reaches 0.5 from the middle, but
    // still meets the lift, which reaches 2. The lift's top is then at 2 + 0.25 = 2.25.
    ASSERT_TRUE(physics().Raycast({1.5f, 5, 1.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, &lift);
    EXPECT_NEAR(hit.point.y, 2.25f, 1e-3f);
}

TEST_F(RigidbodyTest, MovePositionPlacesKinematicBodies) {
    Rigidbody& door = addBodyBox(tw.world(), "Door", {0, 1, 0}, {1, 2, 0.2f}, true);
    // Both requests are made before the body's first step, and a single step has to apply them to
    // the body and to its object.
    door.MovePosition({3, 1, 0});
    door.MoveRotation(angleAxis(90, kUp));
    tw.frames(1, 0.02f);
    EXPECT_NEAR(glm::length(door.position() - Vec3(3, 1, 0)), 0, 1e-4f);
    // A quarter turn about the up axis takes forward to +x, the same convention the relative force
    // and torque tests rely on.
    EXPECT_LT(angleBetween(door.rotation() * kForward, kRight), 0.1f);
    EXPECT_NEAR(glm::length(door.transform().position() - Vec3(3, 1, 0)), 0, 1e-4f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed; // after one physics step, mass 2, value 10
};
class ForceModes : public RigidbodyTest, public ::testing::WithParamInterface<ForceCase> {};

// The expected speed is checked after one step and again after another. With ForceMode::Force the
// first step gives 0.1; a force that was not cleared would make it 0.2 after the second.
TEST_P(ForceModes, OneStepChangesVelocityByMode) {
    Rigidbody& body = addBodyBox(tw.world(), "Puck", {0, 10, 0}, {1, 1, 1});
    body.mass = 2;
    body.useGravity = false;
    // This step brings the body into the simulation with its mass of 2 and without gravity before
    // anything pushes it.
    tw.frames(1, 0.02f);
    body.AddForce({10, 0, 0}, GetParam().mode);
    tw.frames(1, 0.02f);
    EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-3f);
    EXPECT_NEAR(body.velocity().y, 0, 1e-5f);
    tw.frames(1, 0.02f);
    EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-3f) << "continuous forces last one step";
}

// With a push of 10, mass 2 and a step of 0.02 s, Force gives 10 / 2 * 0.02 = 0.1, Acceleration
// leaves out the mass and gives 0.2, Impulse leaves out the time and gives 5, and VelocityChange
// leaves out both and gives 10.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10 / 2.0f * 0.02f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10 * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10 / 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(RigidbodyTest, RelativeForceUsesTheBodysAxesAndKinematicIgnoresForces) {
    Rigidbody& body = addBodyBox(tw.world(), "Rocket", {0, 10, 0}, {1, 1, 1});
    body.useGravity = false;
    body.transform().setRotation(angleAxis(90, kUp)); // forward is now +x
    tw.frames(1, 0.02f);
    // A push along local z has to come out along world x, because of the quarter turn above.
    body.AddRelativeForce({0, 0, 5}, ForceMode::VelocityChange);
    tw.frames(1, 0.02f);
    EXPECT_NEAR(body.velocity().x, 5, 1e-3f);
    EXPECT_NEAR(body.velocity().z, 0, 1e-3f);
    body.setVelocity({0, 3, 4});
    // The result is read without running a step, so the turn has to reach the object's transform
    // at once. The velocity (0, 3, 4) has length 5 and is normalised for the comparison.
    body.lookAlongVelocity();
    EXPECT_LT(angleBetween(body.transform().forward(), glm::normalize(Vec3(0, 3, 4))), 0.1f);

    Rigidbody& still = addBodyBox(tw.world(), "Still", {5, 10, 0}, {1, 1, 1}, true);
    tw.frames(1, 0.02f);
    still.AddForce({100, 0, 0}, ForceMode::VelocityChange);
    tw.frames(2, 0.02f);
    // Had the push been taken, two steps at 100 units per second would have moved it by 4.
    EXPECT_NEAR(still.position().x, 5, 1e-5f);
}

TEST_F(RigidbodyTest, TorqueSpinsAboutTheRelativeAxis) {
    Rigidbody& body = addBodyBox(tw.world(), "Grenade", {0, 10, 0}, {1, 1, 1});
    body.useGravity = false;
    body.transform().setRotation(angleAxis(90, kUp)); // local x is world -z
    tw.frames(1, 0.02f);
    // VelocityChange leaves out the body's inertia, so a value of 2 about local x becomes a spin
    // of -2 about world z.
    body.AddRelativeTorque({2, 0, 0}, ForceMode::VelocityChange);
    tw.frames(1, 0.02f);
    EXPECT_NEAR(body.angularVelocity().z, -2, 0.05f);
    EXPECT_NEAR(body.angularVelocity().x, 0, 0.05f);
}

struct SpinCase {
    const char* name;
    bool setLimit;            ///< false: maxAngularVelocity keeps its default
    float maxAngularVelocity;
    float kick;               ///< spin about the vertical given at once, rad/s
    float expectedSpin;       ///< rad/s after the step
    bool reported;            ///< the bad value is named in an error
};
class SpinLimit : public RigidbodyTest, public ::testing::WithParamInterface<SpinCase> {};

// Checks both the reported spin and the angle turned in a single step. Limiting the spin only
// after the pose had moved would pass the first check and fail the second.
TEST_P(SpinLimit, NoStepTurnsABodyFasterThanItsLimit) {
    const SpinCase& c = GetParam();
    // Made before the body, so that an error logged at any later point in the test is caught.
    LogCapture log;
    Rigidbody& body = addBodyBox(tw.world(), "Top", {0, 10, 0}, {1, 0.2f, 1});
    body.useGravity = false;
    // Without drag the spin stays constant, so the later check can ask for the same value to
    // within 0.001.
    body.angularDrag = 0;
    if (c.setLimit) body.maxAngularVelocity = c.maxAngularVelocity;
    tw.frames(1, 0.02f);
    body.AddTorque({0, c.kick, 0}, ForceMode::VelocityChange);
    const Vec3 facing = body.transform().forward();
    tw.frames(1, 0.02f);
    EXPECT_NEAR(glm::length(body.angularVelocity()), c.expectedSpin, 1e-3f);
    // At a limit of 2 rad/s, one step of 0.02 s turns the body by 0.04 rad, about 2.3 degrees. The
    // unlimited kick of 100 would turn it by 2 rad, about 115 degrees.
    EXPECT_NEAR(angleBetween(facing, body.transform().forward()), glm::degrees(c.expectedSpin * 0.02f), 0.05f)
        << "the pose turns at the held spin";
    tw.frames(5, 0.02f);
    EXPECT_NEAR(glm::length(body.angularVelocity()), c.expectedSpin, 1e-3f) << "and keeps it";
    // Checked in both directions: rows with a usable limit must not log this error. The object's
    // name is part of the text.
    EXPECT_EQ(log.containsError("\"Top\": maxAngularVelocity"), c.reported);
}

// Zero is a valid limit that holds the body still. A negative limit or one that is not a number
// falls back to the default and is reported.
INSTANTIATE_TEST_SUITE_P(
    Limits, SpinLimit,
    ::testing::Values(SpinCase{"Default", false, 0, 100, Rigidbody::kDefaultMaxAngularVelocity, false},
                      SpinCase{"BelowTheDefault", false, 0, 3, 3, false},
                      SpinCase{"OwnLimit", true, 2, 100, 2, false},
                      SpinCase{"HighLimit", true, 30, 100, 30, false},
                      SpinCase{"Zero", true, 0, 100, 0, false},
                      SpinCase{"Negative", true, -1, 100, Rigidbody::kDefaultMaxAngularVelocity, true},
                      SpinCase{"NotANumber", true, std::numeric_limits<float>::quiet_NaN(), 100,
                               Rigidbody::kDefaultMaxAngularVelocity, true}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Here the spin comes from contact friction during the step and not from a push by the test, so
// the limit has to cover what the solver adds as well.
TEST_F(RigidbodyTest, FrictionDownASlopeSpinsABallNoFasterThanItsLimit) {
    BoxCollider& ramp = addBox(tw.world(), "Ramp", {0, 3, 0}, {16, 0.2f, 2});
    ramp.transform().setRotation(angleAxis(20, {0, 0, 1})); // falls toward -x
    // Brings the ramp's new rotation into the simulation before the ball is placed on it.
    physics().syncTransforms();
    GameObject& ball = tw->createObject("Ball");
    // In the ramp's own space this is 6 units up the slope; half the ramp's thickness plus the
    // ball's radius puts the ball right on the surface.
    ball.transform().setPosition(ramp.transform().transformPoint({6, 0.1f + 0.1f, 0}));
    ball.addComponent<SphereCollider>().radius = 0.1f;
    Rigidbody& body = ball.addComponent<Rigidbody>();
    float fastest = 0;
    // Over these 1.5 s, a solid ball that rolled freely would gain about 5/7 * 9.81 * sin 20 = 2.4
    // units per second each second. That is roughly 3.6 units per second at the end, or a spin of
    // 36 rad/s at radius 0.1.
    for (int i = 0; i < 75; ++i) {
        tw.frames(1, 0.02f);
        fastest = std::max(fastest, glm::length(body.angularVelocity()));
    }
    EXPECT_LE(fastest, Rigidbody::kDefaultMaxAngularVelocity + 1e-3f);
    EXPECT_GT(fastest, Rigidbody::kDefaultMaxAngularVelocity * 0.99f) << "it reached the limit";
    // Rolling without slipping means speed = spin * 0.1. More than twice that at the limit shows
    // that the ball keeps gaining speed while its spin is held.
    EXPECT_GT(-body.velocity().x, 2 * Rigidbody::kDefaultMaxAngularVelocity * 0.1f)
        << "so it slides faster than it rolls";
}

struct SurfaceCase {
    const char* name;
    float crateFriction, groundFriction;
    bool onChild;        ///< the crate's box sits on a child object of the body
    float expectedSlide; ///< metres from 5 m/s: v^2 / (2 g crateFriction groundFriction), or past 9 on ice
    const char* reported; ///< an error line with this, or nothing
};
class SlidingCrate : public RigidbodyTest, public ::testing::WithParamInterface<SurfaceCase> {};

// Sliding stops over the distance the two surfaces' product of friction gives.
TEST_P(SlidingCrate, StopsOverTheDistanceItsSurfacesGive) {
    const SurfaceCase& c = GetParam();
    LogCapture log;
    // Set before the first step, so the ground enters the simulation with this friction.
    ground->friction = c.groundFriction;
    Rigidbody& crate = addBodyBox(tw.world(), "Crate", {0, 0.5f, 0}, {1, 1, 1});
    Collider* box = crate.gameObject().getComponent<Collider>();
    if (c.onChild) {
        // With its own box switched off, the crate touches the ground through the child's box
        // alone, so the result depends on that collider's friction.
        box->setEnabled(false);
        GameObject& part = tw->createObject("Part", &crate.transform());
        box = &part.addComponent<BoxCollider>();
    }
    box->friction = c.crateFriction;
    // Lets the crate settle on the ground first, so the whole slide happens in contact.
    seconds(0.5f);
    crate.setVelocity({5, 0, 0});
    // Long enough for the slowest stop: with a friction product of 0.25, 5 m/s is used up after
    // about 2 s. On ice the crate covers about 15 in this time and is still on the ground, which
    // reaches 20.
    seconds(3);
    const float slide = crate.transform().position().x;
    // The 10 in the ice row is not a distance but a marker that selects this one-sided check.
    if (c.expectedSlide > 9) EXPECT_GT(slide, 9) << "nothing holds it back";
    else EXPECT_NEAR(slide, c.expectedSlide, 0.15f * c.expectedSlide);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f) << "slides flat, does not tip";
    // Rows that name no error require the whole log to be free of errors, not just of friction
    // ones.
    if (c.reported) EXPECT_TRUE(log.containsError(c.reported));
    else EXPECT_TRUE(log.errors().empty());
}

// The default product 0.5 * 0.5 = 0.25 gives 25 / 4.905, about 5.1 m; 1.2 * 0.5 = 0.6 gives about
// 2.1 m, the same on the body or on its child; 0.5 * 1.5 = 0.75 gives about 1.7 m. The two bad
// values act as the default 0.5 and so slide 5.1 m as well, each reported under the name of its
// own object.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, SlidingCrate,
    ::testing::Values(SurfaceCase{"Default", 0.5f, 0.5f, false, 25 / (2 * 9.81f * 0.25f), nullptr},
                      SurfaceCase{"GrippyCrate", 1.2f, 0.5f, false, 25 / (2 * 9.81f * 0.6f), nullptr},
                      SurfaceCase{"GrippyPartOfTheCrate", 1.2f, 0.5f, true, 25 / (2 * 9.81f * 0.6f), nullptr},
                      SurfaceCase{"GrippyGround", 0.5f, 1.5f, false, 25 / (2 * 9.81f * 0.75f), nullptr},
                      SurfaceCase{"IcyGround", 0.5f, 0, false, 10, nullptr},
                      SurfaceCase{"NegativeFrictionIsTheDefault", -3, 0.5f, false, 25 / (2 * 9.81f * 0.25f),
                                  "\"Crate\": friction must be 0 or more"},
                      SurfaceCase{"NotANumberIsTheDefault", 0.5f, std::numeric_limits<float>::quiet_NaN(), false,
                                  25 / (2 * 9.81f * 0.25f), "\"Ground\": friction must be 0 or more"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(RigidbodyTest, RollingFrictionAndRestitutionActOnTheBall) {
    struct Row {
        const char* what;
        float rollingFriction, restitution;
        bool stillRolls; ///< after 2 s from 0.5 m/s
        bool bounces;    ///< back above half its drop of 1 m
    };
    const Row rows[] = {
        {"defaults: rolls on, lands dead", 0, 0, true, false},
        {"rolling friction brakes it", 0.01f, 0, false, false},
        {"restitution bounces it", 0, 0.9f, true, true},
    };
    // The ground is made fully bouncy so that the ball's own restitution decides the result: with
    // 0 it still has to land dead.
    ground->restitution = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GameObject& ball = tw->createObject("Ball");
        // With radius 0.1 the ball comes to rest at y = 0.1, so starting at 1.1 gives a drop of 1
        // m.
        ball.transform().setPosition({0, 1.1f, 0});
        SphereCollider& sphere = ball.addComponent<SphereCollider>();
        sphere.radius = 0.1f;
        sphere.rollingFriction = r.rollingFriction;
        sphere.restitution = r.restitution;
        Rigidbody& body = ball.addComponent<Rigidbody>();
        float risen = 0;
        bool fallen = false;
        for (int i = 0; i < 100; ++i) {
            tw.frames(1, 0.02f);
            const float y = body.transform().position().y;
            // Heights count only after the first landing; otherwise the starting height would pass
            // for a bounce. The ball lands at about 4.4 m/s, or 0.09 per step, so one of the steps
            // is bound to fall within the last 0.1 above rest.
            fallen = fallen || y < 0.2f;
            if (fallen) risen = std::max(risen, y);
        }
        // 0.6 is half the drop above the resting height of 0.1. Restitution 0.9 returns about 0.81
        // of the drop, to a height near 0.9.
        EXPECT_EQ(risen > 0.6f, r.bounces) << "highest after the first landing: " << risen;
        // Rolled once at rest: 0.5 m/s is 5 rad/s, within the spin limit.
        body.setPosition({0, 0.1f, 0});
        body.setVelocity({0.5f, 0, 0});
        // A spin of -5 about z at radius 0.1 matches 0.5 m/s toward +x. With no slip at the
        // contact, sliding friction has nothing to brake, and what slows the ball is its rolling
        // friction.
        body.setAngularVelocity({0, 0, -5});
        seconds(2);
        EXPECT_EQ(glm::length(body.velocity()) > 0.3f, r.stillRolls) << "speed " << glm::length(body.velocity());
        tw->destroy(ball);
        // Runs a step after the removal, so the old ball is out of the way before the next row
        // puts a new one in the same place.
        tw.frames(1, 0.02f);
    }
}

struct ExplosionCase {
    const char* name;
    Vec3 body;
    float upwardsModifier;
    Vec3 expectedVelocity; // force 100 as an impulse on mass 1, centre at the origin, radius 10
};
class ExplosionForce : public RigidbodyTest, public ::testing::WithParamInterface<ExplosionCase> {};

// The push is 100 * (1 - distance / 10), with the distance taken from the given centre. Only the
// direction is taken from the centre lowered by the modifier.
TEST_P(ExplosionForce, FallsOffLinearlyAndPointsAwayFromTheLoweredCentre) {
    const ExplosionCase& c = GetParam();
    // The body and the explosion are both raised by 20, which keeps the ground out of the result
    // and leaves their offset as the table gives it.
    Rigidbody& body = addBodyBox(tw.world(), "Barrel", c.body + Vec3(0, 20, 0), {0.5f, 0.5f, 0.5f});
    body.useGravity = false;
    tw.frames(1, 0.02f);
    body.AddExplosionForce(100, {0, 20, 0}, 10, c.upwardsModifier, ForceMode::Impulse);
    // Read without a step in between, since an impulse changes the velocity at once.
    const Vec3 v = body.velocity();
    EXPECT_NEAR(v.x, c.expectedVelocity.x, 1e-3f);
    EXPECT_NEAR(v.y, c.expectedVelocity.y, 1e-3f);
    EXPECT_NEAR(v.z, c.expectedVelocity.z, 1e-3f);
}

// For the body at (5, 0, 0), the distance 5 gives a push of 50. Lowering the centre by 5 makes the
// direction (5, 5, 0), so each axis gets 50 / √2, about 35.4.
const float kDiag = 50 / std::sqrt(2.0f);
// Near gives 100 * (1 - 2 / 10) = 80. Diagonal is 5 away, so its push of 50 splits by 3/5 and 4/5
// into 30 and 40. At the edge the factor reaches 0, and past it the push must stay 0 and not turn
// into a pull, even with a modifier.
INSTANTIATE_TEST_SUITE_P(
    Pushes, ExplosionForce,
    ::testing::Values(ExplosionCase{"Near", {2, 0, 0}, 0, {80, 0, 0}},
                      ExplosionCase{"Halfway", {0, 0, -5}, 0, {0, 0, -50}},
                      ExplosionCase{"Diagonal", {3, 0, 4}, 0, {30, 0, 40}},
                      ExplosionCase{"LiftedByTheModifier", {5, 0, 0}, 5, {kDiag, kDiag, 0}},
                      ExplosionCase{"AtTheEdge", {10, 0, 0}, 0, {0, 0, 0}},
                      ExplosionCase{"BeyondTheRadius", {12, 0, 0}, 3, {0, 0, 0}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(RigidbodyTest, LayerMatrixLetsBodiesPassThrough) {
    // Set for the pair (8, 9) and read back below as (9, 8): the order of the two layers must not
    // matter.
    physics().setLayerCollision(8, 9, false);
    ground->gameObject().layer = 9;
    Rigidbody& ghost = addBodyBox(tw.world(), "Ghost", {0, 2, 0}, {1, 1, 1});
    ghost.gameObject().layer = 8;
    Rigidbody& solid = addBodyBox(tw.world(), "Solid", {3, 2, 0}, {1, 1, 1});
    solid.gameObject().addComponent<PhysicsProbe>(journal, "solid");
    ghost.gameObject().addComponent<PhysicsProbe>(journal, "ghost");
    seconds(1.5f);
    EXPECT_LT(ghost.transform().position().y, -3) << "layer 8 falls through layer 9";
    // The solid crate stays on its default layer and lands on the same ground, so the ghost's fall
    // comes from its layer and not from a ground that is missing.
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.02f);
    EXPECT_FALSE(physics().layersCollide(9, 8));
    EXPECT_TRUE(physics().layersCollide(8, 8));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "ghost.collision:Ground"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "solid.collision:Ground"), 1);
}

TEST_F(RigidbodyTest, CompoundBodyOwnsChildCollidersAndSleeps) {
    Rigidbody& body = addBodyBox(tw.world(), "Dumbbell", {0, 3, 0}, {2, 0.2f, 0.2f});
    // Both ends are added after the body already exists, and the body has to take them in as parts
    // of its own shape.
    for (float x : {-1.0f, 1.0f}) {
        GameObject& end = tw->createObject(x < 0 ? "Left" : "Right", &body.transform());
        end.transform().setLocalPosition({x, 0, 0});
        end.addComponent<SphereCollider>().radius = 0.4f;
    }
    seconds(4);
    EXPECT_EQ(body.colliders().size(), 3u);
    // The spheres reach 0.4 down and the bar just 0.1, so a body that had missed its children's
    // colliders would settle at 0.1.
    EXPECT_NEAR(body.transform().position().y, 0.4f, 0.03f) << "rests on the two spheres";
    EXPECT_NEAR(tw->find("Dumbbell/Left")->transform().position().y, 0.4f, 0.03f);
    EXPECT_TRUE(body.isSleeping());
    body.WakeUp();
    // Waking takes effect at once, without a step.
    EXPECT_FALSE(body.isSleeping());
}

struct GroundChange {
    const char* name;
    std::function<void(BoxCollider&, PhysicsWorld&)> apply;
};
class GroundGoesAway : public RigidbodyTest, public ::testing::WithParamInterface<GroundChange> {};

// A sleeping body is not moved by the simulation, so each of these changes to the ground has to
// wake what rests on it; otherwise the crate would hang in the air.
TEST_P(GroundGoesAway, WhatSleptOnItFalls) {
    Rigidbody& box = addBodyBox(tw.world(), "Crate", {0, 0.5f, 0}, {1, 1, 1});
    seconds(4);
    // Has to hold before going on, because an awake crate would fall in any case and the test
    // would prove nothing.
    ASSERT_TRUE(box.isSleeping());
    GetParam().apply(*ground, physics());
    seconds(0.5f);
    // Half a second of free fall covers about 1.23, from 0.5 down to about -0.73.
    EXPECT_LT(box.transform().position().y, -0.5f);
}

// None of the changes touches the crate itself. The last row does not even touch the ground, since
// both are on layer 0 and only the matrix entry for that layer changes.
INSTANTIATE_TEST_SUITE_P(
    Changes, GroundGoesAway,
    ::testing::Values(GroundChange{"Disabled", [](BoxCollider& g, PhysicsWorld&) { g.setEnabled(false); }},
                      GroundChange{"MadeATrigger", [](BoxCollider& g, PhysicsWorld&) { g.isTrigger = true; }},
                      GroundChange{"LayerStopsColliding",
                                   [](BoxCollider& g, PhysicsWorld& p) {
                                       // Switching off the pair (0, 6) alone has no effect on a
                                       // ground on layer 0; the support goes once the ground moves
                                       // to layer 6.
                                       p.setLayerCollision(0, 6, false);
                                       g.gameObject().layer = 6;
                                   }},
                      GroundChange{"MatrixChanged",
                                   [](BoxCollider& g, PhysicsWorld& p) { p.setLayerCollision(0, 0, false); }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(RigidbodyTest, AKinematicBodyWithoutAShapeGoesDynamicWithTheVelocityItIsGiven) {
    // As a living zombie's limb bone: moved by its animation, which gives it its motion when it goes limp.
    GameObject& o = tw->createObject("Bone");
    o.transform().setPosition({0, 5, 0});
    auto& body = o.addComponent<Rigidbody>();
    body.isKinematic = true;
    auto& box = o.addComponent<BoxCollider>();
    box.setEnabled(false);
    for (int i = 0; i < 5; ++i) {
        o.transform().translate({0.02f, 0, 0});
        tw.frames(1, 0.02f);
    }
    // A body without an enabled shape still takes part in the simulation while it is kinematic.
    EXPECT_TRUE(body.isInPhysicsWorld());
    body.setVelocity({3, 0, 0});
    EXPECT_EQ(body.velocity(), Vec3(0, 0, 0)) << "a kinematic body takes no velocity";

    body.isKinematic = false;
    // Set right after the switch and before any step, while the box is still off. The body has to
    // keep both velocities until it goes on as a dynamic one.
    body.setVelocity({1, 0, 0});
    body.setAngularVelocity({0, 0, 2});
    EXPECT_NEAR(body.velocity().x, 1, 1e-6f) << "held until it joins the simulation";
    box.setEnabled(true);
    tw.frames(1, 0.02f);
    EXPECT_NEAR(body.velocity().x, 1, 1e-3f) << "carried on as it falls";
    EXPECT_NEAR(body.angularVelocity().z, 2, 0.01f);
    EXPECT_LT(body.velocity().y, 0);
    // Five moves of 0.02 bring it to 0.1, and one step at 1 unit per second adds 0.02.
    EXPECT_NEAR(o.transform().position().x, 0.12f, 1e-3f) << "from where it was moved to";
    RaycastHit hit;
    EXPECT_TRUE(physics().Raycast(o.transform().position() + Vec3(0, 3, 0), {0, -1, 0}, hit, 10, AllLayers));
}

// Bodies leave from the middle and the ends of the row, so bookkeeping that mixed up its entries
// on removal would show as a crate that stops falling or a disabled one that moves.
TEST_F(RigidbodyTest, BodiesLeavingAndComingBackInAnyOrderKeepTheRestSimulated) {
    std::vector<Rigidbody*> crates;
    // Crates stand 2 apart from x = -7 to 7 and are 1 wide, so they cannot hold each other up.
    // They share one name and are told apart by pointer.
    for (int i = 0; i < 8; ++i)
        crates.push_back(&addBodyBox(tw.world(), "Crate", {static_cast<float>(i) * 2.0f - 7, 3, 0}, {1, 1, 1}));
    // Out in one frame from the middle and both ends, one back at once, then one more out after
    // the lists were tidied by a step.
    for (int i : {3, 0, 5, 7}) crates[i]->setEnabled(false);
    crates[5]->setEnabled(true);
    seconds(0.1f);
    // After five steps this crate has dropped only about 0.05, so it is left near 2.95, above the
    // 2.5 checked below.
    crates[1]->setEnabled(false);
    // The fall from 3 to the resting height of 0.5 takes about 0.7 s, so the remaining crates have
    // time to settle.
    seconds(2);
    for (int i = 0; i < 8; ++i) {
        const bool in = crates[i]->enabled();
        EXPECT_EQ(crates[i]->isInPhysicsWorld(), in) << "crate " << i;
        if (in) EXPECT_NEAR(crates[i]->transform().position().y, 0.5f, 0.02f) << "crate " << i << " rests";
        else EXPECT_GT(crates[i]->transform().position().y, 2.5f) << "crate " << i << " left in the air";
    }
}

} // namespace
} // namespace zf::test
