// State behaviours: named in controller data with their fields, or added in code; told when their
// state is entered, played and left, each animator with its own copy.
#include "AnimationFixture.h"

namespace zf::test {
namespace {

// The condition on Open names no mode and is met when the parameter is true. Closed leaves through
// a 0.25 s fade, while Opening leaves at exitTime 1, the end of its 0.5 s clip, without a duration
// and so as a cut.
const char* kPanel = R"({
  "parameters": [{"name": "Open", "type": "bool"}],
  "clips": {"Opening": {"length": 0.5}},
  "layers": [{"name": "Base", "states": [
      {"name": "Closed"},
      {"name": "Opening", "clip": "Opening", "behaviours": [{"type": "StateProbe", "label": "sound", "volume": 7}]},
      {"name": "Shown"}],
    "transitions": [
      {"from": "Closed", "to": "Opening", "duration": 0.25, "conditions": [{"parameter": "Open"}]},
      {"from": "Opening", "to": "Shown", "hasExitTime": true, "exitTime": 1}]}]})";

using BehaviourTest = AnimationTest;

TEST_F(BehaviourTest, ToldOnEntryDuringPlayAndOnExit) {
    Animator& a = rig(parse(kPanel));
    frames(2);
    EXPECT_TRUE(journal.empty());
    a.SetBool("Open", true);
    frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"sound.enter Opening@0"}) << "entered as the fade begins";
    // The frame that began the fade gave the enter but no update. These four frames of 0.125 s
    // carry Opening from 0 to 0.5 s with one update each, and the fourth also reaches the exit
    // time, so the exit follows its own update.
    frames(4); // Opening ends at 0.5 s
    EXPECT_EQ(a.currentStateName(), "Shown");
    EXPECT_EQ(journal.back(), "sound.exit Opening@0");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "sound.update Opening@0"), 4);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "sound.enter Opening@0"), 1);
}

TEST_F(BehaviourTest, FieldsComeFromTheDataAndEachAnimatorHasItsOwnCopy) {
    const auto controller = parse(kPanel);
    Animator& first = rig(controller, "First");
    Animator& second = rig(controller, "Second");
    // Play enters the state before a frame has run, so the two frames below account for exactly
    // two updates. The second animator stays in Closed, which has no behaviours and adds nothing
    // to the journal.
    first.Play("Opening");
    frames(2);
    const auto& prototype = static_cast<const StateProbe&>(*controller->layers()[0].states[1].behaviours[0]);
    EXPECT_EQ(prototype.label, "sound");
    EXPECT_EQ(prototype.volume, 7);
    EXPECT_EQ(prototype.updates, 0) << "the shared prototype is never told anything";
    EXPECT_EQ(journal,
              (std::vector<std::string>{"sound.enter Opening@0", "sound.update Opening@0", "sound.update Opening@0"}))
        << "only the animator that plays the state";
    (void)second;
}

TEST_F(BehaviourTest, DefaultStateAndPlayTellTheirBehaviours) {
    auto controller = std::make_shared<AnimatorController>("Menu");
    // One probe object is added to two states on different layers. Both write the same label, so
    // the "@0" and "@1" endings are what tell their lines apart.
    auto probe = std::make_shared<StateProbe>();
    probe->label = "code";
    AnimatorLayer& base = controller->addLayer("Base");
    base.addState("Idle").addBehaviour(probe);
    base.addState("Run");
    AnimatorLayer& upper = controller->addLayer("Upper");
    upper.addState("Wave").addBehaviour(probe);
    Animator& a = rig(controller);
    EXPECT_TRUE(journal.empty()) << "entries of the default states wait for the first frame";
    // A frame of zero length is enough to deliver the waiting entries, in layer order, and it
    // brings no update lines.
    frames(1, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"code.enter Idle@0", "code.enter Wave@1"}));
    journal.clear();
    a.Play("Run");
    EXPECT_EQ(journal, std::vector<std::string>{"code.exit Idle@0"}) << "Play tells at once";
    a.Play("Wave");
    EXPECT_EQ(journal, (std::vector<std::string>{"code.exit Idle@0", "code.exit Wave@1", "code.enter Wave@1"}))
        << "layer -1 found the upper layer; replaying a state leaves and enters it";
}

} // namespace
} // namespace zf::test
