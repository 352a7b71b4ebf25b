// Input scripts: the controls of end-to-end runs, frame by frame.
#include <gtest/gtest.h>

#include "platform/input/InputScript.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

using test::PrintTo;

// A failed parse is reported with EXPECT, as ASSERT can't be used in a function that returns a
// value. An empty script is returned then, so the optional is never dereferenced without a value.
InputScript parsed(std::string_view text) {
    std::string error;
    auto script = InputScript::parse(text, error);
    EXPECT_TRUE(script) << error;
    return script ? *script : InputScript{};
}

TEST(InputScriptTest, HoldAndReleaseAtFrames) {
    // The comment line and the blank line are skipped, and one hold or release may name several
    // controls.
    InputScript script = parsed("# walk, then run\n"
                                "frame 2 hold forward\n"
                                "\n"
                                "frame 4 hold run shoot\n"
                                "frame 5 release forward run\n");
    std::vector<InputState> frames;
    // Frames are asked for in rising order, as the game loop does, because held controls carry
    // over from one call to the next. The time stays at 0, which is enough as no step here uses
    // it.
    for (int64_t f = 0; f < 7; ++f) frames.push_back(script.next(f, 0));
    EXPECT_EQ(frames[1].move, Vec2(0, 0));
    EXPECT_EQ(frames[2].move, Vec2(0, 1));
    EXPECT_FALSE(frames[3].runHeld);
    EXPECT_TRUE(frames[4].runHeld && frames[4].shootHeld);
    EXPECT_EQ(frames[5].move, Vec2(0, 0));
    EXPECT_FALSE(frames[5].runHeld);
    EXPECT_TRUE(frames[6].shootHeld) << "held until released";
    // Finished means that no steps are left, not that the controls are at rest: shoot is still
    // held here.
    EXPECT_TRUE(script.finished());
}

TEST(InputScriptTest, TapLookAndMoveLastTheirFrameOrUntilChanged) {
    InputScript script = parsed("frame 1 tap reload\nframe 1 look 12 -3\nframe 2 move -1 0.5\nframe 4 move 0 0\n");
    // The declarators are evaluated from left to right, so the frames are stepped in order. Frame
    // 1 has two steps, and both must apply.
    const InputState f0 = script.next(0, 0), f1 = script.next(1, 0), f2 = script.next(2, 0),
                     f3 = script.next(3, 0), f4 = script.next(4, 0);
    EXPECT_FALSE(f0.reloadHeld);
    EXPECT_TRUE(f1.reloadHeld);
    EXPECT_FALSE(f2.reloadHeld) << "a tap is one frame";
    EXPECT_EQ(f1.look, Vec2(12, -3));
    EXPECT_EQ(f2.look, Vec2(0, 0)) << "look is this frame's turn only";
    EXPECT_EQ(f2.move, Vec2(-1, 0.5f));
    // Move keeps its value in a frame without steps, unlike look and tap, until the line for frame
    // 4 sets it to 0.
    EXPECT_EQ(f3.move, Vec2(-1, 0.5f));
    EXPECT_EQ(f4.move, Vec2(0, 0));
}

TEST(InputScriptTest, ClicksAreHandedOutOnceInTheirFrame) {
    std::string error;
    auto script = InputScript::parse("frame 2 click 0.95 0.05\nframe 2 click 0.5 0.5\nframe 3 hold shoot\n", error);
    ASSERT_TRUE(script) << error;
    script->next(0, 0);
    script->next(1, 0);
    // Clicks wait in the script until the frame they are written for has been stepped, so next
    // comes before takeClicks in each frame.
    EXPECT_TRUE(script->takeClicks().empty());
    script->next(2, 0);
    // Two clicks in one frame are both kept, in the order of their lines.
    const std::vector<Vec2> clicks = script->takeClicks();
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], Vec2(0.95f, 0.05f));
    EXPECT_EQ(clicks[1], Vec2(0.5f, 0.5f));
    EXPECT_TRUE(script->takeClicks().empty()) << "taken once";
    EXPECT_TRUE(script->next(3, 0).shootHeld);
}

