// The way from the start-up panel to the title screen and on into the game and back: the panel's
// two seconds of real time, the loading screen's bar and its 1.5 s of game time, and the objects
// kept for the run (one loading screen, one music) however often a scene brings its own copy.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "balance/BalanceSettings.h"
#include "flow/GameplaySettings.h"
#include "localisation/LanguageManager.h"
#include "localisation/MultiLanguages.h"
#include "localisation/Translate.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/Scene.h"
#include "platform/services/AdvertService.h"
#include "platform/services/Preferences.h"
#include "platform/services/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "support/TestWorld.h"
#include "ui/GUIManager.h"
#include "ui/LoadPanel.h"
#include "ui/LoadingScene.h"
#include "ui/MenuScript.h"
#include "ui/MusicScript.h"

namespace zf::test {
namespace {

// Settings, language and balance are static and outlast a test's world, so they are reset both
// before and after each test. The world itself is new every time, and its advert counts with it.
class SceneLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameplaySettings::ResetForTests();
        LanguageManager::ResetForTests();
        Translate::ResetForTests();
        BalanceSettings::Reset();
        SceneFile::resetErrorCount();
        // The chosen language is a static too; it is kept here and put back in TearDown(), since
        // one test switches it.
        language = MultiLanguages::Language;
        tw->preferences().setInt("NeedTutorial", 0);
    }
    void TearDown() override {
        GameplaySettings::ResetForTests();
        LanguageManager::ResetForTests();
        Translate::ResetForTests();
        BalanceSettings::Reset();
        MultiLanguages::Language = language;
    }
    std::string scene() { return tw->activeScene().name(); }
    /// Frames of 1/60 s until done or the limit (seconds of real time); the real time it took.
    double runUntil(double limit, const std::function<bool()>& done) {
        // Measured in real time, so the limit still ends the loop when the time scale is 0. The
        // condition is checked before each frame, and running out of time is not reported: callers
        // check the scene afterwards.
        const double from = tw->clock().realTime();
        while (!done() && tw->clock().realTime() - from < limit) tw.frames(1);
        return tw->clock().realTime() - from;
    }
    /// The start-up scene up to the title screen.
    void reachTitle() {
        ASSERT_TRUE(tw->loadSceneNow("Startup"));
        runUntil(3, [&] { return scene() == "MenuScene"; });
        ASSERT_EQ(scene(), "MenuScene");
        // The count was cleared in SetUp(), so it covers this test's loads alone. A failed ASSERT
        // leaves only this helper, not the test that called it.
        ASSERT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
    }
    void pressStart() {
        GameObject* panel = tw->find("Canvas/MenuPanel");
        ASSERT_NE(panel, nullptr);
        // Goes through the message by name, so the test also covers the registration of StartGame
        // and not just the method.
        ASSERT_TRUE(MessageRegistry::send(*panel, "StartGame"));
    }
    // Needs a scene that has a bar, as the lookup's result is dereferenced unchecked; barShown()
    // copes with a missing one.
    GameObject& bar() { return *tw->findIncludingInactive(LoadingScene::kBarName); }
    bool barShown() {
        GameObject* o = tw->findIncludingInactive(LoadingScene::kBarName);
        // All three must hold: the object active with its parents, the image drawn and the
        // animation running.
        return o && o->activeInHierarchy() && o->getComponent<Image>()->enabled() &&
               o->getComponent<Animator>()->enabled();
    }
    // A running total for the whole world. The start-up load already accounts for one start and
    // one end, so after entering the game the end count is 2.
    int moments(AdvertMoment m) { return tw->system<AdvertService>().count(m); }

    LogCapture log;
    TestWorld tw;
    std::string language;
};

TEST_F(SceneLoadingTest, TheStartupPanelGivesWayToTheTitleAfterTwoSecondsOfRealTime) {
    ASSERT_TRUE(tw->loadSceneNow("Startup"));
    // Real time runs on while the game clock stands still.
    tw->clock().setTimeScale(0);
    const double took = runUntil(5, [&] { return scene() == "MenuScene"; });
    EXPECT_EQ(scene(), "MenuScene");
    EXPECT_GE(took, LoadPanel::kShowSeconds);
    // The margin of 0.1 s allows about six frames for the load itself.
    EXPECT_LE(took, LoadPanel::kShowSeconds + 0.1);
    EXPECT_EQ(moments(AdvertMoment::LoadingStart), 1);
    EXPECT_EQ(moments(AdvertMoment::LoadingEnd), 1);
    // What the start-up scene keeps for the run.
    for (const char* name : {"GameplaySettings", "LoadingScene", "LanguageManager", "Music"}) {
        GameObject* kept = tw->findIncludingInactive(name);
        ASSERT_NE(kept, nullptr) << name;
        // Objects in the persistent scene survive the replacement of the active one, which is why
        // they can still be found under MenuScene.
        EXPECT_EQ(kept->scene(), &tw->persistentScene()) << name;
    }
    EXPECT_TRUE(tw->findObjectOfType<MusicScript>()->music->isPlaying());
}

