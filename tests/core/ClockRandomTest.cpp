// The game clock (time scale, fixed steps, catch-up) and the random source.
#include <set>

#include <gtest/gtest.h>

#include "Probe.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Checks how the world's clock turns frame time into game time and fixed steps, and which values
// the random source may return. The fixture runs one frame so its probe component is started; the
// tests then drive whole frames and compare counters held by the probe and the system. Totals such
// as the frame count therefore include that first frame. The random tests draw many values from
// fixed seeds and judge the extremes, so a result repeats from run to run.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        system = static_cast<ProbeSystem*>(&tw->addSystem(std::make_unique<ProbeSystem>(journal)));
        system->log = false;
        probe = &tw->createObject("Body").addComponent<CoreProbe>(journal, "body");
        probe->logFixed = probe->logUpdate = probe->logLate = false;
        probe->onUpdate = [this](CoreProbe& p) { seenDelta = p.world().clock().deltaTime(); };
        tw.frames(1); // started: takes part in fixed steps from now on
    }
    // Returns the difference between two readings of the counter, so steps run in SetUp or earlier
    // in a test do not count.
    int fixedStepsOver(int frames, float frameTime) {
        const int before = system->fixedSteps;
        tw.frames(frames, frameTime);
        return system->fixedSteps - before;
    }

    Journal journal; // outlives the world: its objects journal while they are torn down
    TestWorld tw;
    ProbeSystem* system = nullptr;
    CoreProbe* probe = nullptr;
    float seenDelta = -1;
};

TEST_F(ClockTest, FixedStepsFollowGameTime) {
    Clock& clock = tw->clock();
    const double t0 = clock.time();
    EXPECT_EQ(fixedStepsOver(60, 1 / 60.0f), 50) << "one second of frames: fifty 0.02 s steps";
    EXPECT_NEAR(clock.time() - t0, 1.0, 1e-5);
    EXPECT_EQ(probe->fixedSteps, 50) << "every fixed step reaches the started components";
    EXPECT_EQ(clock.frameCount(), 61);
    EXPECT_FLOAT_EQ(seenDelta, 1 / 60.0f);
}

TEST_F(ClockTest, TimeScaleZeroPausesGameTimeAndFixedSteps) {
    Clock& clock = tw->clock();
    clock.setTimeScale(0);
    const double time = clock.time(), real = clock.realTime();
    const int64_t frames = clock.frameCount();
    EXPECT_EQ(fixedStepsOver(30, 0.05f), 0);
    EXPECT_EQ(clock.time(), time);
    EXPECT_NEAR(clock.realTime() - real, 1.5, 1e-5);
    EXPECT_EQ(clock.frameCount(), frames + 30);
    EXPECT_EQ(seenDelta, 0.0f) << "frame time is 0 while paused";
    EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), 0.05f);
    EXPECT_EQ(probe->updates, 31) << "frame steps still run while paused";

    clock.setTimeScale(2);
    // At scale 2 the 0.05 s frame is 0.1 s of game time, hence five steps of 0.02 s. The 1.5 s
    // spent paused must add nothing.
    EXPECT_EQ(fixedStepsOver(1, 0.05f), 5) << "no backlog from the pause";
    EXPECT_FLOAT_EQ(seenDelta, 0.1f);
    clock.setTimeScale(-1);
    EXPECT_EQ(clock.timeScale(), 0.0f);
}

TEST_F(ClockTest, CatchUpIsCapped) {
    // Adding 0.5 rounds to the nearest whole step; a plain cast could lose one when the float
    // quotient lands just under 17.
    const int cap = static_cast<int>(Clock::kMaxFixedCatchUp / Clock::kFixedDeltaTime + 0.5f);
    EXPECT_EQ(fixedStepsOver(1, 1.0f), cap) << "a long hitch simulates at most the catch-up limit";
    EXPECT_EQ(cap, 17);
    // Were the rest of the 1 s hitch still owed, this short frame would run up to the cap again
    // instead of one step.
    EXPECT_EQ(fixedStepsOver(1, 0.02f), 1) << "the skipped time is dropped, not owed";
}

TEST_F(ClockTest, FixedStepSeesTheFixedDelta) {
    float inFixed = 0;
    bool flagged = false;
    // The world owns the system, so it reports through pointers to the test's locals, which
    // outlast the frames run below.
    struct Reader : System {
        World& w;
        float* delta;
        bool* flagged;
        Reader(World& world, float* d, bool* f) : w(world), delta(d), flagged(f) {}
        void fixedStep() override {
            *delta = w.clock().deltaTime();
            *flagged = w.clock().inFixedStep();
        }
    };
    tw->addSystem(std::make_unique<Reader>(tw.world(), &inFixed, &flagged));
    tw.frames(3, 0.05f);
    EXPECT_FLOAT_EQ(inFixed, Clock::kFixedDeltaTime);
    EXPECT_TRUE(flagged);
    EXPECT_FALSE(tw->clock().inFixedStep());
    // The component's update must see the frame's delta again after the fixed steps have used
    // their own.
    EXPECT_FLOAT_EQ(seenDelta, 0.05f);
}

