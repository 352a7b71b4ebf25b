// Timed sequences: waits in game and real time, frames, nesting, and how they stop.
#include <stdexcept>

#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/core/Log.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Which clock a wait follows: the time scale slows or pauses Game but leaves Real alone.
enum class WaitKind { Game, Real };

// Writes the frame count on resuming, so a caller that starts with 0 can tell "not yet" from a
// real frame. The pointer must stay valid for as long as the sequence can still resume.
Routine waitOnce(World* w, WaitKind kind, double seconds, int64_t* resumedFrame) {
    if (kind == WaitKind::Game) co_await waitSeconds(seconds);
    else co_await waitRealSeconds(seconds);
    *resumedFrame = w->clock().frameCount();
}

// Has no end of its own, so a test can see from the ticks when something else stopped it. The
// label is taken by value because the coroutine keeps its parameters across waits, where a
// reference to a temporary string would dangle.
Routine tickEveryFrame(Journal* j, std::string label) {
    for (;;) {
        co_await nextFrame();
        j->add(label, "tick");
    }
}

Routine child(Journal* j, double seconds) {
    j->mark("child.begin");
    co_await waitSeconds(seconds);
    j->mark("child.end");
}

Routine parent(Journal* j, World* w) {
    j->mark("parent.begin");
    co_await child(j, 0.5);
    j->mark("parent.afterChild@" + std::to_string(w->clock().frameCount()));
    co_await waitSeconds(0.5);
    j->mark("parent.end@" + std::to_string(w->clock().frameCount()));
}

Routine failAfterAFrame(Journal* j) {
    co_await nextFrame();
    j->mark("fail.throwing");
    throw std::runtime_error("the gate jammed");
}

// The awaited error comes out of the co_await, so the line after it is not reached.
Routine parentOfFailing(Journal* j) {
    co_await failAfterAFrame(j);
    j->mark("parentOfFailing.after");
}

// Switching the object off does not cut the running code short: the mark after it is still
// written, and the sequence ends at its next wait. The "off.never" line therefore shows up only if
// a stopped sequence is resumed.
Routine switchOwnObjectOff(Journal* j, GameObject* self) {
    co_await nextFrame();
    self->setActive(false);
    j->mark("off.afterSetActive");
    co_await nextFrame();
    j->mark("off.never");
}

Routine destroyOwnObject(Journal* j, GameObject* self) {
    co_await nextFrame();
    // Removal waits for the end of the frame, so the rest of this step still runs with the object
    // in place.
    self->world().destroy(*self);
    j->mark("destroy.afterDestroy");
    co_await nextFrame();
    j->mark("destroy.never");
}

Routine inner(Journal* j) {
    j->mark("inner.begin");
    co_await nextFrame();
    j->mark("inner.end");
}

Routine outerStartsInner(Journal* j, CoreProbe* owner) {
    co_await nextFrame();
    // The new sequence runs up to its first wait inside this call, which puts "inner.begin" before
    // "outer.afterStart".
    owner->startRoutine(inner(j));
    j->mark("outer.afterStart");
    co_await nextFrame();
    j->mark("outer.end");
}

class RoutineTest : public ::testing::Test {
protected:
    // Frame step logging is off, so the journal isn't flooded with update lines; lifecycle steps
    // are still written.
    CoreProbe& makeProbe(const std::string& name) {
        auto& p = tw->createObject(name).addComponent<CoreProbe>(journal, name);
        p.logFixed = p.logUpdate = p.logLate = false;
        return p;
    }
    void SetUp() override {
        probe = &makeProbe("Owner");
        probe->journal = nullptr; // only the sequences write to the journal
        // Drops whatever was journaled while the probe was made, since some tests compare the
        // complete list of lines.
        journal.clear();
    }

    Journal journal; // outlives the world: its objects journal while they are torn down
    TestWorld tw;
    CoreProbe* probe = nullptr;
};

/// A wait and the frame (1-based frame count) in which it must resume; 0: not within 300 frames.
struct WaitCase {
    const char* name;
    WaitKind kind;
    double seconds;
    float frameTime;
    float timeScale;
    int64_t expectedFrame;
};

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

