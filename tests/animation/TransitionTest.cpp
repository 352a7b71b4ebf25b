// The state machine: transitions on triggers, conditions, exit times and from any state,
// cross-fades, jumping with Play, playback speed and the parameters' misuse.
#include <functional>

#include "AnimationFixture.h"

namespace zf::test {
namespace {

// One small state machine shared by the tests below. Draw, Walk and Sprint have no transition
// leading into them, so the tests reach them with Play. Stop and Dead have no clip. Sprint plays
// the Walk clip at 0.5 times the Run parameter, which with the default of 2 gives normal speed.
// The lengths and exit times are multiples of 0.125 s, the fixture's frame step, so each exit
// point falls exactly on a frame.
const char* kArms = R"({
  "parameters": [{"name": "Shoot", "type": "trigger"}, {"name": "Die", "type": "trigger"},
                 {"name": "isAiming", "type": "bool"}, {"name": "Halt", "type": "bool"},
                 {"name": "Run", "type": "float", "default": 2}],
  "clips": {"Idle": {"length": 1, "loop": true}, "Fire": {"length": 0.5}, "Draw": {"length": 1},
            "Walk": {"length": 1, "loop": true}},
  "layers": [{"name": "Base", "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Fire", "clip": "Fire"}, {"name": "Draw", "clip": "Draw"},
               {"name": "Walk", "clip": "Walk"}, {"name": "Stop"}, {"name": "Dead"},
               {"name": "Sprint", "clip": "Walk", "speed": 0.5, "speedParameter": "Run"}],
    "transitions": [
      {"from": "Idle", "to": "Fire", "conditions": [{"parameter": "Shoot"}]},
      {"from": "Fire", "to": "Idle", "hasExitTime": true, "exitTime": 1},
      {"from": "Draw", "to": "Idle", "hasExitTime": true, "exitTime": 0.75},
      {"from": "Walk", "to": "Stop", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"parameter": "Halt"}]},
      {"anyState": true, "to": "Dead", "conditions": [{"parameter": "Die"}]}]}]})";

class TransitionTest : public AnimationTest {
protected:
    // Parses the text again and rigs a new animator on each call, so a test that loops over cases
    // gets a fresh state and fresh parameters each time. Such a test destroys the object at the
    // end of each round.
    Animator& arms() { return rig(parse(kArms)); }
};

TEST_F(TransitionTest, TriggerStartsTheTransitionAndIsUsedUp) {
    Animator& a = arms();
    frames(2);
    EXPECT_EQ(a.currentStateName(), "Idle");
    // Setting the trigger only stores it. The transition is taken in the next frame, so GetBool
    // still reads true here.
    a.SetTrigger("Shoot");
    EXPECT_TRUE(a.GetBool("Shoot"));
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Fire");
    EXPECT_FALSE(a.GetBool("Shoot")) << "the transition used the trigger";
    // The frame that enters a state adds no time to it, so Fire stands at 0 after the switch and
    // needs four frames of 0.125 s to reach 0.5 s, its exit time of 1.
    frames(4); // Fire lasts 0.5 s and leaves at its end
    EXPECT_EQ(a.currentStateName(), "Idle");
    // Idle would go to Fire again in the first of these frames if the trigger were still set.
    frames(4);
    EXPECT_EQ(a.currentStateName(), "Idle") << "a used trigger does not fire again";
}