// The upper bound is exclusive: -10 to 10 gives at most 9. Equal bounds return that bound.
struct IntRangeCase {
    int lo, hi, expectedMin, expectedMax;
};
void PrintTo(const IntRangeCase& c, std::ostream* os) { *os << c.lo << " to " << c.hi; }

class RandomIntRangeTest : public ::testing::TestWithParam<IntRangeCase> {};

TEST_P(RandomIntRangeTest, StaysInRangeAndReachesBothEnds) {
    const auto [lo, hi, expectedMin, expectedMax] = GetParam();
    Random r(42);
    // Starting from the opposite extremes lets the first draw replace both.
    int seenMin = INT32_MAX, seenMax = INT32_MIN;
    for (int i = 0; i < 5000; ++i) {
        const int v = r.range(lo, hi);
        seenMin = std::min(seenMin, v);
        seenMax = std::max(seenMax, v);
    }
    EXPECT_EQ(seenMin, expectedMin);
    EXPECT_EQ(seenMax, expectedMax);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRangeTest,
                         ::testing::Values(IntRangeCase{-10, 10, -10, 9}, IntRangeCase{0, 1, 0, 0},
                                           IntRangeCase{0, 2, 0, 1}, IntRangeCase{7, 7, 7, 7},
                                           IntRangeCase{-3, -1, -3, -2}),
                         test::CaseName());

TEST(RandomTest, IndexCoversAListAndAnEmptyListGivesZero) {
    Random r(5);
    std::set<size_t> seen;
    for (int i = 0; i < 200; ++i) seen.insert(r.index(3));
    EXPECT_EQ(seen, (std::set<size_t>{0, 1, 2}));
    // Zero is no valid position in an empty list, so a caller still has to check for emptiness.
    EXPECT_EQ(r.index(0), 0u);
    EXPECT_EQ(r.index(1), 0u);
}

TEST(RandomTest, FloatRangeStaysWithinBothBounds) {
    Random r(7);
    const std::pair<float, float> ranges[] = {{0.0f, 1.0f}, {-2.5f, 2.5f}, {0.1f, 0.3f}, {3.0f, 3.0f}, {5.0f, -5.0f}};
    for (auto [lo, hi] : ranges) {
        // Reversed bounds are accepted: 5 to -5 is checked as -5 to 5.
        const float a = std::min(lo, hi), b = std::max(lo, hi);
        float seenMin = b, seenMax = a;
        for (int i = 0; i < 20000; ++i) {
            const float v = r.range(lo, hi);
            ASSERT_GE(v, a) << lo << ".." << hi;
            ASSERT_LE(v, b) << lo << ".." << hi;
            seenMin = std::min(seenMin, v);
            seenMax = std::max(seenMax, v);
        }
        // For -2.5 to 2.5 the smallest draw must be -2.45 or less. With equal bounds the margin is
        // 0, so the value itself is required.
        EXPECT_LE(seenMin, a + (b - a) * 0.01f) << "spread over the whole range";
        EXPECT_GE(seenMax, b - (b - a) * 0.01f);
    }
}

TEST(RandomTest, SameSeedSameSequence) {
    auto draw = [](uint32_t seed) {
        Random r(seed);
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) out.push_back(i % 2 ? r.range(0.0f, 10.0f) : static_cast<float>(r.range(0, 1000)));
        return out;
    };
    EXPECT_EQ(draw(3), draw(3));
    EXPECT_NE(draw(3), draw(4));

    TestWorld a(99), b(99);
    std::vector<int> fromA, fromB;
    for (int i = 0; i < 20; ++i) {
        // Alternating the draws would make the two lists differ if both worlds shared one
        // generator.
        fromA.push_back(a->random().range(0, 1 << 20));
        fromB.push_back(b->random().range(0, 1 << 20));
    }
    EXPECT_EQ(fromA, fromB) << "the World's seed makes runs repeatable";
}

TEST(RandomTest, UnitShapes) {
    Random r(11);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_LE(glm::length(r.insideUnitSphere()), 1.0f + 1e-6f);
        EXPECT_LE(glm::length(r.insideUnitCircle()), 1.0f + 1e-6f);
        EXPECT_NEAR(glm::length(r.onUnitSphere()), 1.0f, 1e-5f);
        const float v = r.value();
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
    }
}

} // namespace
} // namespace zf::test
