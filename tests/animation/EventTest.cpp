// Key-frame events: once each time the playhead passes them, their arguments, the outgoing state
// of a cross-fade, frozen playback, and handlers that change the animator.
#include "AnimationFixture.h"

namespace zf::test {
namespace {

/// One state "Clip" playing a clip with one ReloadFinish event.
std::string oneEvent(float length, bool loop, float eventTime) {
    // std::to_string writes a float with six decimals, such as 0.500000, which is also a valid
    // JSON number.
    return R"({"clips": {"Clip": {"length": )" + std::to_string(length) + R"(, "loop": )" + (loop ? "true" : "false") +
           R"(, "events": [{"time": )" + std::to_string(eventTime) + R"(, "function": "ReloadFinish"}]}},
              "layers": [{"states": [{"name": "Clip", "clip": "Clip"}]}]})";
}

using EventTest = AnimationTest;

TEST_F(EventTest, FiresOnceEachTimeThePlayheadPassesIt) {
    struct Row {
        const char* what;
        bool loop;
        float eventTime;
        int frameCount;
        float frameTime;
        int expected;
    };
    // The expected counts follow from the time played. Twelve frames of 0.25 s make 3 s and pass
    // 0.5, 1.5 and 2.5: three calls. One frame of 2.25 s passes 0.5 and 1.5: two calls. Seven
    // frames of 0.25 s make 1.75 s and meet the loop start at 0 and at 1: two calls. In the row
    // held at the end, 2 s are played on a 1 s clip, and staying on the last key frame must not
    // repeat its event.
    const Row rows[] = {
        {"once, at its key frame", false, 0.5f, 8, 0.125f, 1},
        {"one frame jumps past it", false, 0.5f, 1, 0.75f, 1},
        {"at the start", false, 0.0f, 4, 0.125f, 1},
        {"at the very end, held after", false, 1.0f, 16, 0.125f, 1},
        {"once per loop pass", true, 0.5f, 12, 0.25f, 3},
        {"a frame spanning two passes", true, 0.5f, 1, 2.25f, 2},
        {"at the loop start, each wrap", true, 0.0f, 7, 0.25f, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Animator& a = rig(parse(oneEvent(1.0f, row.loop, row.eventTime)));
        frames(row.frameCount, row.frameTime);
        EXPECT_EQ(events(a).count("ReloadFinish"), row.expected);
        tw->destroy(a.gameObject());
        frames(1, 0);
    }
}

TEST_F(EventTest, CarriesItsArgumentToTheNamedOperation) {
    Animator& a = rig(parse(R"({"clips": {"Walk": {"length": 1, "events": [
        {"time": 0.25, "function": "FootstepSound", "int": 2},
        {"time": 0.5, "function": "ZombieHit", "float": 35.5},
        {"time": 0.75, "function": "MeleeHit", "string": "left"}]}},
        "layers": [{"states": [{"name": "Walk", "clip": "Walk"}]}]})"));
    // Eight frames play the clip to its end at 1 s, and each event passes once. "ZombieHit 35"
    // comes from an argument of 35.5 because the probe cuts it to an int when it writes the line.
    frames(8);
    EXPECT_EQ(events(a).calls, (std::vector<std::string>{"FootstepSound 2", "ZombieHit 35", "MeleeHit left"}));
}

TEST_F(EventTest, OutgoingStateKeepsFiringUntilTheFadeEnds) {
    // The reload leaves at 0.75 with a 0.25 s fade; its event at 0.875 lies inside the fade.
    Animator& a =
        rig(parse(R"({"clips": {"Reload": {"length": 1, "events": [{"time": 0.875, "function": "ReloadFinish"}]}},
        "layers": [{"states": [{"name": "Reload", "clip": "Reload"}, {"name": "Idle"}],
                    "transitions": [{"from": "Reload", "to": "Idle", "hasExitTime": true, "exitTime": 0.75, "duration": 0.25}]}]})"));
    // Six frames reach 0.75 s, where the fade starts. The seventh moves the outgoing Reload on to
    // 0.875 s and fires its event. The fade ends at 1 s, within the last four frames, and the
    // count must then still be one.
    frames(6);
    ASSERT_TRUE(a.IsInTransition(0));
    EXPECT_EQ(events(a).count("ReloadFinish"), 0);
    frames(1);
    EXPECT_EQ(events(a).count("ReloadFinish"), 1);
    frames(4);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_EQ(events(a).count("ReloadFinish"), 1);
}

