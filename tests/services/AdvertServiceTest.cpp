// The advertising stand-in: moments and icon adverts logged by name, rewarded videos as a
// full-screen panel with a countdown and a close button, answers on the frame loop, alerts as a
// toast.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/AdvertService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

// Requests adverts and alerts from the service, runs the test world's frames and checks what the
// player sees and which answers come back. A request puts up the video panel at once, but its
// answer reaches the callback only while frames run, so the tests advance time between asking and
// checking. Each callback appends to one shared list, whose length therefore counts the answers
// and whose order shows which video ended first. The scripted answer must be set before the
// request it is meant for.
struct AdvertServiceTest : ::testing::Test {
    AdvertService& adverts() { return tw->system<AdvertService>(); }
    /// Asks for a video and records its answers.
    void request(const char* tag = "admoney") {
        adverts().requestRewardedVideo(tag, [this](bool watched) { answers.push_back(watched); });
    }
    TestWorld tw;
    std::vector<bool> answers;
};

// One way for a video to end, with times in seconds. In player_closes_it the button is pressed at
// 2 and the answer is due by 2.02, about one frame later.
struct VideoCase {
    const char* name;
    AdvertService::Answer answer;
    double pressCloseAt; ///< seconds after the request the player presses close; < 0: never
    double answeredBy;   ///< seconds after the request the answer has come
    bool watched;
};

// Lets the test framework print the case's name in its messages instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const VideoCase& c) { return out << c.name; }

struct VideoTest : AdvertServiceTest, ::testing::WithParamInterface<VideoCase> {};

TEST_P(VideoTest, AnswersOnceOnTheFrameLoop) {
    const VideoCase& c = GetParam();
    adverts().setAnswer(c.answer);
    request();
    EXPECT_TRUE(answers.empty()) << "never inside the request";
    GameObject* panel = adverts().videoPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name, "advert");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_GT(panel->getComponent<Canvas>()->sortOrder, 100) << "over the game's canvases";
    EXPECT_EQ(adverts().countdownLabel()->text, "5");
    // The close button shows only when the player decides; with a scripted answer it stays hidden.
    EXPECT_EQ(adverts().closeButton()->gameObject().activeSelf(), c.answer == AdvertService::Answer::Player);
    tw.frames(1);
    EXPECT_TRUE(answers.empty());

    if (c.pressCloseAt >= 0) {
        tw.seconds(c.pressCloseAt);
        ASSERT_TRUE(adverts().closeButton()->click());
    } else {
        tw.seconds(2.5);
        // The scripted_closed case answers after 1 s, so an answer is allowed by now in that case
        // alone. The other cases that reach this branch run to 5 s and must still be silent.
        EXPECT_TRUE(answers.empty() || c.answeredBy < 2.5);
        if (answers.empty()) {
            // About 2.52 s have passed, counting the single frame above, so 2.48 s remain. The
            // label rounds up and shows 3.
            EXPECT_EQ(adverts().countdownLabel()->text, "3") << "counts down in whole seconds";
        }
    }
    // Waits for the rest of the time plus a margin of 0.05 s. For player_lets_it_run that is 5 -
    // 2.5 + 0.05 = 2.55 s more; for player_closes_it it is 0.07 s after the press.
    tw.seconds(c.answeredBy - (c.pressCloseAt >= 0 ? c.pressCloseAt : 2.5) + 0.05);
    EXPECT_EQ(answers, std::vector<bool>{c.watched});
    EXPECT_FALSE(panel->activeSelf());
    // Another full video length passes, so that a second, late answer to the same request would
    // show up in the list.
    tw.seconds(AdvertService::kVideoSeconds);
    EXPECT_EQ(answers.size(), 1u) << "one answer per request";
}

