// Controller assets: loading by name, shared clip files, the cache, refused names, and files with
// faults that are reported by file and item while the rest still plays.
#include "AnimationFixture.h"

#include <optional>

#include "platform/animation/ControllerFile.h"

namespace zf::test {
namespace {

// FaultsAreReportedByFileAndItemAndTheRestPlays edits this text by searching for exact pieces of
// it, so spacing and quoting matter here. The transition has no duration: the frame that sees Open
// as true cuts to Opening, and time in that state counts from the next frame.
const char* kDoor = R"({
  "parameters": [{"name": "Open", "type": "bool"}],
  "layers": [{"name": "Base", "defaultState": "Closed",
    "states": [{"name": "Closed"}, {"name": "Opening", "clip": "DoorSwing"}],
    "transitions": [{"from": "Closed", "to": "Opening", "conditions": [{"parameter": "Open", "mode": "true"}]}]}]})";

// The controller has no clip called DoorSwing of its own, so the state's clip name leads to this
// file under animations/clips. The arm turns 90 degrees in 1 s, which makes the expected angle
// easy to work out: 0.5 s gives 45 degrees.
const char* kDoorSwing = R"({"length": 1, "curves": [
  {"bone": "Arm", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]}]})";

using ControllerFileTest = AnimationTest;

TEST_F(ControllerFileTest, LoadsByNameWithSharedClipFilesOnce) {
    write("animations/Door.json", kDoor);
    write("animations/clips/DoorSwing.json", kDoorSwing);
    const auto first = AnimatorController::load("Door");
    ASSERT_NE(first, nullptr);
    // The comparison is between pointers, so a second load that merely built an equal controller
    // would not pass.
    EXPECT_EQ(AnimatorController::load("Door"), first) << "cached by name";
    EXPECT_EQ(first->file(), "animations/Door.json");

    Animator& a = rig("Door");
    ASSERT_EQ(a.runtimeController(), first.get());
    a.SetBool("Open", true);
    // The first of the five frames takes the cut to Opening. The other four add 4 * 0.125 = 0.5 s,
    // half of the 90 degree turn.
    frames(5); // 0.5 s into the swing
    EXPECT_EQ(a.currentStateName(), "Opening");
    EXPECT_NEAR(bone(a, "Arm").localEulerAngles().y, 45.0f, 0.05f);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(ControllerFileTest, SceneFileNamesTheControllerAndSpeed) {
    write("animations/Door.json", kDoor);
    write("animations/clips/DoorSwing.json", kDoorSwing);
    // The bone is an ordinary child object in the scene file, found by the path "Arm" relative to
    // the object that carries the animator.
    write("scenes/Hall.json", R"({"objects": [{"name": "Door",
        "components": [{"type": "Animator", "controller": "Door", "speed": 2}],
        "children": [{"name": "Arm"}]}]})");
    ASSERT_TRUE(tw->loadSceneNow("Hall"));
    Animator* a = tw->find("Door")->getComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->speed, 2.0f);
    a->SetBool("Open", true);
    // One frame goes to the cut; the other two advance the clip by 2 * 0.125 * 2 = 0.5 s, so the
    // arm stands at 45 degrees after half the frames the same pose needs at normal speed.
    frames(3); // the cut to Opening, then 0.25 s at double speed
    EXPECT_EQ(a->currentStateName(), "Opening");
    EXPECT_NEAR(bone(*a, "Arm").localEulerAngles().y, 45.0f, 0.05f);
}

TEST_F(ControllerFileTest, NamesOutsideTheAssetFolderAreRefused) {
    // This is a valid controller just above the animations folder, where "../secret" and
    // "a/../../secret" would lead. Without it a null result could simply mean that nothing was
    // found.
    write("secret.json", kDoor);
    for (const char* name : {"../secret", "/etc/passwd", "a/../../secret", "", "..\\secret"}) {
        SCOPED_TRACE(name);
        log.clear();
        EXPECT_EQ(AnimatorController::load(name), nullptr);
        // Looking for "refused" separates a name turned away from a file that is absent, which has
        // its own message. The log is cleared for each name, so the count of one belongs to that
        // name alone.
        EXPECT_EQ(errorsWith({"refused"}), 1);
    }
}