TEST(InputScriptTest, TimeStepsHappenAtTheFirstFrameThatReachesThem) {
    // The lines are out of order on purpose: the step at 0.2 must not wait behind the one at 0.5.
    // Frames rarely land on the exact time, so a step applies once the time is at or past its own:
    // 0.3 triggers 0.2, and 0.55 triggers 0.5.
    InputScript script = parsed("time 0.5 hold jump\ntime 0.2 hold aim\n");
    EXPECT_FALSE(script.next(0, 0.0).aimHeld);
    const InputState at03 = script.next(1, 0.3);
    EXPECT_TRUE(at03.aimHeld);
    EXPECT_FALSE(at03.jumpHeld);
    EXPECT_TRUE(script.next(2, 0.55).jumpHeld);
}

TEST(InputScriptTest, LoadNamesTheFileInErrors) {
    test::TempDir dir;
    std::string error;
    // The folder is new and empty, so the file can't exist.
    EXPECT_FALSE(InputScript::load(dir.path() / "none.txt", error));
    EXPECT_NE(error.find("none.txt"), std::string::npos) << error;
}

TEST(InputScriptTest, AFolderIsNotAnEmptyScript) {
    test::TempDir dir;
    std::string error;
    // Passes the folder itself as the script. Reading it as a file with no lines would give a run
    // that does nothing and still counts as valid.
    EXPECT_FALSE(InputScript::load(dir.path(), error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
}

// A script with one faulty line and a piece of the message expected for it.
struct BadLine {
    const char* name;
    const char* text;
    const char* fragment;
};

class InputScriptErrorTest : public ::testing::TestWithParam<BadLine> {};

// The fault is on the second line in each row, mostly after an empty first one, so the line count
// must include blank lines and start at 1.
TEST_P(InputScriptErrorTest, NamesTheLineAndTheFault) {
    std::string error;
    EXPECT_FALSE(InputScript::parse(GetParam().text, error));
    EXPECT_NE(error.find("line 2: "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().fragment), std::string::npos) << error;
}

// The spellings of nan and inf vary in case and sign because number parsing accepts them in many
// forms. 3e38 is finite and fits in a float, so only the limit of 3600 degrees stops it. Both
// click faults, a missing coordinate and one outside the window, share the same message, since a
// click needs two values from 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    Scripts, InputScriptErrorTest,
    ::testing::Values(BadLine{"UnknownControl", "frame 0 hold forward\nframe 1 hold jumpp", "unknown control \"jumpp\""},
                      BadLine{"UnknownAction", "\nframe 1 press shoot", "unknown action \"press\""},
                      BadLine{"NoAction", "\nframe 1", "no action"},
                      BadLine{"NoControls", "\nframe 1 hold", "at least one control"},
                      BadLine{"NegativeFrame", "\nframe -3 hold shoot", "frame number"},
                      BadLine{"FrameNotANumber", "\nframe ten hold shoot", "frame number"},
                      BadLine{"BadTime", "\ntime soon hold shoot", "seconds"},
                      BadLine{"NoWhen", "\nhold shoot", "starts with"},
                      BadLine{"LookNeedsTwoNumbers", "\nframe 1 look 5", "two numbers"},
                      BadLine{"MoveOutOfRange", "\nframe 1 move 2 0", "-1 to 1"},
                      BadLine{"ClickOutsideTheWindow", "\nframe 1 click 1.2 0.5", "fractions of the window"},
                      BadLine{"ClickNeedsAPoint", "\nframe 1 click 0.5", "fractions of the window"},
                      // Not a number and infinity read as numbers, and would make the player's
                      // position or view not a number.
                      BadLine{"LookNotANumber", "\nframe 1 look nan 0", "two numbers (finite"},
                      BadLine{"LookInfinite", "\nframe 1 look 0 -inf", "two numbers (finite"},
                      BadLine{"LookTooFar", "\nframe 1 look 3e38 0", "at most 3600 degrees"},
                      BadLine{"MoveNotANumber", "\nframe 1 move NaN 0", "two numbers (finite"},
                      BadLine{"MoveInfinite", "\nframe 1 move 0 infinity", "two numbers (finite"},
                      BadLine{"ClickNotANumber", "\nframe 1 click nan 0.5", "fractions of the window"},
                      BadLine{"ClickInfinite", "\nframe 1 click 0.5 inf", "fractions of the window"},
                      BadLine{"TimeNotANumber", "\ntime nan hold shoot", "finite number"},
                      BadLine{"TimeInfinite", "\ntime INF hold shoot", "finite number"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace zf