INSTANTIATE_TEST_SUITE_P(
    Endings, VideoTest,
    ::testing::Values(VideoCase{"player_lets_it_run", AdvertService::Answer::Player, -1, 5, true},
                      VideoCase{"player_closes_it", AdvertService::Answer::Player, 2, 2.02, false},
                      VideoCase{"scripted_watched", AdvertService::Answer::Watched, -1, 5, true},
                      VideoCase{"scripted_closed", AdvertService::Answer::Closed, -1, 1, false}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(AdvertServiceTest, AWatchedVideoDoesNotAnswerEarly) {
    adverts().setAnswer(AdvertService::Answer::Watched);
    request();
    // With 0.1 s left the label still reads 1, because the remaining time is rounded up and does
    // not reach 0 before the end.
    tw.seconds(AdvertService::kVideoSeconds - 0.1);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(adverts().countdownLabel()->text, "1");
}

TEST_F(AdvertServiceTest, VideosPlayInTurnAndTheRealClockRunsThemWhilePaused) {
    adverts().setAnswer(AdvertService::Answer::Watched);
    // A time scale of zero stops game time. If the countdown ran on game time, neither video would
    // ever finish here.
    tw->clock().setTimeScale(0); // the medic bag panel pauses the game
    request("bloodpack");
    request("admoney");
    tw.seconds(AdvertService::kVideoSeconds + 0.1);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(adverts().videoPlaying()) << "the second waited for the first";
    tw.seconds(AdvertService::kVideoSeconds + 0.1);
    // The outer parentheses are needed because the macro would otherwise take the comma inside the
    // braces as a separator between its arguments.
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(adverts().rewardRequests(), (std::vector<std::string>{"bloodpack", "admoney"}));
}

TEST_F(AdvertServiceTest, ThePanelOutlivesASceneChange) {
    request();
    // Replacing the scenes removes the objects of the old one, so an answer after this shows that
    // the panel and its countdown do not belong to the scene.
    tw->replaceScenes(std::make_unique<Scene>("MenuScene"));
    tw.seconds(AdvertService::kVideoSeconds + 0.1);
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(AdvertServiceTest, AnAlertIsAShortToast) {
    adverts().showAlert("Congratulations!");
    ASSERT_NE(adverts().alertToast(), nullptr);
    EXPECT_TRUE(adverts().alertToast()->activeSelf());
    EXPECT_EQ(adverts().alertLabel()->text, "Congratulations!");
    tw.seconds(AdvertService::kAlertSeconds - 0.5);
    adverts().showAlert("Again");
    // The first alert would have ended 0.5 s into this second, so a toast still showing can only
    // be due to the restarted time.
    tw.seconds(1);
    EXPECT_TRUE(adverts().alertToast()->activeSelf()) << "a new alert starts its time again";
    EXPECT_EQ(adverts().alertLabel()->text, "Again");
    tw.seconds(AdvertService::kAlertSeconds);
    EXPECT_FALSE(adverts().alertToast()->activeSelf());
    EXPECT_EQ(adverts().alerts(), (std::vector<std::string>{"Congratulations!", "Again"}));
}

TEST_F(AdvertServiceTest, MomentsAndIconAdvertsAreLoggedByName) {
    LogCapture log;
    adverts().signal(AdvertMoment::WonWave);
    adverts().signal(AdvertMoment::LoadingStart);
    adverts().signal(AdvertMoment::InGameChoice);
    adverts().showIconAdvert("0_500");
    EXPECT_TRUE(log.contains("advert moment: won wave"));
    EXPECT_TRUE(log.contains("advert moment: loading start"));
    EXPECT_TRUE(log.contains("advert moment: in-game choice"));
    EXPECT_EQ(adverts().count(AdvertMoment::WonWave), 1);
    EXPECT_EQ(adverts().iconAdverts(), std::vector<std::string>{"0_500"});
    bool iconLogged = false;
    // The name is searched for together with its quotation marks, so a line that has it without
    // them does not count.
    for (const std::string& line : log.lines()) iconLogged = iconLogged || line.find("\"0_500\"") != std::string::npos;
    EXPECT_TRUE(iconLogged);
}

TEST(AdvertAnswerTest, NamesFromTheCommandLine) {
    EXPECT_EQ(AdvertService::answerNamed("watched"), AdvertService::Answer::Watched);
    EXPECT_EQ(AdvertService::answerNamed("closed"), AdvertService::Answer::Closed);
    // Names are matched with their exact case, and an unknown or empty one gives no value instead
    // of a default answer.
    EXPECT_EQ(AdvertService::answerNamed("Watched"), std::nullopt);
    EXPECT_EQ(AdvertService::answerNamed(""), std::nullopt);
}

} // namespace
} // namespace zf::test
