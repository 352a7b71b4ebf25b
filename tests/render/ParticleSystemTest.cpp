// Particle systems: emission over game time, lifetimes, messages, the pause, bad settings.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Runs particle systems in a test world and checks how many particles live, where they fly and how
// they look. Settings go on a system first, Play starts it, and tw.frames then moves game time on
// by a number of frames of a given length; the count at the end follows from rate, burst, duration
// and lifetime. One table of cases holds the emission counts, a second spoils one setting at a
// time and expects a single logged error with the settings back in range. The fixture's log and
// world are shared by the helper and the tests.
class ParticleSystemTest : public ::testing::Test {
protected:
    /// A system that waits for Play.
    ParticleSystem& add() {
        // The object is switched off while the component is added and set up, because a system may
        // start as soon as its object becomes active. With playOnAwake already false when
        // setActive(true) comes, nothing is emitted before the test calls Play.
        GameObject& o = tw->createObject("Effect");
        o.setActive(false);
        auto& s = o.addComponent<ParticleSystem>();
        s.playOnAwake = false;
        s.lifetime = 100; // outlives every test unless a test says otherwise
        s.emissionRate = 0;
        s.duration = 100;
        o.setActive(true);
        return s;
    }

    // Declared before the world, so it is built first and destroyed last, and errors logged while
    // the world starts or ends find it in place.
    LogCapture log;
    TestWorld tw;
};

// The game time of a case is frames times frameTime, so 20 frames of 0.1 s are 2 s; expected is
// the number alive at that moment.
struct EmissionCase {
    const char* name;
    float rate;
    int burst;
    float duration;
    bool looping;
    int maxParticles;
    int frames;
    float frameTime;
    size_t expected;
};

// Takes WithParamInterface rather than TestWithParam, since the fixture already derives from
// ::testing::Test and a second such base would be ambiguous.
class ParticleEmissionTest : public ParticleSystemTest, public ::testing::WithParamInterface<EmissionCase> {};

TEST_P(ParticleEmissionTest, EmitsTheDueCount) {
    const EmissionCase& c = GetParam();
    ParticleSystem& s = add();
    s.emissionRate = c.rate;
    s.burstCount = c.burst;
    s.duration = c.duration;
    s.looping = c.looping;
    s.maxParticles = c.maxParticles;
    s.Play();
    tw.frames(c.frames, c.frameTime);
    EXPECT_EQ(s.particleCount(), c.expected);
}

// The first two rows cover the same second in 60 and in 20 frames and must both give 10, so the
// count may not depend on the frame rate. CycleEnds is 5 from the burst plus 10 * 0.5 from the
// rate. Capped has 100 due in its one second but room for 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleEmissionTest,
    ::testing::Values(EmissionCase{"RateAtSixtyFrames", 10, 0, 5, false, 500, 60, 1.0f / 60, 10},
                      EmissionCase{"RateAtTwentyFrames", 10, 0, 5, false, 500, 20, 1.0f / 20, 10},
                      EmissionCase{"BurstOnly", 0, 7, 5, false, 500, 10, 0.1f, 7},
                      // One cycle of half a second: the burst and half a second's rate, then no more.
                      EmissionCase{"CycleEnds", 10, 5, 0.5f, false, 500, 20, 0.1f, 10},
                      // Bursts at 0, 0.5 and 1.0 s.
                      EmissionCase{"LoopingBursts", 0, 4, 0.5f, true, 500, 12, 0.1f, 12},
                      EmissionCase{"Capped", 100, 0, 5, false, 30, 10, 0.1f, 30}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ParticleSystemTest, ParticlesExpireAtTheirLifetime) {
    ParticleSystem& s = add();
    s.burstCount = 10;
    s.lifetime = 0.5f;
    // A short duration ends the emission long before the check, so isAlive() can turn false once
    // the last particle is gone. The counts are taken at 0.4 s and 0.6 s, on either side of the
    // 0.5 s lifetime, where rounding of the frame times does not matter.
    s.duration = 0.1f;
    s.Play();
    tw.frames(4, 0.1f);
    EXPECT_EQ(s.particleCount(), 10u);
    tw.frames(2, 0.1f);
    EXPECT_EQ(s.particleCount(), 0u);
    EXPECT_FALSE(s.isAlive());
}

TEST_F(ParticleSystemTest, PlayOnAwakeBurstsWhenEnabled) {
    GameObject& o = tw->createObject("Effect");
    o.setActive(false);
    auto& s = o.addComponent<ParticleSystem>();
    // playOnAwake keeps its default here, so activation alone has to bring the burst, with no
    // frame run in between.
    s.burstCount = 3;
    EXPECT_EQ(s.particleCount(), 0u);
    o.setActive(true);
    EXPECT_EQ(s.particleCount(), 3u);
    o.setActive(false);
    EXPECT_EQ(s.particleCount(), 0u) << "a switched-off effect keeps nothing";
}

TEST_F(ParticleSystemTest, PlayAndStopByMessage) {
    ParticleSystem& s = add();
    s.emissionRate = 10;
    s.burstCount = 2;
    tw.frames(10, 0.1f);
    EXPECT_EQ(s.particleCount(), 0u);

    EXPECT_TRUE(MessageRegistry::send(s.gameObject(), "Play"));
    EXPECT_TRUE(s.isPlaying());
    tw.frames(10, 0.1f);
    // Two from the burst plus 10 per second over one second. The second that passed before Play
    // adds nothing.
    EXPECT_EQ(s.particleCount(), 12u);

    EXPECT_TRUE(MessageRegistry::send(s.gameObject(), "Stop"));
    tw.frames(10, 0.1f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.particleCount(), 12u) << "stopping ends the emission, not the particles";
}