TEST_F(ControllerFileTest, UnreadableFilesLeaveTheAnimatorStill) {
    struct Row {
        const char* name;
        std::optional<std::string> text; ///< nullopt: no file
        const char* why;                 ///< what the error line says besides the file
    };
    // Each bracket opens one more array, so the value is 5000 levels deep and well formed. What
    // has to stop it is the reader's limit on nesting, not a syntax error.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // In the first row the text ends after 12 characters, so the error is placed at column 13,
    // where the next value was expected. The number 1e999 is beyond even a double, whose largest
    // value is about 1.8e308. Each row uses its own file name, so no row can meet a result cached
    // for another.
    for (const Row& row : {Row{"Broken", R"({"layers": [)", "line 1, column 13"}, Row{"List", "[1, 2]", "not a JSON object"},
                           Row{"Absent", std::nullopt, "no such animator controller"},
                           Row{"Overflow", R"({"parameters": [{"name": "Speed", "type": "float", "default": 1e999}]})",
                               "number overflow parsing '1e999'"},
                           Row{"Deep", R"({"layers": )" + deep + "}", "nest deeper than"}}) {
        SCOPED_TRACE(row.name);
        if (row.text) write(std::string("animations/") + row.name + ".json", *row.text);
        log.clear();
        Animator& a = rig(row.name);
        // Setting a parameter, playing a state and running frames must all be harmless on an
        // animator that got no controller; the queries below then answer with null, an empty name
        // and false.
        a.SetBool("Open", true);
        a.Play("Opening");
        frames(2);
        EXPECT_EQ(a.runtimeController(), nullptr);
        EXPECT_EQ(a.currentStateName(), "");
        EXPECT_FALSE(a.IsInTransition(0));
        // The count is taken after the frames and the calls above, so it also shows that the
        // failure is not logged again later. As one line names the file, the next check proves
        // that the reason stands in that same line.
        EXPECT_EQ(errorsWith({std::string("animations/") + row.name + ".json"}), 1) << "reported once, by file";
        EXPECT_EQ(errorsWith({std::string("animations/") + row.name + ".json", row.why}), 1) << "and why";
    }
}