// Steps the world until the wait resumes or 300 frames have passed, then checks both the frame
// number and that the clock crossed the waited time in exactly that frame.
TEST_P(RoutineWaitTest, ResumesInTheFirstFrameThatReachesTheTime) {
    const WaitCase& c = GetParam();
    World& w = tw.world();
    w.clock().setTimeScale(c.timeScale);
    int64_t resumed = 0;
    probe->startRoutine(waitOnce(&w, c.kind, c.seconds, &resumed));
    // The leading 0 is the time before any frame, so index n holds the clock after frame n and the
    // resumed frame can be used as an index directly.
    std::vector<double> clockAt{0}; // the waited clock after each frame
    for (int i = 0; i < 300 && resumed == 0; ++i) {
        w.step(c.frameTime);
        clockAt.push_back(c.kind == WaitKind::Game ? w.clock().time() : w.clock().realTime());
    }
    EXPECT_EQ(resumed, c.expectedFrame);
    // A wait that did not resume leaves 0, for which the index resumed - 1 would be out of range.
    if (resumed > 0) {
        // The small tolerance absorbs rounding, as sixty float steps of 1/60 need not add up to
        // exactly 1. The next check has the frame before still short of the time, so a late resume
        // fails too.
        EXPECT_GE(clockAt[static_cast<size_t>(resumed)], c.seconds - 1e-6);
        EXPECT_LT(clockAt[static_cast<size_t>(resumed - 1)], c.seconds);
    }
}

// The expected frame is the first whole number of steps that covers the wait. At 30 fps, 7 frames
// give 0.233 s and 8 give 0.267 s, so 0.25 s ends in frame 8. At half speed a 0.25 s frame adds
// 0.125 s of game time, so 1 s takes 8 frames, but only 4 in real time.
INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaitTest,
                         ::testing::Values(WaitCase{"OneSecondAt60Fps", WaitKind::Game, 1.0, 1 / 60.0f, 1, 60},
                                           WaitCase{"QuarterSecondAt30Fps", WaitKind::Game, 0.25, 1 / 30.0f, 1, 8},
                                           WaitCase{"HalfSecondAt10Fps", WaitKind::Game, 0.5, 0.1f, 1, 5},
                                           WaitCase{"GameTimeAtHalfSpeed", WaitKind::Game, 1.0, 0.25f, 0.5f, 8},
                                           WaitCase{"GameTimeStandsStillWhenPaused", WaitKind::Game, 0.1, 0.25f, 0, 0},
                                           WaitCase{"RealTimeAtHalfSpeed", WaitKind::Real, 1.0, 0.25f, 0.5f, 4},
                                           WaitCase{"RealTimeRunsWhenPaused", WaitKind::Real, 1.0, 0.25f, 0, 4}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(RoutineTest, PausedGameWaitResumesWhenTimeRunsAgain) {
    World& w = tw.world();
    int64_t resumed = 0;
    probe->startRoutine(waitOnce(&w, WaitKind::Game, 0.5, &resumed));
    w.clock().setTimeScale(0);
    tw.frames(100, 0.25f);
    EXPECT_EQ(resumed, 0);
    w.clock().setTimeScale(1);
    tw.frames(2, 0.25f);
    EXPECT_EQ(resumed, 102);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    probe->startRoutine(tickEveryFrame(&journal, "seq"));
    EXPECT_TRUE(journal.lines.empty()) << "runs at once only up to its first wait";
    tw.frames(3);
    EXPECT_EQ(journal.count("seq.tick"), 3);
}

// With 0.25 s frames the child's 0.5 s ends in frame 2, and the parent goes on in that same frame.
// Its own 0.5 s counts from there and ends in frame 4; the last two frames show that nothing more
// is written.
TEST_F(RoutineTest, NestedSequenceRunsInsideItsCaller) {
    World& w = tw.world();
    probe->startRoutine(parent(&journal, &w));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"parent.begin", "child.begin"}));
    tw.frames(6, 0.25f);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"parent.begin", "child.begin", "child.end",
                                                       "parent.afterChild@2", "parent.end@4"}));
    EXPECT_EQ(w.routines().activeCount(), 0u);
}

// Frame 1 resumes the outer sequence, which starts the inner one; frame 2 ends both.
TEST_F(RoutineTest, StartingASequenceFromASequence) {
    probe->startRoutine(outerStartsInner(&journal, probe));
    tw.frames(3);
    // Both wait for the same next frame; they resume in the order they were started.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"inner.begin", "outer.afterStart", "outer.end", "inner.end"}));
    EXPECT_EQ(tw->routines().activeCount(), 0u);
}

TEST_F(RoutineTest, AnErrorStopsOnlyThatSequence) {
    LogCapture log;
    probe->startRoutine(tickEveryFrame(&journal, "sibling"));
    probe->startRoutine(failAfterAFrame(&journal));
    probe->startRoutine(parentOfFailing(&journal));
    tw.frames(3);
    EXPECT_TRUE(log.containsError("the gate jammed"));
    // One throw comes from the sequence started directly, the other from the one awaited by
    // parentOfFailing.
    EXPECT_EQ(journal.count("fail.throwing"), 2);
    EXPECT_EQ(journal.count("parentOfFailing.after"), 0) << "the error ends the whole sequence it was awaited in";
    EXPECT_EQ(journal.count("sibling.tick"), 3) << "other sequences go on";
    // Only the endless sibling is left.
    EXPECT_EQ(tw->routines().activeCount(), 1u);
}