TEST_F(TransitionTest, EachConditionModeHoldsOnlyForItsValues) {
    // One condition under test: the JSON of the parameter P, the JSON of the condition on it, and
    // two setters, one that leaves the condition false and one that makes it true.
    struct Row {
        const char* what;
        const char* parameter;
        const char* condition;
        std::function<void(Animator&)> unmet, met;
    };
    // The unmet values sit on the edge where there is one: greater and less than 0.5 are both
    // tried with exactly 0.5, and int greater than 3 with 3, so a comparison that let equality
    // through would fail. Rows with an empty unmet setter rely on the parameter's default, such as
    // true for the mode "false". The thresholds and values are exact in binary, so rounding plays
    // no part.
    const Row rows[] = {
        {"bool true", R"({"name": "P", "type": "bool"})", R"({"parameter": "P", "mode": "true"})",
         [](Animator& a) { a.SetBool("P", false); }, [](Animator& a) { a.SetBool("P", true); }},
        {"bool false", R"({"name": "P", "type": "bool", "default": true})", R"({"parameter": "P", "mode": "false"})",
         [](Animator&) {}, [](Animator& a) { a.SetBool("P", false); }},
        {"float greater", R"({"name": "P", "type": "float"})",
         R"({"parameter": "P", "mode": "greater", "threshold": 0.5})", [](Animator& a) { a.SetFloat("P", 0.5f); },
         [](Animator& a) { a.SetFloat("P", 0.75f); }},
        {"float less", R"({"name": "P", "type": "float", "default": 1})",
         R"({"parameter": "P", "mode": "less", "threshold": 0.5})", [](Animator& a) { a.SetFloat("P", 0.5f); },
         [](Animator& a) { a.SetFloat("P", 0.25f); }},
        {"int equals", R"({"name": "P", "type": "int"})", R"({"parameter": "P", "mode": "equals", "threshold": 3})",
         [](Animator& a) { a.SetInteger("P", 4); }, [](Animator& a) { a.SetInteger("P", 3); }},
        {"int notEqual", R"({"name": "P", "type": "int", "default": 3})",
         R"({"parameter": "P", "mode": "notEqual", "threshold": 3})", [](Animator&) {},
         [](Animator& a) { a.SetInteger("P", 2); }},
        {"int greater", R"({"name": "P", "type": "int"})", R"({"parameter": "P", "mode": "greater", "threshold": 3})",
         [](Animator& a) { a.SetInteger("P", 3); }, [](Animator& a) { a.SetInteger("P", 4); }},
        {"trigger reset", R"({"name": "P", "type": "trigger"})", R"({"parameter": "P"})",
         [](Animator& a) {
             // Set and reset before a frame runs, so the transition must not see the trigger at
             // all.
             a.SetTrigger("P");
             a.ResetTrigger("P");
         },
         [](Animator& a) { a.SetTrigger("P"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The layer names no default state, so the first one listed, Idle, is where both animators
        // begin.
        const std::string json = std::string(R"({"parameters": [)") + row.parameter + R"(],
            "layers": [{"states": [{"name": "Idle"}, {"name": "Target"}],
                        "transitions": [{"from": "Idle", "to": "Target", "conditions": [)" +
                                 row.condition + "]}]}]}";
        const auto controller = parse(json);
        // Both animators share one controller but hold their own parameter values. If setting P on
        // one reached the other, both would end in the same state and one of the two checks would
        // fail.
        Animator& unmet = rig(controller, "Unmet");
        Animator& met = rig(controller, "Met");
        row.unmet(unmet);
        row.met(met);
        frames(2);
        EXPECT_EQ(unmet.currentStateName(), "Idle");
        EXPECT_EQ(met.currentStateName(), "Target");
        // Removes both objects so that the next row starts without the animators of this one.
        tw->destroy(unmet.gameObject());
        tw->destroy(met.gameObject());
    }
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(TransitionTest, ExitTimeLeavesAtThatPointOfTheClip) {
    Animator& a = arms();
    // Play puts Draw at time 0 at once, so the frames that follow count in full: five give 0.625
    // and the sixth gives 0.75, the exit time in the JSON. The transition has no conditions, so
    // time alone decides.
    a.Play("Draw");
    frames(5); // 0.625 of 1 s
    EXPECT_EQ(a.currentStateName(), "Draw");
    frames(1); // 0.75
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(TransitionTest, LoopingStateLeavesOnlyWhenItPassesTheExitTimeAgain) {
    Animator& a = arms();
    a.Play("Walk");
    // Halt is still false when Walk passes 0.5 in the fourth frame, so the condition blocks that
    // pass.
    frames(5); // 0.625: the exit point 0.5 has just gone by
    a.SetBool("Halt", true);
    // The exit point counts as reached only in the frame that crosses it, in each loop anew. From
    // 0.625, six frames lead to 1.375, and the seventh reaches 1.5, which is 0.5 into the second
    // loop. A plain test for time at or past 0.5 would have left in the first frame after Halt was
    // set.
    frames(6); // 1.375
    EXPECT_EQ(a.currentStateName(), "Walk") << "waits for the next pass of 0.5";
    frames(1); // 1.5
    EXPECT_EQ(a.currentStateName(), "Stop");
}

TEST_F(TransitionTest, AnyStateTransitionLeavesEveryStateButDoesNotRestartItsTarget) {
    // Fire is left by its own exit only after 0.5 s, and Walk's exit needs Halt, so after the
    // single frame below the animator is still in the state it started in and the any-state
    // transition is what moves it.
    for (const char* start : {"Idle", "Fire", "Walk"}) {
        SCOPED_TRACE(start);
        Animator& a = arms();
        a.Play(start);
        frames(1);
        a.SetTrigger("Die");
        frames(1);
        EXPECT_EQ(a.currentStateName(), "Dead");
        // The animator is already in Dead. A transition into the same state would set its time
        // back to 0 and use up the trigger, and the checks below rule out both.
        a.SetTrigger("Die");
        frames(2);
        EXPECT_EQ(a.currentStateName(), "Dead");
        // Two frames of 0.125 s give 0.25, so a state without a clip counts time as if it were 1 s
        // long.
        EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5f) << "Dead kept playing";
        EXPECT_TRUE(a.GetBool("Die")) << "no transition took the second trigger";
        tw->destroy(a.gameObject());
    }
}

TEST_F(TransitionTest, CrossFadeIsATransitionUntilItsDurationHasPassed) {
    auto controller = std::make_shared<AnimatorController>("Panel");
    controller->addBool("Open");
    AnimatorLayer& layer = controller->addLayer("Base");
    layer.addState("Closed");
    layer.addState("Opening", std::make_shared<AnimationClip>("Opening", 1.0f, false));
    // The fade lasts 0.5 s, and the offset makes Opening start at a quarter of its clip instead of
    // at 0. Closed, added first, is the state the layer starts in.
    layer.addTransition("Closed", "Opening").when("Open", ConditionMode::IsTrue).fade(0.5f).offset = 0.25f;
    Animator& a = rig(controller);

    frames(1);
    EXPECT_FALSE(a.IsInTransition(0));
    a.SetBool("Open", true);
    // This frame only starts the fade. Its 0.5 s are counted from the next frame on, so it takes
    // four more frames to end.
    frames(1);
    ASSERT_TRUE(a.IsInTransition(0));
    EXPECT_EQ(a.currentStateName(0), "Closed") << "the outgoing state stays current during the fade";
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Opening"));
    frames(3); // 0.375 s of the 0.5 s fade
    EXPECT_TRUE(a.IsInTransition(0));
    frames(1);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_EQ(a.currentStateName(0), "Opening");
    // The incoming state runs while it fades in: 0.25 from the offset plus 0.5 s of a 1 s clip
    // makes 0.75. Starting its clock at the end of the fade would give 0.25.
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-5f)
        << "it started a quarter in and played during the fade";
    EXPECT_EQ(a.GetNextAnimatorStateInfo(0).name, "");
}

TEST_F(TransitionTest, PlayJumpsAtOnceAndCancelsAFade) {
    // Gives the Idle to Fire transition a fade of 0.25 s by editing the JSON. The searched text is
    // 14 characters long and must match kArms exactly, spaces included. If it were not found,
    // replace would throw std::out_of_range. The position found in one temporary copy is valid in
    // the other because both hold the same text.
    const auto controller = parse(std::string(kArms).replace(std::string(kArms).find(R"("to": "Fire", )"), 14,
                                                             R"("to": "Fire", "duration": 0.25, )"));
    Animator& a = rig(controller);
    frames(1);
    a.SetTrigger("Shoot");
    frames(1);
    ASSERT_TRUE(a.IsInTransition(0));

    // Played in the middle of the fade from Idle to Fire, with a start time of 0.5. The state and
    // its time are read back with no frame in between.
    a.Play("Draw", -1, 0.5f);
    EXPECT_EQ(a.currentStateName(), "Draw") << "no frame needed";
    EXPECT_FALSE(a.IsInTransition(0));
    const AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Draw"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(info.length, 1.0f);

    // The same unknown name twice must log a single error, or a call made every frame would flood
    // the log. The call after it names a known state on layer 3, while the controller has only
    // layer 0.
    a.Play("Fly");
    a.Play("Fly");
    a.Play("Draw", 3);
    EXPECT_EQ(a.currentStateName(), "Draw") << "bad names and layers change nothing";
    EXPECT_EQ(errorsWith({"test.json", "Play(\"Fly\")", "no such state"}), 1) << "reported once";
}

TEST_F(TransitionTest, SpeedMultipliesTheFrameTime) {
    struct Row {
        const char* state;
        float animatorSpeed;
        float run;
        float expected; ///< normalized time after 1 s
    };
    // The frame time is multiplied by the animator's speed, the state's speed and its speed
    // parameter. Sprint with Run at 3 gives 1 * 0.5 * 3 = 1.5, which also shows that normalized
    // time of a looping clip goes on past 1. With speed 2 and Run at -1 the product is -1, and the
    // time stays at 0 instead of going negative. Walk names no speed parameter, so Run at 0 does
    // not stop it.
    for (const Row& row : {Row{"Walk", 1, 0, 1}, Row{"Walk", 0.5f, 0, 0.5f}, Row{"Sprint", 1, 2, 1},
                           Row{"Sprint", 1, 3, 1.5f}, Row{"Sprint", 2, -1, 0}}) {
        SCOPED_TRACE(std::string(row.state) + " speed " + std::to_string(row.animatorSpeed) + " run " +
                     std::to_string(row.run));
        Animator& a = arms();
        a.speed = row.animatorSpeed;
        a.SetFloat("Run", row.run);
        a.Play(row.state);
        // Eight frames of 0.125 s make 1 s, and the Walk clip is 1 s long, so the normalized time
        // equals the combined speed.
        frames(8);
        EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, row.expected, 1e-5f);
        tw->destroy(a.gameObject());
    }
}

TEST_F(TransitionTest, UnknownOrMistypedParametersAreReportedOnceAndIgnored) {
    const auto controller = parse(kArms);
    // Two animators on one controller make the same two mistakes. The count of 1 expected for each
    // below shows that repeats are tracked across animators and not for each one alone.
    Animator& a = rig(controller, "A");
    Animator& b = rig(controller, "B");
    for (Animator* each : {&a, &b}) {
        each->SetBool("Reload", true);
        each->SetTrigger("isAiming");
    }
    EXPECT_FALSE(a.GetBool("Reload"));
    EXPECT_FALSE(a.GetBool("isAiming")) << "SetTrigger on a bool changed nothing";
    EXPECT_FLOAT_EQ(a.GetFloat("Run"), 2.0f) << "defaults apply";
    EXPECT_EQ(errorsWith({"test.json", "SetBool(\"Reload\")"}), 1);
    EXPECT_EQ(errorsWith({"test.json", "SetTrigger(\"isAiming\")", "another type"}), 1);
    frames(2);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(TransitionTest, EnablingAgainStartsFromTheDefaults) {
    Animator& a = arms();
    a.SetBool("isAiming", true);
    a.Play("Walk");
    frames(2);
    a.gameObject().setActive(false);
    frames(2);
    // Activation itself resets the animator: no frame runs before the checks. The state, its time
    // and the parameters all go back, so whatever set a parameter before must set it again
    // afterwards.
    a.gameObject().setActive(true);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_FALSE(a.GetBool("isAiming"));
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

} // namespace
} // namespace zf::test