TEST_F(ControllerFileTest, FaultsAreReportedByFileAndItemAndTheRestPlays) {
    // Each row spoils one thing of a working controller; the Closed -> Opening way must survive.
    struct Row {
        const char* what;
        const char* from;
        const char* to;
        std::vector<std::string> expected; ///< fragments of one error line
    };
    // Each row replaces the first occurrence of `from` in kDoor with `to`. Rows that add a
    // transition put it in front of the working one and end in a comma to keep the JSON valid. The
    // spoiled transition to "Flying" shares the condition on Open, so it would be met first if it
    // were kept. Items without a name are reported by an index from zero: "parameter 1" is the
    // second one, Level.
    const Row rows[] = {
        {"transition to a missing state",
         R"("transitions": [)",
         R"("transitions": [{"from": "Closed", "to": "Flying", "conditions": [{"parameter": "Open"}]}, )",
         {"animations/Faulty.json", "transition from \"Closed\" to \"Flying\"", "no state \"Flying\""}},
        {"transition from a missing state",
         R"("transitions": [)",
         R"("transitions": [{"from": "Ajar", "to": "Closed", "hasExitTime": true}, )",
         {"animations/Faulty.json", "no state \"Ajar\""}},
        {"condition on a missing parameter",
         R"("transitions": [)",
         R"("transitions": [{"from": "Closed", "to": "Closed", "conditions": [{"parameter": "Locked"}]}, )",
         {"animations/Faulty.json", "no parameter \"Locked\""}},
        {"transition that could never end",
         R"("transitions": [)",
         R"("transitions": [{"from": "Opening", "to": "Closed"}, )",
         {"animations/Faulty.json", "neither a condition nor an exit time"}},
        {"missing clip",
         R"("clip": "DoorSwing")",
         R"("clip": "NoSuchClip")",
         {"animations/Faulty.json", "state \"Opening\"", "clip \"NoSuchClip\""}},
        {"missing default state",
         R"("defaultState": "Closed")",
         R"("defaultState": "Ajar")",
         {"animations/Faulty.json", "default state \"Ajar\""}},
        {"unknown behaviour",
         R"({"name": "Closed"})",
         R"({"name": "Closed", "behaviours": [{"type": "NoSuchBehaviour"}]})",
         {"animations/Faulty.json", "state \"Closed\"", "\"NoSuchBehaviour\""}},
        {"unknown behaviour field",
         R"({"name": "Closed"})",
         R"({"name": "Closed", "behaviours": [{"type": "StateProbe", "colour": 3}]})",
         {"animations/Faulty.json", "StateProbe", "unknown field \"colour\""}},
        {"behaviour field outside its limits",
         R"({"name": "Closed"})",
         R"({"name": "Closed", "behaviours": [{"type": "StateProbe", "volume": 11}]})",
         {"animations/Faulty.json", "StateProbe", "field \"volume\": 11 is outside the allowed values (from 0 to 10)"}},
        {"wrong value type",
         R"({"name": "Closed"})",
         R"({"name": "Closed", "speed": "fast"})",
         {"animations/Faulty.json", "state \"Closed\"", "\"speed\" must be a number"}},
        {"unknown parameter type",
         R"({"name": "Open", "type": "bool"})",
         R"({"name": "Open", "type": "bool"}, {"name": "Level", "type": "vector"})",
         {"animations/Faulty.json", "parameter 1"}},
        {"event that calls no operation",
         R"("parameters": [)",
         R"("clips": {"Knock": {"length": 1, "events": [{"time": 0.5, "function": "Knock"}]}}, "parameters": [)",
         {"animations/Faulty.json", "clip \"Knock\"", "\"Knock\" is not an operation of any component"}},
        {"unknown condition mode",
         R"("transitions": [)",
         R"("transitions": [{"from": "Opening", "to": "Closed", "conditions": [{"parameter": "Open", "mode": "maybe"}]}, )",
         {"animations/Faulty.json", "mode \"maybe\""}},
    };
    write("animations/clips/DoorSwing.json", kDoorSwing);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string text = kDoor;
        const auto at = text.find(row.from);
        // If kDoor is reworded so that a row no longer matches, the test stops here instead of
        // passing npos to replace.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(row.from).size(), row.to);
        write("animations/Faulty.json", text);
        // All rows reuse the name "Faulty", and controllers are cached by name. Without clearing,
        // the second row would get the controller of the first and its own fault would not be
        // read.
        AnimatorController::clearCache();
        log.clear();

        Animator& a = rig("Faulty");
        ASSERT_NE(a.runtimeController(), nullptr);
        EXPECT_EQ(a.currentStateName(), "Closed");
        a.SetBool("Open", true);
        // The first frame takes the cut to Opening and the second plays in it, so the state must
        // also hold when its clip is missing, as in the row with "NoSuchClip".
        frames(2);
        EXPECT_EQ(a.currentStateName(), "Opening");
        // Exactly one error means that the spoiled item causes no follow-up reports. It has to be
        // an ASSERT, because the loop below reads errors()[0].
        ASSERT_EQ(log.errors().size(), 1u);
        for (const std::string& fragment : row.expected)
            EXPECT_NE(log.errors()[0].find(fragment), std::string::npos) << log.errors()[0];
        tw->destroy(a.gameObject());
        frames(1);
    }
}

TEST_F(ControllerFileTest, MissingBoneIsReportedOnceAndTheOtherBonesMove) {
    // The curve for "Tail" names a bone the rig does not have. The curve for the hand has a single
    // key, which holds for the whole clip, so z is 5 at whatever time it is read. The layer names
    // no default state and starts in its first one.
    write("animations/Limbs.json", R"({"clips": {"Wave": {"length": 1, "curves": [
        {"bone": "Arm/Hand", "position": [{"time": 0, "value": [0, 0, 5]}]},
        {"bone": "Tail", "position": [{"time": 0, "value": [1, 1, 1]}]}]}},
        "layers": [{"states": [{"name": "Wave", "clip": "Wave"}]}]})");
    Animator& first = rig("Limbs", "First");
    Animator& second = rig("Limbs", "Second");
    frames(3);
    // Two animators play the clip for three frames each, yet one line is expected: the report is
    // made once for the controller they share, not per animator or per frame.
    EXPECT_EQ(errorsWith({"animations/Limbs.json", "clip \"Wave\"", "bone \"Tail\""}), 1);
    EXPECT_EQ(log.errors().size(), 1u);
    for (Animator* a : {&first, &second}) EXPECT_FLOAT_EQ(bone(*a, "Arm/Hand").localPosition().z, 5.0f);
}

