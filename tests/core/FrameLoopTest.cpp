// The frame loop: the order of the steps in one frame and the component lifecycle.
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/core/Log.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

using Lines = std::vector<std::string>;

// Pins down the order of steps within a frame and the callbacks a component gets as it is added,
// switched and destroyed. Probes, a system, the input poller and two endless routines write
// labelled lines into one shared journal, and most tests compare that journal with an exact list.
// Set up first, then clear the journal where earlier lines do not matter, then step. The lifecycle
// scenarios are a table of functions run by one parameterized test, each in a fresh world.
Routine everyFrame(Journal* j) {
    for (;;) {
        co_await nextFrame();
        j->mark("seq.nextFrame");
    }
}

// Waits before it marks, so starting it writes nothing; the first line comes at the end of the
// frame in which it was started.
Routine everyEndOfFrame(Journal* j) {
    for (;;) {
        co_await waitEndOfFrame();
        j->mark("seq.endOfFrame");
    }
}

// Types with some of the frame steps, overridden directly or through a base.
class LateOnly : public Component {
    ZF_COMPONENT(LateOnly)
public:
    int lates = 0;
    void lateUpdate() override { ++lates; }
};

// Has no ZF_COMPONENT of its own and serves as the base through which InheritsFixed gets its
// override.
class FixedStepper : public Component {
public:
    int fixedSteps = 0;
    void fixedUpdate() override { ++fixedSteps; }
};

// Overrides nothing itself: its step mask must still contain the fixed step found in the base
// class.
class InheritsFixed : public FixedStepper {
    ZF_COMPONENT(InheritsFixed)
};

class FrameLoopTest : public ::testing::Test {
protected:
    CoreProbe& probe(GameObject& o, const std::string& label) {
        auto& p = o.addComponent<CoreProbe>(journal, label);
        return p;
    }
    /// A probe that journals only its lifecycle and update (fixed and late steps stay quiet).
    CoreProbe& quietProbe(GameObject& o, const std::string& label) {
        auto& p = probe(o, label);
        p.logFixed = p.logLate = false;
        return p;
    }

    Journal journal; // outlives the world: its objects journal while they are torn down
    TestWorld tw;
};

TEST_F(FrameLoopTest, StepsRunInFrameOrder) {
    World& w = tw.world();
    auto& sys = static_cast<ProbeSystem&>(w.addSystem(std::make_unique<ProbeSystem>(journal)));
    (void)sys;
    GameObject& mainObj = w.createObject("Main");
    CoreProbe& main = probe(mainObj, "main");
    // The routines begin in the start phase of the first frame, after its fixed steps and before
    // its updates.
    main.onStart = [this](CoreProbe& p) {
        p.startRoutine(everyFrame(&journal));
        p.startRoutine(everyEndOfFrame(&journal));
    };
    GameObject& doomed = w.createObject("Doomed");
    probe(doomed, "doomed");
    EXPECT_EQ(journal.lines, (Lines{"main.awake", "main.onEnable", "doomed.awake", "doomed.onEnable"}))
        << "awake and onEnable run when the component is added to an active object";

    // 0.04 s frames: exactly two fixed steps of 0.02 s each.
    const float frame = 0.04f;
    w.setInputPoller([&] {
        journal.mark("input");
        // The first poll sees a count of 0 and the second sees 1, so removal is requested at the
        // beginning of the second frame, ahead of all its other steps.
        if (w.clock().frameCount() == 1) w.destroy(doomed); // the poll runs before the count moves
    });

    journal.clear();
    w.step(frame);
    // Fixed steps come before start, so both reach the system but neither probe. The end-of-frame
    // routine, begun during start, already gets its turn here.
    EXPECT_EQ(journal.lines, (Lines{"input", "system.fixedStep", "system.fixedStep", "main.start", "doomed.start",
                                    "main.update", "doomed.update", "system.afterUpdate", "main.lateUpdate",
                                    "doomed.lateUpdate", "system.lateStep", "seq.endOfFrame"}))
        << "no physics step before start; a sequence waiting for the next frame does not run this frame";

    journal.clear();
    w.step(frame);
    // Each fixed step goes through the components and then the system before the next one begins.
    // The next-frame routine resumes between the system's afterUpdate and the late updates. The
    // doomed probe gets its closing callbacks after even the end-of-frame routine.
    EXPECT_EQ(journal.lines,
              (Lines{"input", "main.fixedUpdate", "doomed.fixedUpdate", "system.fixedStep", "main.fixedUpdate",
                     "doomed.fixedUpdate", "system.fixedStep", "main.update", "doomed.update",
                     "system.afterUpdate", "seq.nextFrame", "main.lateUpdate", "doomed.lateUpdate",
                     "system.lateStep", "seq.endOfFrame", "doomed.onDisable", "doomed.onDestroy"}))
        << "a removal still steps through its frame and goes at the very end";

    journal.clear();
    w.step(frame);
    EXPECT_EQ(journal.count("doomed.update"), 0);
    EXPECT_EQ(journal.count("main.update"), 1);
    EXPECT_EQ(w.find("Doomed"), nullptr);
}