TEST_F(SceneLoadingTest, StartShowsTheBarForOneAndAHalfSecondsOfGameTimeThenLoadsTheGame) {
    reachTitle();
    LoadingScene* loading = tw->findObjectOfType<LoadingScene>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(tw->findObjectOfType<MenuScript>()->loadingScene, loading);
    EXPECT_FALSE(bar().activeSelf());
    const int startsBefore = moments(AdvertMoment::LoadingStart);
    pressStart();
    // Checked with no frame in between: the press itself has to show the bar.
    EXPECT_TRUE(barShown());
    EXPECT_EQ(loading->loadingBar, bar().getComponent<Image>());
    EXPECT_EQ(moments(AdvertMoment::LoadingStart), startsBefore + 1);
    // The wait counts game time: a stopped clock holds the bar.
    tw->clock().setTimeScale(0);
    // Two seconds are more than the bar's 1.5, so a wait counted in real time would already have
    // changed the scene.
    tw.seconds(2);
    EXPECT_EQ(scene(), "MenuScene");
    tw->clock().setTimeScale(1);
    // Stops 0.05 s short of the full time, so a load that comes early is caught here and one that
    // comes late by the limit of 0.2 below.
    tw.seconds(LoadingScene::kBarSeconds - 0.05);
    EXPECT_EQ(scene(), "MenuScene") << "the bar shows its full time";
    const double rest = runUntil(2, [&] { return scene() == "GameScene"; });
    ASSERT_EQ(scene(), "GameScene");
    EXPECT_LE(rest, 0.2);
    EXPECT_EQ(moments(AdvertMoment::LoadingEnd), 2);
    EXPECT_FALSE(loading->loading()) << "free for the next change once the scene is in";
}

TEST_F(SceneLoadingTest, ASecondStartWhileTheBarShowsLoadsOnce) {
    reachTitle();
    const int startsBefore = moments(AdvertMoment::LoadingStart);
    pressStart();
    // A third of the way through the bar, so the first load is still waiting when the second press
    // arrives.
    tw.seconds(0.5);
    pressStart();
    EXPECT_EQ(moments(AdvertMoment::LoadingStart), startsBefore + 1);
    runUntil(3, [&] { return scene() == "GameScene"; });
    EXPECT_EQ(scene(), "GameScene");
    // One end from start-up and one from this load; a second load would make it three.
    EXPECT_EQ(moments(AdvertMoment::LoadingEnd), 2);
}

TEST_F(SceneLoadingTest, TheGameScenesOwnLoadingScreenAndMusicGiveWayToTheRunsFirst) {
    reachTitle();
    LoadingScene* loading = tw->findObjectOfType<LoadingScene>();
    MusicScript* music = tw->findObjectOfType<MusicScript>();
    pressStart();
    runUntil(3, [&] { return scene() == "GameScene"; });
    ASSERT_EQ(scene(), "GameScene");
    tw.frames(1); // the copies' removals take effect
    // Searching the inactive objects as well, and comparing pointers, shows that exactly one is
    // left and that it is the run's first, not the scene's copy.
    EXPECT_EQ(tw->findObjectsOfType<LoadingScene>(true), std::vector<LoadingScene*>{loading});
    EXPECT_EQ(tw->findObjectsOfType<MusicScript>(true), std::vector<MusicScript*>{music});
    int playing = 0;
    // Adds 1 for each source that both holds this clip and is playing, so other sounds do not
    // count.
    for (AudioSource* s : tw->findObjectsOfType<AudioSource>(true)) playing += s->clip == "music_loop" && s->isPlaying();
    EXPECT_EQ(playing, 1) << "the music plays once";
    // The game scene's interface must point at the survivor; a pointer to its own scene's copy
    // would refer to a removed object.
    EXPECT_EQ(tw->findObjectOfType<GUIManager>()->loadingScene, loading);
}

TEST_F(SceneLoadingTest, StoppedMusicLetsTheNextScenesMusicPlay) {
    reachTitle();
    MusicScript* first = tw->findObjectOfType<MusicScript>();
    first->StopMusic();
    pressStart();
    runUntil(3, [&] { return scene() == "GameScene"; });
    tw.frames(1);
    const auto music = tw->findObjectsOfType<MusicScript>(true);
    // The stopped music must be gone as well, not just silent beside the new one.
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]->gameObject().scene(), &tw->persistentScene()) << "the game scene's music is kept now";
    EXPECT_TRUE(music[0]->music->isPlaying());
}

// A way out of the game and the scene it should end in.
struct LeaveCase {
    const char* name;
    std::function<void(GUIManager&)> leave;
    const char* next;
};