TEST_F(RoutineTest, ASequenceThatSwitchesOffOrRemovesItsObjectStops) {
    CoreProbe& other = makeProbe("Other");
    probe->startRoutine(switchOwnObjectOff(&journal, &probe->gameObject()));
    // Started after the sequence that switches the object off, so it is stopped in frame 1 before
    // its own turn comes. Started first, it would tick once and the count of 0 below would fail.
    probe->startRoutine(tickEveryFrame(&journal, "sameOwner"));
    other.startRoutine(destroyOwnObject(&journal, &other.gameObject()));
    tw.frames(4);
    EXPECT_TRUE(journal.has("off.afterSetActive"));
    EXPECT_TRUE(journal.has("destroy.afterDestroy"));
    EXPECT_FALSE(journal.has("off.never"));
    EXPECT_FALSE(journal.has("destroy.never"));
    EXPECT_EQ(journal.count("sameOwner.tick"), 0) << "deactivation stops every sequence of the object";
    EXPECT_EQ(tw->routines().activeCount(), 0u);
    probe->gameObject().setActive(true);
    tw.frames(2);
    EXPECT_FALSE(journal.has("off.never")) << "reactivation does not bring a stopped sequence back";
}

struct StopCase {
    const char* name;
    std::function<void(CoreProbe&)> act;
    // Whether the sequence is expected to go on ticking after act.
    bool keepsRunning;
};

class RoutineStopTest : public RoutineTest, public ::testing::WithParamInterface<StopCase> {};

// Lets the sequence tick once, applies the change between frames and gives it one frame to settle.
// Clearing the journal then leaves only the last two frames to count: 2 ticks if it runs on, 0 if
// it stopped. The probe must not be used after act, as one case destroys it.
TEST_P(RoutineStopTest, OwnerChanges) {
    probe->startRoutine(tickEveryFrame(&journal, "seq"));
    tw.frames(1);
    GetParam().act(*probe);
    tw.frames(1); // a destroyed owner goes at the end of this frame
    journal.clear();
    tw.frames(2);
    EXPECT_EQ(journal.count("seq.tick"), GetParam().keepsRunning ? 2 : 0);
}

// Sequences follow the activity of the object, also when it is inactive only through its parent,
// and not the enabled state of the component that started them. That is why disabling the
// component is the one case that keeps ticking.
INSTANTIATE_TEST_SUITE_P(
    Owner, RoutineStopTest,
    ::testing::Values(StopCase{"Deactivated", [](CoreProbe& p) { p.gameObject().setActive(false); }, false},
                      StopCase{"ParentDeactivated",
                               [](CoreProbe& p) {
                                   GameObject& holder = p.world().createObject("Holder");
                                   p.transform().setParent(&holder.transform());
                                   holder.setActive(false);
                               },
                               false},
                      StopCase{"Destroyed", [](CoreProbe& p) { p.world().destroy(p.gameObject()); }, false},
                      StopCase{"StoppedAll", [](CoreProbe& p) { p.stopAllRoutines(); }, false},
                      StopCase{"ComponentDisabled", [](CoreProbe& p) { p.setEnabled(false); }, true}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Both tick in frame 1; after the stop only b goes on, for 1 + 2 = 3 ticks.
TEST_F(RoutineTest, StopOneSequenceById) {
    const RoutineId a = probe->startRoutine(tickEveryFrame(&journal, "a"));
    const RoutineId b = probe->startRoutine(tickEveryFrame(&journal, "b"));
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    tw.frames(1);
    probe->stopRoutine(a);
    tw.frames(2);
    EXPECT_EQ(journal.count("a.tick"), 1);
    EXPECT_EQ(journal.count("b.tick"), 3);
}

// A refused start returns id 0 and logs an error naming the owner. The capture is created first so
// that it is in place when the error is logged.
TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
    LogCapture log;
    probe->gameObject().setActive(false);
    EXPECT_EQ(probe->startRoutine(tickEveryFrame(&journal, "seq")), 0u);
    EXPECT_TRUE(log.containsError("Owner"));
    tw.frames(2);
    EXPECT_EQ(journal.count("seq.tick"), 0);
    EXPECT_EQ(tw->routines().activeCount(), 0u);
}

} // namespace
} // namespace zf::test