TEST_F(FrameLoopTest, UpdatesRunInComponentCreationOrder) {
    World& w = tw.world();
    GameObject& a = w.createObject("A");
    GameObject& b = w.createObject("B");
    // The probes alternate between the objects, and B was made after A, so neither object order
    // nor grouping by object could give the expected list.
    quietProbe(b, "first");
    quietProbe(a, "second");
    quietProbe(b, "third");
    GameObject& late = w.createObject("Late");
    tw.frames(1);
    quietProbe(late, "fourth"); // added between frames: starts before its first update
    journal.clear();
    tw.frames(1);
    EXPECT_EQ(journal.lines, (Lines{"fourth.start", "first.update", "second.update", "third.update", "fourth.update"}));
}

TEST_F(FrameLoopTest, EachStepReachesTheTypesThatOverrideIt) {
    // The mask is right on a bare instance that belongs to no object, so it depends on the type
    // alone.
    EXPECT_EQ(LateOnly().frameSteps(), Component::kLateUpdate);
    EXPECT_EQ(InheritsFixed().frameSteps(), Component::kFixedUpdate);
    EXPECT_EQ(CoreProbe().frameSteps(), Component::kFixedUpdate | Component::kUpdate | Component::kLateUpdate);

    World& w = tw.world();
    GameObject& o = w.createObject("Steps");
    auto& late = o.addComponent<LateOnly>();
    auto& fixed = o.addComponent<InheritsFixed>();
    w.step(0.04f); // starts them; no fixed step before start
    w.step(0.04f); // two fixed steps of 0.02 s
    // Late updates follow start, so both frames count. Fixed steps precede it, so the first frame
    // gives none and the second gives two.
    EXPECT_EQ(late.lates, 2);
    EXPECT_EQ(fixed.fixedSteps, 2);
}

/// One lifecycle scenario: what the test does, and the journal it must leave.
class LifecycleTest;
// The function type names LifecycleTest, which in turn takes this struct as its parameter; the
// forward declaration above breaks that circle.
struct LifecycleCase {
    const char* name;
    std::function<void(World&, Journal&, LifecycleTest&)> act;
    Lines expected;
};

// FrameLoopTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base. The public wrappers give the table's lambdas
// access to protected fixture members.
class LifecycleTest : public FrameLoopTest, public ::testing::WithParamInterface<LifecycleCase> {
public:
    CoreProbe& add(GameObject& o, const std::string& label) { return quietProbe(o, label); }
    void frames(int n) { tw.frames(n); }
};

// The whole journal must match, so an extra callback fails as surely as a missing one. The
// comparison runs before the world is torn down, which keeps teardown lines out of it.
TEST_P(LifecycleTest, JournalMatches) {
    GetParam().act(tw.world(), journal, *this);
    EXPECT_EQ(journal.lines, GetParam().expected);
}