TEST_F(SceneLoadingTest, LeavingTheGameGoesThroughTheLoadingScreen) {
    const LeaveCase cases[] = {
        {"main menu", [](GUIManager& g) { g.ExitToMainMenu(); }, "MenuScene"},
        {"restart", [](GUIManager& g) { g.RestartGame(true); }, "GameScene"},
        {"scene restart", [](GUIManager& g) { g.RestartGameScene(); }, "GameScene"},
    };
    reachTitle();
    pressStart();
    runUntil(3, [&] { return scene() == "GameScene"; });
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(scene(), "GameScene");
        tw.frames(5);
        // Looked up again on every pass, because the previous case replaced the scene this object
        // belonged to.
        GUIManager* gui = tw->findObjectOfType<GUIManager>();
        ASSERT_NE(gui, nullptr);
        ASSERT_NE(gui->loadingScene, nullptr);
        // A paused game: leaving sets the clock running, or the bar would wait for ever.
        tw->clock().setTimeScale(0);
        // Two of the cases lead from GameScene to GameScene, so the name cannot show a change; the
        // scene's address does. After the load it is only compared, not followed.
        const Scene* before = &tw->activeScene();
        c.leave(*gui);
        EXPECT_TRUE(barShown());
        // One second is less than the bar's 1.5, so the old scene must still be the active one.
        tw.seconds(1.0);
        EXPECT_EQ(&tw->activeScene(), before) << "the bar shows first";
        runUntil(3, [&] { return &tw->activeScene() != before; });
        EXPECT_EQ(scene(), c.next);
        // The main menu case ends outside the game, so it is entered again for the next case to
        // start from GameScene.
        if (scene() == "MenuScene") {
            pressStart();
            runUntil(3, [&] { return scene() == "GameScene"; });
        }
    }
}

TEST_F(SceneLoadingTest, EachGameWindowIsWrittenInThePlayersLanguageAsItOpens) {
    const struct {
        const char* label;
        // A function and not a string, because the text depends on the language set at the moment
        // of the call.
        std::string (*text)();
        std::function<void(GUIManager&)> open;
    } windows[] = {
        {"PauseText", &MultiLanguages::PAUSE, [](GUIManager& g) { g.OpenMenu(); }},
        {"RestartText", &MultiLanguages::RESTART_GAME, [](GUIManager& g) { g.OpenModalWindow(false, "over"); }},
        {"YesText", &MultiLanguages::YES, [](GUIManager& g) { g.OpenLevelShopWindow("area"); }},
        {"RateText", &MultiLanguages::RATE_US, [](GUIManager& g) { g.OpenRateWindow(); }},
    };
    reachTitle();
    pressStart();
    runUntil(3, [&] { return scene() == "GameScene"; });
    ASSERT_EQ(scene(), "GameScene");
    tw.frames(2);
    GUIManager* gui = tw->findObjectOfType<GUIManager>();
    ASSERT_NE(gui->translate, nullptr);
    EXPECT_EQ(gui->translate, tw->findObjectOfType<Translate>(true));
    for (const auto& w : windows) {
        SCOPED_TRACE(w.label);
        // The table switched behind the screens' backs: only the opening writes the window anew.
        MultiLanguages::SetLanguage(2);
        // The expected text is taken in language 2, then language 0 is restored to check what the
        // label holds before its window opens. For later rows this also shows that opening an
        // earlier window left this one alone.
        const std::string expected = w.text();
        MultiLanguages::SetLanguage(0);
        Label* label = tw->findIncludingInactive(w.label)->getComponent<Label>();
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->text, w.text());
        MultiLanguages::SetLanguage(2);
        // If both languages had the same text, the last check would pass without anything being
        // written.
        ASSERT_NE(expected, label->text);
        w.open(*gui);
        EXPECT_EQ(label->text, expected);
    }
}

TEST_F(SceneLoadingTest, ASceneWithoutALoadingBarStillLoadsAndSaysWhy) {
    tw->createScene("Bare");
    LoadingScene& loading = tw->createObject("LoadingScene").addComponent<LoadingScene>();
    GameObject& caller = tw->createObject("Caller");
    MenuScript& menu = caller.addComponent<MenuScript>();
    // The menu script finds the loading screen during this frame; before it, the pointer is not
    // relied on.
    tw.frames(1);
    ASSERT_EQ(menu.loadingScene, &loading);
    menu.StartGame();
    // The error is there right after the call, before the wait, and it does not stop the load that
    // follows.
    EXPECT_TRUE(log.containsError("no \"LoadingBar\""));
    runUntil(3, [&] { return scene() == "GameScene"; });
    EXPECT_EQ(scene(), "GameScene");
}

TEST_F(SceneLoadingTest, TheMenusSettingsButtonShowsTheViewAndCloseHidesIt) {
    reachTitle();
    GameObject* view = tw->findIncludingInactive("SettingsPanel");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(tw->findObjectOfType<MenuScript>()->settingView, view);
    EXPECT_FALSE(view->activeInHierarchy());
    auto click = [&](const char* path) {
        // Finds hidden buttons too, so click() returning true is the proof that the button
        // accepted the press.
        GameObject* o = tw->findIncludingInactive(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->getComponent<Button>()->click()) << path;
    };
    click("SettingsButton");
    EXPECT_TRUE(view->activeInHierarchy());
    click("SettingsClose");
    EXPECT_FALSE(view->activeInHierarchy());
}

} // namespace
} // namespace zf::test
