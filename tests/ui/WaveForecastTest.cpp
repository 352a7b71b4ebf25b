// The wave forecast of the break: its numbers are the ones the wave is then played with, it shows
// only in a countdown, in every language; and the designer's file watch brings a changed balance
// file in at the next wave while a broken one leaves the balance as it was.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "localisation/MultiLanguages.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/FileWatch.h"
#include "platform/services/Preferences.h"
#include "platform/services/TextResources.h"
#include "platform/ui/Label.h"
#include "support/GameSceneFixture.h"
#include "ui/WaveForecast.h"

namespace zf {
namespace {

using test::GameSceneFixture;
using test::TestWorld;

/// Area 1 of the fixture with zombies for its two spawn points (levels 1 and 2; no level 3),
/// factors of its own, and the forecast's label on the HUD.
std::string forecastScene(std::string scene) {
    // Swaps the first occurrence of a piece of the fixture's JSON. If the text is not there the
    // test fails, yet the scene is returned without that change, since a function that returns a
    // string cannot use ASSERT.
    auto replace = [&scene](const std::string& from, const std::string& to) {
        const size_t at = scene.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) scene.replace(at, from.size(), to);
    };
    replace(
        R"("type": "EnemySpawner", "spawnLevel": 1, "isTutorial": true)",
        R"("type": "EnemySpawner", "spawnLevel": 1, "isTutorial": true, "onActive": false, "enemyObjects": ["Level_1/Walker"])");
    // The matched text runs on to the brackets that close the spawner's object, so Walker and
    // Runner are added as new objects right after it. Both are inactive; the spawn points refer to
    // them by path.
    replace(R"("type": "EnemySpawner", "spawnLevel": 2 } ] },)",
            R"("type": "EnemySpawner", "spawnLevel": 2, "onActive": false, "enemyObjects": ["Level_1/Runner"] } ] },
        { "name": "Walker", "tag": "Enemy", "active": false, "components": [ { "type": "DamageManager", "zombieLevel": 1, "deadSound": ["zombie_death"] } ] },
        { "name": "Runner", "tag": "Enemy", "active": false, "components": [ { "type": "DamageManager", "zombieLevel": 2, "deadSound": ["zombie_death"] } ] },)");
    // The health and damage factors differ, so a forecast that mixed the two up would fail the
    // checks against 1.5 and 2.
    replace(R"({ "level": "Level_1", "isOpen": true })",
            R"({ "level": "Level_1", "isOpen": true, "levelHealthMultiplier": 1.5, "levelDamageMultiplier": 2 })");
    replace(R"({ "name": "TutorialMessage", "components": [ { "type": "Label" } ] },)",
            R"({ "name": "TutorialMessage", "components": [ { "type": "Label" } ] },
        { "name": "WaveForecast", "components": [ { "type": "Label" }, { "type": "WaveForecast" } ] },)");
    return scene;
}

// Loads the edited game scene at a chosen wave and gives access to the forecast's label. The log
// capture is declared first, so it is already listening while the world and the game fixture are
// built.
struct WaveForecastTest : ::testing::Test {
    LogCapture log;
    TestWorld tw;
    GameSceneFixture game{tw};
    // The language, the file watch and the balance are static and outlive the world, so a test
    // that changes them must not pass its values on to the next one.
    void TearDown() override {
        MultiLanguages::Language = "en";
        FileWatch::reset();
        test::loadRealBalance();
    }
    // Starts the game with the tutorial off and ends in area 1 with the first countdown running.
    // The preferences and the scene text have to be set before start(), which loads from them. Any
    // error logged by then fails the test, so a mistake in the edited JSON is not taken for a
    // wrong forecast.
    GameplayManager& playingArea(int wave) {
        tw->preferences().setInt("NeedTutorial", 0);
        tw->preferences().setInt("CurrentWave", wave);
        game.sceneJson = forecastScene(game.sceneJson);
        game.start();
        for (const std::string& e : log.errors()) ADD_FAILURE() << "scene load: " << e;
        GameplayManager& m = game.manager();
        m.SwitchLevel(1);
        tw.frames(2); // the countdown starts, then the forecast sees it
        return m;
    }
    Label& forecast() { return *tw->findIncludingInactive("WaveForecast")->getComponent<Label>(); }
};

struct ForecastOfWave : WaveForecastTest, ::testing::WithParamInterface<int> {};

TEST_P(ForecastOfWave, IsWhatTheWaveIsPlayedWith) {
    const int wave = GetParam();
    GameplayManager& m = playingArea(wave);
    // Taken during the countdown, before the wave exists, and compared below with what the manager
    // holds once the wave has begun.
    const WaveForecast::Forecast told = WaveForecast::ForecastFor(m);
    EXPECT_EQ(told.wave, wave);
    EXPECT_TRUE(told.kindInArea[0]);
    EXPECT_TRUE(told.kindInArea[1]);
    // The index is the zombie level less one: Walker of level 1 is kind 0, Runner of level 2 is
    // kind 1, and kind 2 has no spawn point here.
    EXPECT_FALSE(told.kindInArea[2]) << "area 1 has no spawn point of level 3";

    tw.seconds(10.05); // the first countdown
    ASSERT_TRUE(m.isWave);
    EXPECT_EQ(told.zombies[0], m.zombiesCount[0]);
    EXPECT_EQ(told.zombies[1], m.zombiesCount[1]);
    EXPECT_EQ(told.zombies[2], 0);
    // Without this, a forecast of zeros would agree with a wave that spawns nobody.
    EXPECT_GT(told.zombies[0] + told.zombies[1], 0);
    EXPECT_FLOAT_EQ(told.healthFactor, GameplayManager::factorOf(&m, GameplayManager::Scaled::Health).combined());
    EXPECT_FLOAT_EQ(told.damageFactor, GameplayManager::factorOf(&m, GameplayManager::Scaled::Damage).combined());
    // The same factor worked out by hand: the wave's own multiplier times the area's 1.5 from the
    // edited scene. This also catches a mistake that the forecast and factorOf() might share.
    EXPECT_FLOAT_EQ(told.healthFactor, m.healthMultiplier * 1.5f);
    EXPECT_FLOAT_EQ(told.damageFactor, m.damageMultiplier * 2.0f);
}

// First waves, the last of the file's ten, and the bonus past ten.
INSTANTIATE_TEST_SUITE_P(Waves, ForecastOfWave, ::testing::Values(1, 3, 5, 10, 11, 25));

TEST_F(WaveForecastTest, ShownInTheCountdownAndTheBreakHiddenInTheWave) {
    GameplayManager& m = playingArea(4);
    EXPECT_TRUE(forecast().enabled()) << "the first countdown";
    const WaveForecast::Forecast first = WaveForecast::ForecastFor(m);
    EXPECT_EQ(forecast().text, WaveForecast::TextOf(first));
    EXPECT_EQ(forecast().text.substr(0, forecast().text.find('\n')), "Next wave: 4");
    // The expected count comes from the forecast and not from a fixed number, so a change to the
    // real balance file does not break this test.
    EXPECT_NE(forecast().text.find("Walkers: " + std::to_string(first.zombies[0])), std::string::npos);
    EXPECT_EQ(forecast().text.find("Brutes"), std::string::npos) << "no brute comes in area 1";

    tw.seconds(10.05);
    ASSERT_TRUE(m.isWave);
    EXPECT_FALSE(forecast().enabled());

    // Ends the wave by hand: with no zombies left to come and a pause asked for, the manager goes
    // into the break within two frames.
    m.zombiesCount = {0, 0, 0};
    m.needPause = true;
    tw.frames(2);
    ASSERT_FALSE(m.isWave);
    EXPECT_TRUE(forecast().enabled()) << "the break";
    // In the break the forecast has already moved on from wave 4 to the one that follows.
    EXPECT_EQ(forecast().text.substr(0, forecast().text.find('\n')), "Next wave: 5");

    m.SwitchLevel(0); // the hub: no countdown runs
    tw.frames(2);
    EXPECT_FALSE(forecast().enabled());
}

// One language with the texts expected in it. The health text includes its colon and space, so the
// factor must follow it directly.
struct Translated {
    const char* language;
    const char* firstLine;
    const char* health;
};

TEST_F(WaveForecastTest, TheForecastSpeaksEveryLanguage) {
    GameplayManager& m = playingArea(2);
    // Rounded to two decimals as the label shows it: an area factor of 1.5 and a wave factor of
    // 1.25 give 1.875, then 187.5, which rounds to 188 and so to 1.88. The number is the same in
    // each language, so it is built once.
    const std::string factor = "x" + GameplayManager::formatNumber(static_cast<float>(
                                         std::round(m.levels[1].levelHealthMultiplier *
                                                    GameplayManager::WaveSettingsFor(2, false).healthMultiplier * 100) /
                                         100));
    for (const Translated& c :
         {Translated{"en", "Next wave: 2", "Zombie health: "},
          Translated{"ru", "Следующая волна: 2", "Здоровье зомби: "},
          Translated{"es", "Próxima oleada: 2", "Salud de los zombis: "},
          Translated{"de", "Nächste Welle: 2", "Zombie-Gesundheit: "},
          Translated{"pt", "Próxima onda: 2", "Vida dos zumbis: "}, Translated{"kr", "다음 웨이브: 2", "좀비 체력: "},
          Translated{"jp", "次のウェーブ: 2", "ゾンビの体力: "}, Translated{"cn", "下一波: 2", "僵尸生命: "}}) {
        SCOPED_TRACE(c.language);
        // The language changes in the middle of the countdown, and one frame must be enough for
        // the label to follow.
        MultiLanguages::Language = c.language;
        tw.frames(1);
        const std::string& text = forecast().text;
        EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine);
        EXPECT_NE(text.find(std::string(c.health) + factor), std::string::npos) << text;
        EXPECT_NE(text.find(MultiLanguages::WALKERS() + ": "), std::string::npos) << text;
    }
}