const LifecycleCase kLifecycleCases[] = {
    {"AddedToActiveObject",
     [](World& w, Journal& j, LifecycleTest& self) {
         self.add(w.createObject("O"), "p");
         // The bar separates phases, so the expected list also shows on which side of a change a
         // callback ran.
         j.mark("|");
         self.frames(2);
     },
     {"p.awake", "p.onEnable", "|", "p.start", "p.update", "p.update"}},
    {"AddedToInactiveObjectWaitsForActivation",
     [](World& w, Journal& j, LifecycleTest& self) {
         GameObject& o = w.createObject("O");
         o.setActive(false);
         self.add(o, "p");
         self.frames(2);
         j.mark("|");
         o.setActive(true);
         self.frames(1);
     },
     {"|", "p.awake", "p.onEnable", "p.start", "p.update"}},
    {"ChildWakesWithItsParent",
     [](World& w, Journal& j, LifecycleTest& self) {
         GameObject& parent = w.createObject("Parent");
         parent.setActive(false);
         GameObject& child = w.createObject("Child", &parent.transform());
         self.add(child, "child");
         GameObject& off = w.createObject("Off", &parent.transform());
         // This child is switched off itself, so activating the parent must not wake it: no "off"
         // line is expected.
         off.setActive(false);
         self.add(off, "off");
         self.frames(1);
         j.mark("|");
         parent.setActive(true);
         self.frames(1);
     },
     {"|", "child.awake", "child.onEnable", "child.start", "child.update"}},
    {"DisabledComponentWakesButDoesNotStartOrUpdate",
     [](World& w, Journal& j, LifecycleTest& self) {
         auto made = std::make_unique<CoreProbe>(j, "p");
         made->logFixed = made->logLate = false;
         // Must happen before the component is attached, or onEnable would run at once. Awake
         // depends on the object being active, not on the component being enabled.
         made->setEnabled(false);
         CoreProbe& p = static_cast<CoreProbe&>(w.createObject("O").addComponent(std::move(made)));
         self.frames(2);
         j.mark("|");
         p.setEnabled(true);
         self.frames(1);
     },
     {"p.awake", "|", "p.onEnable", "p.start", "p.update"}},
    {"SetEnabledTogglesStepsAndStartRunsOnce",
     [](World& w, Journal& j, LifecycleTest& self) {
         CoreProbe& p = self.add(w.createObject("O"), "p");
         self.frames(1);
         j.mark("|");
         p.setEnabled(false);
         p.setEnabled(false); // no second onDisable
         self.frames(2);
         j.mark("|");
         // Enabling again brings onEnable and updates but no second start.
         p.setEnabled(true);
         self.frames(1);
     },
     {"p.awake", "p.onEnable", "p.start", "p.update", "|", "p.onDisable", "|", "p.onEnable", "p.update"}},
    {"DeactivationDisablesTheSubtreeAndReactivationDoesNotWakeAgain",
     [](World& w, Journal& j, LifecycleTest& self) {
         GameObject& parent = w.createObject("Parent");
         self.add(parent, "parent");
         self.add(w.createObject("Child", &parent.transform()), "child");
         self.frames(1);
         j.clear();
         parent.setActive(false);
         self.frames(1);
         j.mark("|");
         parent.setActive(true);
         self.frames(1);
     },
     {"parent.onDisable", "child.onDisable", "|", "parent.onEnable", "child.onEnable", "parent.update",
      "child.update"}},
    {"DestroyIsDeferredAndTakesTheChildren",
     [](World& w, Journal& j, LifecycleTest& self) {
         GameObject& parent = w.createObject("Parent");
         CoreProbe& p = self.add(parent, "parent");
         self.add(w.createObject("Child", &parent.transform()), "child");
         self.frames(1);
         j.clear();
         // The parent asks for its own removal in the middle of the update step. The child still
         // updates in that frame, and both get onDisable before either gets onDestroy.
         p.onUpdate = [&w](CoreProbe& me) { w.destroy(me.gameObject()); };
         self.frames(1);
         j.mark("|");
         self.frames(1);
         // The extra line is not in the expected list, so anything left behind fails the
         // comparison.
         if (w.find("Parent") || w.find("Child") || w.componentCount() != 0) j.mark("still there");
     },
     {"parent.update", "child.update", "parent.onDisable", "child.onDisable", "parent.onDestroy",
      "child.onDestroy", "|"}},
    {"DestroyOfANeverActiveObjectCallsNothing",
     [](World& w, Journal& j, LifecycleTest& self) {
         GameObject& o = w.createObject("O");
         o.setActive(false);
         self.add(o, "p");
         // The probe never woke, so it is owed neither onDisable nor onDestroy.
         w.destroy(o);
         self.frames(1);
         if (w.findIncludingInactive("O")) j.mark("still there");
     },
     {}},
    {"DelayedDestroyWaitsForGameTime",
     [](World& w, Journal& j, LifecycleTest& self) {
         GameObject& o = w.createObject("O");
         CoreProbe& p = self.add(o, "p");
         // Keeps the updates made during the wait out of the expected list.
         p.logUpdate = false;
         w.destroy(o, 0.5f);
         // The bound ends the loop even if the object stays; the closing mark is then missing and
         // the case fails.
         for (int i = 1; i <= 40; ++i) {
             self.frames(1);
             if (!w.findIncludingInactive("O")) {
                 // Accepts a window of one sixtieth of a second from 0.5 s on; the 1e-6 allows for
                 // rounding in the summed frame times.
                 j.mark(w.clock().time() >= 0.5 - 1e-6 && w.clock().time() < 0.5 + 1.0 / 60 ? "gone at 0.5 s"
                                                                                           : "gone at the wrong time");
                 break;
             }
         }
     },
     {"p.awake", "p.onEnable", "p.start", "p.onDisable", "p.onDestroy", "gone at 0.5 s"}},
};

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lifecycle, LifecycleTest, ::testing::ValuesIn(kLifecycleCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(FrameLoopTest, ComponentAddedInsideAStepStartsBeforeItsFirstUpdate) {
    World& w = tw.world();
    CoreProbe& spawner = quietProbe(w.createObject("Spawner"), "spawner");
    spawner.logUpdate = false;
    spawner.onUpdate = [this](CoreProbe& me) {
        // The counter already includes the running update, so this spawns exactly once, in the
        // first frame.
        if (me.updates == 1) quietProbe(me.world().createObject("Spawned"), "spawned");
    };
    tw.frames(1);
    EXPECT_EQ(journal.count("spawned.update"), 0) << "not started yet: no update in the frame it was made";
    tw.frames(1);
    EXPECT_EQ(journal.count("spawned.start"), 1);
    EXPECT_EQ(journal.count("spawned.update"), 1);
}

} // namespace
} // namespace zf::test