TEST_F(ParticleSystemTest, PausedGameFreezesParticles) {
    ParticleSystem& s = add();
    s.emissionRate = 10;
    // Without a speed the position checks would prove nothing, as a particle at rest looks the
    // same paused or running.
    s.startSpeed = 2;
    s.Play();
    tw.frames(5, 0.1f);
    const size_t count = s.particleCount();
    const Vec3 where = s.particles().front().position;
    tw->clock().setTimeScale(0);
    tw.frames(20, 0.1f);
    EXPECT_EQ(s.particleCount(), count);
    EXPECT_EQ(s.particles().front().position, where);
    tw->clock().setTimeScale(1);
    tw.frames(5, 0.1f);
    EXPECT_GT(s.particleCount(), count);
    EXPECT_NE(s.particles().front().position, where);
}

TEST_F(ParticleSystemTest, ParticlesFlyAlongTheConeAndFall) {
    ParticleSystem& s = add();
    s.transform().setPosition({1, 2, 3});
    s.transform().setEulerAngles({0, 90, 0}); // forward becomes +x
    s.direction = {0, 0, 1};
    s.spreadAngle = 30;
    s.startSpeed = 4;
    s.burstCount = 50;
    s.Play();
    // Read straight after Play with no frame run, so the burst is still at the object's position
    // and gravity has not yet changed the speeds. The direction is local: its +z turns into world
    // +x, and spreadAngle is the largest angle from that axis, not the full width of the cone.
    for (const ParticleSystem::Particle& p : s.particles()) {
        EXPECT_EQ(p.position, Vec3(1, 2, 3));
        EXPECT_NEAR(glm::length(p.velocity), 4, 1e-4f);
        EXPECT_LE(angleBetween(p.velocity, {1, 0, 0}), 30.01f);
    }

    ParticleSystem& straight = add();
    straight.spreadAngle = 0;
    straight.startSpeed = 5;
    straight.gravity = 1;
    straight.burstCount = 1;
    straight.Play();
    // Steps of 0.01 s keep the stepped flight close to the exact curve; the tolerance of 0.05
    // takes up what is left.
    tw.frames(50, 0.01f);
    // Half a second up at 5 m/s against gravity: about 2.5 - 9.81 / 8.
    EXPECT_NEAR(straight.particles().front().position.y, 2.5f - ParticleSystem::kGravity / 8, 0.05f);
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheAge) {
    ParticleSystem& s = add();
    s.startSize = 1;
    s.endSize = 3;
    s.startColor = {1, 0, 0, 1};
    s.endColor = {0, 0, 1, 0};
    ParticleSystem::Particle p;
    p.lifetime = 2;
    p.age = 1;
    EXPECT_FLOAT_EQ(s.sizeOf(p), 2);
    EXPECT_EQ(s.colorOf(p), (Color{0.5f, 0, 0.5f, 0.5f}));
    // Unclamped, an age of 5 in a life of 2 would give 1 + 2 * 2.5 = 6 instead of 3.
    p.age = 5; // past its life: the end values, no further
    EXPECT_FLOAT_EQ(s.sizeOf(p), 3);
}

struct BadCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(ParticleSystem&);
};

class ParticleBadDataTest : public ParticleSystemTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ParticleBadDataTest, LogsOnceAndKeepsRunning) {
    ParticleSystem& s = add();
    s.emissionRate = 5;
    // Spoils the system after the good settings are in place, so that NegativeRate is not
    // overwritten by the rate of 5.
    GetParam().spoil(s);
    s.Play();
    tw.frames(30, 0.1f);
    // Counts over 30 frames, so a system that complained anew in every frame would fail. Only
    // errors with this phrase count, which keeps other messages out.
    const auto errors = std::count_if(log.errors().begin(), log.errors().end(), [](const std::string& e) {
        return e.find("particle system of") != std::string::npos;
    });
    EXPECT_EQ(errors, 1);
    EXPECT_GE(s.emissionRate, 0);
    EXPECT_GE(s.burstCount, 0);
    EXPECT_GT(s.lifetime, 0);
    EXPECT_GT(s.duration, 0);
    EXPECT_GE(s.maxParticles, 0);
    // The cap is held to 0 before the cast, since a negative int would become a huge size_t and
    // let any count pass.
    EXPECT_LE(s.particleCount(), static_cast<size_t>(std::max(s.maxParticles, 0)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleBadDataTest,
    ::testing::Values(BadCase{"NegativeRate", [](ParticleSystem& s) { s.emissionRate = -4; }},
                      BadCase{"NegativeBurst", [](ParticleSystem& s) { s.burstCount = -3; }},
                      BadCase{"ZeroLifetime", [](ParticleSystem& s) { s.lifetime = 0; }},
                      BadCase{"ZeroDuration", [](ParticleSystem& s) { s.duration = 0; }},
                      BadCase{"NegativeCap", [](ParticleSystem& s) { s.maxParticles = -1; }},
                      BadCase{"WideSpread", [](ParticleSystem& s) { s.spreadAngle = 500; }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace zf::test