/// The balance file with wave `id`'s zombies of type 0 set to `count`.
std::string balanceWith(int id, int count) {
    // Reads from the current root, so the result depends on when it is called: before setRoot() it
    // starts from the game's own file, afterwards from the test's copy with the edits made so far.
    std::string text = *TextResources::load("balancesettings-new");
    // The closing quote belongs to the pattern; without it a search for wave 1 could also stop at
    // wave 10.
    const std::string wave = "<wave id=\"" + std::to_string(id) + "\"";
    const size_t at = text.find(wave);
    EXPECT_NE(at, std::string::npos);
    // Searching from the wave's tag onward skips the type 0 entries of the waves before it. The
    // text between the quotes is then replaced whole, so a count of 9 can become 23 although the
    // length differs.
    const size_t type0 = text.find("type=\"0\" count=\"", at);
    const size_t from = type0 + std::string("type=\"0\" count=\"").size();
    text.replace(from, text.find('"', from) - from, std::to_string(count));
    return text;
}

TEST_F(WaveForecastTest, TheWatchBringsAChangedBalanceInAtTheNextWaveAndKeepsItForABrokenFile) {
    test::TempDir assets;
    const std::filesystem::path file = assets.path() / "balancesettings-new.xml";
    const std::string original = balanceWith(2, 9);
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the time is set. Setting the time first would let the write overwrite it.
    auto write = [&file](const std::string& text, int secondsLater) {
        std::ofstream(file, std::ios::trunc) << text;
        // A distinct time, however fast the test writes.
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() +
                                                   std::chrono::seconds(secondsLater));
    };
    write(original, 0);
    const auto previousRoot = TextResources::root();
    TextResources::setRoot(assets.path());
    // Drops the balance already in memory, so that GetSettings() reads the file under the new
    // root.
    BalanceSettings::Reset();
    ASSERT_TRUE(BalanceSettings::GetSettings());
    FileWatch::setEnabled(true);

    GameplayManager& m = playingArea(1);
    tw.seconds(10.05);
    ASSERT_TRUE(m.isWave);
    // Edited during wave 1: wave 1 goes on as it began.
    write(balanceWith(2, 23), 5);
    const int32_t wave1Walkers = m.zombiesCount[0];
    tw.frames(5);
    EXPECT_EQ(m.zombiesCount[0], wave1Walkers);
    // The new count for wave 2 is already on disk, but the table keeps 9 until the break.
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(2, 0), 9) << "not read again during a wave";

    m.zombiesCount = {0, 0, 0};
    m.needPause = true;
    tw.frames(3);
    ASSERT_FALSE(m.isWave);
    EXPECT_EQ(WaveForecast::ForecastFor(m).zombies[0], 23) << "the break shows the edited wave";
    EXPECT_NE(forecast().text.find("Walkers: 23"), std::string::npos) << forecast().text;

    // A broken edit during the break: the loader's error, and the balance stays as it was.
    {
        // A capture of its own starts empty, so the errors found in it come from the broken file
        // and not from earlier steps.
        LogCapture broken;
        // The text stops inside an open element, so the parser has to reject the file as a whole.
        write("<Balance><wave id=\"2\"><moneyMultiplier>oops", 10);
        tw.frames(2);
        EXPECT_TRUE(broken.containsError("not well-formed XML"));
        EXPECT_TRUE(broken.containsError("keeps the balance it had"));
    }
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(2, 0), 23);
    EXPECT_FALSE(BalanceSettings::waves.empty());
    // Runs past the break into wave 2, to show that the 23 that was forecast is also what gets
    // played.
    tw.seconds(20.1);
    ASSERT_TRUE(m.isWave);
    EXPECT_EQ(m.currentWave, 2);
    EXPECT_EQ(m.zombiesCount[0], 23);
    TextResources::setRoot(previousRoot);
}

TEST_F(WaveForecastTest, WithoutTheWatchTheBalanceIsReadOnce) {
    test::TempDir assets;
    const std::filesystem::path file = assets.path() / "balancesettings-new.xml";
    std::ofstream(file) << balanceWith(1, 9);
    const auto previousRoot = TextResources::root();
    TextResources::setRoot(assets.path());
    BalanceSettings::Reset();
    ASSERT_TRUE(BalanceSettings::GetSettings());
    GameplayManager& m = playingArea(1);
    // Built before the file is opened for writing: the root now points at that same file, and
    // truncating it first would leave balanceWith() nothing to read.
    const std::string edited = balanceWith(1, 31);
    std::ofstream(file, std::ios::trunc) << edited;
    // The later time makes the edit one that a watch could notice, so the 9 below is due to the
    // watch being off and not to an unchanged time stamp.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    tw.seconds(10.05);
    ASSERT_TRUE(m.isWave);
    EXPECT_EQ(m.zombiesCount[0], 9);
    TextResources::setRoot(previousRoot);
}

} // namespace
} // namespace zf
