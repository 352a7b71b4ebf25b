// The game's command line: the window's options.
#include <gtest/gtest.h>

#include "platform/app/CommandLine.h"
#include "support/CaseNames.h"

namespace zf {
namespace {

using test::PrintTo;

// Lets a test write its arguments as a braced list. The list holds only the options, without the
// program's name in front.
std::optional<CommandLine> parse(std::vector<std::string> args, std::string& error) {
    return CommandLine::parse(args, error);
}

// The counterpart of the refused scene names in the table below: a slash alone is fine, while a
// parent step or an absolute path is not.
TEST(CommandLineTest, ASceneInAFolderOfTheSceneFolderIsAllowed) {
    std::string error;
    auto c = parse({"--scene", "tests/Yard"}, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->scene, "tests/Yard");
}

TEST(CommandLineTest, InputScreenshotAndFrameTime) {
    std::string error;
    // --frames is needed here because --screenshot is refused without it, and 0.05 lies inside the
    // accepted range of 0.001 to 0.1.
    auto c = parse({"--frames", "30", "--input", "walk.txt", "--screenshot", "out.png", "--frame-time", "0.05"}, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->input, "walk.txt");
    EXPECT_EQ(c->screenshot, "out.png");
    EXPECT_FLOAT_EQ(c->frameTime, 0.05f);
    // Neither a script, a screenshot nor a frame limit turns the window off by itself.
    EXPECT_FALSE(c->headless);
}

TEST(CommandLineTest, WindowSize) {
    std::string error;
    // No arguments at all is a valid command line and yields the defaults.
    auto plain = parse({}, error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->windowWidth, 1280);
    EXPECT_EQ(plain->windowHeight, 720);
    auto phone = parse({"--window", "2400x1080"}, error);
    ASSERT_TRUE(phone) << error;
    EXPECT_EQ(phone->windowWidth, 2400);
    EXPECT_EQ(phone->windowHeight, 1080);
    // The smallest size allowed, so the lower limit is inclusive. The table below tries a width of
    // 300, just under it.
    auto least = parse({"--window", "320x180"}, error);
    ASSERT_TRUE(least) << error;
    EXPECT_EQ(least->windowWidth, 320);
}

TEST(CommandLineTest, AdvertAnswer) {
    std::string error;
    for (const char* answer : {"watched", "closed"}) {
        auto c = parse({"--advert", answer}, error);
        ASSERT_TRUE(c) << error;
        EXPECT_EQ(c->advert, answer);
    }
    auto plain = parse({}, error);
    ASSERT_TRUE(plain) << error;
    // An empty answer stands for the option not being given, so it can't be confused with either
    // of the two accepted words.
    EXPECT_TRUE(plain->advert.empty()) << "the player ends the videos";
}

TEST(CommandLineTest, SimulatorOptions) {
    std::string error;
    // The report and bot options are accepted only together with --simulate, and each has its own
    // range: 4.5 lies within 0 to 45 and 0.25 within 0 to 5.
    auto c = parse({"--simulate", "10", "--report", "out", "--bot-aim", "4.5", "--bot-reaction", "0.25"}, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->simulate, 10);
    EXPECT_EQ(c->report, "out");
    EXPECT_FLOAT_EQ(c->botAimError, 4.5f);
    EXPECT_FLOAT_EQ(c->botReaction, 0.25f);
    // sceneGiven records whether --scene was on the command line. The scene's name alone could not
    // tell a default from the same name typed by the user.
    EXPECT_FALSE(c->sceneGiven) << "the simulator plays the game scene unless told otherwise";
    auto withScene = parse({"--simulate", "1", "--scene", "Arena"}, error);
    ASSERT_TRUE(withScene) << error;
    EXPECT_TRUE(withScene->sceneGiven);
}

TEST(CommandLineTest, TheFileWatchIsOffUnlessAsked) {
    std::string error;
    auto plain = parse({"--scene", "GameScene"}, error);
    ASSERT_TRUE(plain) << error;
    EXPECT_FALSE(plain->watch) << "a player's game reads each file once";
    // --watch takes no value. If it swallowed the next argument, --scene would be lost and the
    // scene check below would fail.
    auto watched = parse({"--watch", "--scene", "GameScene"}, error);
    ASSERT_TRUE(watched) << error;
    EXPECT_TRUE(watched->watch);
    EXPECT_EQ(watched->scene, "GameScene");
    // Keeps the help text in step with the parser for this option.
    EXPECT_NE(std::string(CommandLine::usage()).find("--watch"), std::string::npos);
}

// A command line that must be refused, with a piece of the message it must produce. The name
// becomes part of the test's name, so it has to be unique in the table and made of letters and
// digits.
struct BadArgs {
    const char* name;
    std::vector<std::string> args;
    const char* fragment;
};

class CommandLineErrorTest : public ::testing::TestWithParam<BadArgs> {};

// Checks the message as well as the refusal, so a row can't pass because the arguments were turned
// down for some other reason.
TEST_P(CommandLineErrorTest, Refused) {
    std::string error;
    EXPECT_FALSE(parse(GetParam().args, error));
    EXPECT_NE(error.find(GetParam().fragment), std::string::npos) << error;
}

// Each row should break one rule only. The bot rows carry --simulate 1 so that the range is what
// fails, not the missing simulation. 300x600 is too small only in width and 800x9000 too large
// only in height, so both sides are checked. -800x600 must fail as a malformed size, not as one
// out of range. 1001 is one past the upper limit. The function at the end names the tests after
// the rows instead of numbering them.
INSTANTIATE_TEST_SUITE_P(
    Args, CommandLineErrorTest,
    ::testing::Values(BadArgs{"ScreenshotWithoutFrames", {"--screenshot", "a.png"}, "needs --frames"},
                      BadArgs{"InputWithoutFile", {"--input"}, "needs a value"},
                      BadArgs{"FrameTimeTooLong", {"--frame-time", "0.5"}, "0.001 to 0.1"},
                      BadArgs{"FrameTimeZero", {"--frame-time", "0"}, "0.001 to 0.1"},
                      BadArgs{"FrameTimeNotANumber", {"--frame-time", "fast"}, "0.001 to 0.1"},
                      // An empty value would quietly mean the default: the real save folder, the
                      // saved language, no script.
                      BadArgs{"EmptySaveFolder", {"--data-dir", ""}, "--data-dir needs a value, not an empty one"},
                      BadArgs{"EmptyLanguage", {"--language", ""}, "--language needs a value, not an empty one"},
                      BadArgs{"EmptyInput", {"--input", ""}, "--input needs a value, not an empty one"},
                      BadArgs{"EmptyAssets", {"--assets", ""}, "--assets needs a value, not an empty one"},
                      BadArgs{"EmptyScene", {"--scene", ""}, "--scene needs a value, not an empty one"},
                      BadArgs{"SceneAboveTheAssets", {"--scene", "../../etc/passwd"}, "refused"},
                      BadArgs{"SceneThroughAParent", {"--scene", "Arena/../../x"}, "refused"},
                      BadArgs{"SceneByAbsolutePath", {"--scene", "/etc/passwd"}, "refused"},
                      BadArgs{"WindowWithoutHeight", {"--window", "800"}, "WIDTHxHEIGHT"},
                      BadArgs{"WindowTooSmall", {"--window", "300x600"}, "from 320x180 to 7680x4320"},
                      BadArgs{"WindowTooLarge", {"--window", "800x9000"}, "from 320x180 to 7680x4320"},
                      BadArgs{"WindowNegative", {"--window", "-800x600"}, "WIDTHxHEIGHT"},
                      BadArgs{"WindowWithSpaces", {"--window", "800 x 600"}, "WIDTHxHEIGHT"},
                      BadArgs{"AdvertAnswerUnknown", {"--advert", "skipped"}, "\"watched\" or \"closed\""},
                      BadArgs{"AdvertAnswerMissing", {"--advert"}, "needs a value"},
                      BadArgs{"SimulateNegative", {"--simulate", "-1"}, "from 0 to 1000"},
                      BadArgs{"SimulateTooMany", {"--simulate", "1001"}, "from 0 to 1000"},
                      BadArgs{"BotAimTooWide", {"--simulate", "1", "--bot-aim", "90"}, "0 to 45"},
                      BadArgs{"BotReactionNegative", {"--simulate", "1", "--bot-reaction", "-1"}, "0 to 5"},
                      BadArgs{"ReportWithoutSimulation", {"--report", "r"}, "go with --simulate"},
                      BadArgs{"SimulationWithScript", {"--simulate", "1", "--input", "a.txt"}, "its own bot"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace zf