TEST_F(EventTest, NothingMovesAtSpeedZeroOrTimeScaleZero) {
    const std::string json = R"({"parameters": [{"name": "Go", "type": "trigger"}],
        "clips": {"Clip": {"length": 1, "loop": true, "events": [{"time": 0.5, "function": "ReloadFinish"}]}},
        "layers": [{"states": [{"name": "Clip", "clip": "Clip"}, {"name": "Next"}],
                    "transitions": [{"from": "Clip", "to": "Next", "conditions": [{"parameter": "Go"}]}]}]})";
    // Both ways of freezing are put through the same steps. The two frames before the freeze bring
    // the clip to 0.25 of its length; the eight frames after it would add a full second, passing
    // the event at 0.5 and taking the transition, if time still ran.
    for (bool pauseTheClock : {false, true}) {
        SCOPED_TRACE(pauseTheClock ? "time scale 0" : "speed 0");
        Animator& a = rig(parse(json));
        frames(2);
        if (pauseTheClock)
            tw->clock().setTimeScale(0);
        else
            a.speed = 0;
        a.SetTrigger("Go");
        frames(8);
        EXPECT_EQ(a.currentStateName(), "Clip");
        EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
        EXPECT_EQ(events(a).count("ReloadFinish"), 0);
        EXPECT_TRUE(a.GetBool("Go")) << "the trigger waits";

        // Both settings are restored whichever was used. The clock belongs to the world that the
        // next pass of the loop also uses, and the animator needs a running clock and a speed to
        // take the waiting trigger.
        tw->clock().setTimeScale(1);
        a.speed = 1;
        frames(1);
        EXPECT_EQ(a.currentStateName(), "Next") << "and plays on afterwards";
        tw->destroy(a.gameObject());
    }
}

TEST_F(EventTest, HandlerMayDisableTheAnimatorOrPlayAnotherState) {
    const std::string json = R"({"clips": {"Clip": {"length": 1, "events": [
        {"time": 0.25, "function": "ReloadFinish"}, {"time": 0.5, "function": "FootstepSound", "int": 1}]}},
        "layers": [{"states": [{"name": "Clip", "clip": "Clip"}, {"name": "Other"}]}]})";
    Animator& stopped = rig(parse(json), "Stopped");
    // The handler runs in the middle of the event delivery of the very animator it changes.
    // Disabling ends the delivery at once, while Play leaves the events already passed in this
    // frame to be delivered.
    events(stopped).onReloadFinish = [&](EventProbe&) { stopped.setEnabled(false); };
    Animator& jumped = rig(parse(json), "Jumped");
    events(jumped).onReloadFinish = [&](EventProbe&) { jumped.Play("Other"); };

    frames(1, 0.75f); // both events are due in this frame
    EXPECT_EQ(events(stopped).calls, std::vector<std::string>{"ReloadFinish"}) << "the rest is dropped";
    EXPECT_EQ(events(jumped).calls, (std::vector<std::string>{"ReloadFinish", "FootstepSound 1"}))
        << "both were passed before the jump";
    EXPECT_EQ(jumped.currentStateName(), "Other");
    // "Other" has no clip, so further frames can add no calls; a third one would mean that the old
    // clip still plays or repeats its events.
    frames(4);
    EXPECT_EQ(events(jumped).calls.size(), 2u);
}

TEST_F(EventTest, EventNobodyHandlesIsReportedOnce) {
    const auto controller = parse(R"({"clips": {"Clip": {"length": 1, "loop": true,
        "events": [{"time": 0.5, "function": "CatchUpDirt"}]}}, "layers": [{"states": [{"name": "Clip", "clip": "Clip"}]}]})");
    rig(controller, "A");
    rig(controller, "B");
    // 24 frames of 0.125 s are three passes of the looping clip, so the event comes due three
    // times on each of two animators. Those six occasions must leave a single line, which names
    // the controller file, the operation and the state.
    frames(24);
    EXPECT_EQ(errorsWith({"test.json", "\"CatchUpDirt\"", "state \"Clip\""}), 1);
}

} // namespace
} // namespace zf::test