TEST_F(ControllerFileTest, BrokenClipFileIsReportedByItsOwnName) {
    write("animations/Door.json", kDoor);
    // The one file has three faults: a negative length, a curve without a bone and an event
    // without a function. Each must get its own line under the clip file's name, not under that of
    // Door.json, and none may keep the controller from loading.
    write("animations/clips/DoorSwing.json", R"({"length": -2, "curves": [{"position": []}],
        "events": [{"time": 0.5}]})");
    const auto door = AnimatorController::load("Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(errorsWith({"animations/clips/DoorSwing.json", "\"length\""}), 1);
    EXPECT_EQ(errorsWith({"animations/clips/DoorSwing.json", "curve 0", "\"bone\""}), 1);
    EXPECT_EQ(errorsWith({"animations/clips/DoorSwing.json", "event 0", "\"function\""}), 1);
    EXPECT_FLOAT_EQ(door->layers()[0].states[1].length(), 1.0f) << "a bad length means 1 s";
}

} // namespace
} // namespace zf::test

namespace zf::test {
namespace {

// The outcome of playing is left open here. What counts is that parsing still gives a controller
// and that a rig can run it through parameters, a trigger, Play and frames without failing.
TEST_F(ControllerFileTest, AnyMemberOfAWrongShapeOrACutFileIsSurvived) {
    const std::string full = R"({"parameters": [{"name": "Open", "type": "bool", "default": false},
        {"name": "T", "type": "trigger"}, {"name": "F", "type": "float", "default": 1}],
      "clips": {"C": {"length": 1, "loop": true,
        "curves": [{"bone": "Arm", "position": [{"time": 0, "value": [0, 0, 0]}], "rotation": [{"time": 1, "value": [0, 9, 0]}]}],
        "events": [{"time": 0.5, "function": "ReloadFinish", "int": 1, "float": 2, "string": "s"}]}},
      "layers": [{"name": "Base", "weight": 1, "defaultState": "A",
        "states": [{"name": "A", "clip": "C", "speed": 1, "speedParameter": "F", "loop": true,
                    "behaviours": [{"type": "StateProbe", "label": "x", "volume": 1}]}, {"name": "B", "clip": "C"}],
        "transitions": [{"from": "A", "to": "B", "duration": 0.1, "hasExitTime": true, "exitTime": 0.5, "offset": 0.1,
                         "conditions": [{"parameter": "Open", "mode": "true", "threshold": 1}]},
                        {"anyState": true, "to": "A", "canTransitionToSelf": true, "conditions": [{"parameter": "T"}]}]}]})";
    // Every member value in turn replaced by values of other shapes and out-of-range numbers.
    for (size_t colon = full.find(':'); colon != std::string::npos; colon = full.find(':', colon + 1)) {
        // Finds the end of the member's value: a comma or closing bracket at depth 0. For "value":
        // [0, 0, 0]} the opening bracket raises depth to 1, its commas are passed over, its
        // closing bracket brings depth back to 0, and the brace after it ends the scan. Quotes
        // need no handling because no string in the text contains a colon, comma or bracket, which
        // must stay so when `full` is extended.
        size_t end = colon + 1;
        for (int depth = 0; end < full.size(); ++end) {
            const char c = full[end];
            if (c == '[' || c == '{')
                ++depth;
            else if ((c == ']' || c == '}') && depth-- == 0)
                break;
            else if (c == ',' && depth == 0)
                break;
        }
        // The numbers sit just past the limits of narrower types: 1e39 fits a double but not a
        // float, whose largest value is about 3.4e38, and 2147483648 is one more than an int32_t
        // can hold. Each replacement is valid JSON, so the text remains an object and parse must
        // not return null.
        for (const char* value : {"\"x\"", "[]", "{}", "null", "-1", "true", "[1, 2]", "1e39", "2147483648", "1e300"}) {
            const std::string text = full.substr(0, colon + 1) + value + full.substr(end);
            // The trace shows up to 40 characters before the colon, enough to identify the member.
            // The test on `colon` avoids wrapping below zero, since size_t is unsigned.
            SCOPED_TRACE(text.substr(colon > 40 ? colon - 40 : 0, 60));
            const auto controller = parse(text);
            ASSERT_NE(controller, nullptr) << "still an object";
            Animator& a = rig(controller);
            a.SetBool("Open", true);
            a.SetTrigger("T");
            a.Play("B");
            frames(3, 0.3f);
            tw->destroy(a.gameObject());
        }
        frames(1, 0);
    }
    // The brace that closes the object is the last character, so each shorter prefix, the empty
    // one included, is incomplete JSON and must give null. Steps of 11 sample the cuts across the
    // text.
    for (size_t cut = 0; cut < full.size(); cut += 11) EXPECT_EQ(parse(full.substr(0, cut)), nullptr) << cut;
}

} // namespace
} // namespace zf::test
