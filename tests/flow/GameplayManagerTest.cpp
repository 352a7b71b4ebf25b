/*
 * Runs the game-flow manager inside a simulated scene and checks the cycle of countdown, wave,
 * break and next wave, along with money, score, tutorial, death and area switching. Stored
 * preferences are the main input, so a test writes them before the scene is started or loaded and
 * fetches the manager afterwards. Time moves when a test steps frames or seconds; between steps it
 * sets the manager's public fields to put it into a given state. Results are read back from those
 * fields, the preferences, the scene's labels and spawners, the advert counter and the captured
 * log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "localisation/MultiLanguages.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AdvertService.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/TextMesh.h"
#include "support/GameSceneFixture.h"
#include "ui/GUIManager.h"
#include "zombies/EnemySpawner.h"

namespace zf {
namespace {

using test::GameSceneFixture;
using test::TestWorld;

// Members are built in the order of declaration, and `game` is constructed from `tw`, so `tw` must
// stay first. Neither starts the scene: a test can still change preferences or the scene's JSON
// before it calls start() or load().
struct GameplayManagerTest : ::testing::Test {
    TestWorld tw;
    GameSceneFixture game{tw};
    // The same store that the manager reads and writes, so it serves both to prepare a test and to
    // check what was saved.
    Preferences& prefs() { return tw->preferences(); }
    /// The progress keys as the first setup leaves them on a fresh installation.
    void freshInstall() {
        // The first element spells out std::pair to fix the element type of the list; the plain
        // braces after it convert to that type.
        for (auto [k, v] : {std::pair{"NeedTutorial", 1}, {"CurrentWave", 0}, {"CurrentLevel", 1}, {"KillCount", 0},
                            {"PlayerScore", 0}, {"PlayerMoney", 500}})
            prefs().setInt(k, v);
    }
    /// A game past the tutorial, about to enter area 1 for wave `wave`.
    GameplayManager& playingArea(int wave) {
        // The keys must be in place before start(), because the manager takes its progress from
        // them there. With the tutorial done and a wave of 1 or more, start() ends in the hub,
        // where the cycle is stopped; SwitchLevel(1) then sets it going. The returned manager
        // still has its ten-second countdown ahead, so a caller that needs a running wave steps a
        // little over ten seconds first.
        prefs().setInt("NeedTutorial", 0);
        prefs().setInt("CurrentWave", wave);
        prefs().setInt("PlayerMoney", 500);
        game.start();
        GameplayManager& m = game.manager();
        m.SwitchLevel(1);
        return m;
    }
    // Looks among inactive objects too, since the areas the player is not in are switched off. The
    // result is dereferenced unchecked: the name must exist in the scene and carry an
    // EnemySpawner.
    EnemySpawner& spawner(const char* name) { return *tw->findIncludingInactive(name)->getComponent<EnemySpawner>(); }
};

// Wave 0 together with NeedTutorial 1 leads to area 1 rather than the hub. The tutorial runs with
// isGame false, so the two flags are separate states and isGame alone does not tell whether
// something is being played.
TEST_F(GameplayManagerTest, FreshInstallationStartsTheTutorialInAreaOne) {
    freshInstall();
    game.start();
    GameplayManager& m = game.manager();
    EXPECT_EQ(m.currentLevel, 1);
    EXPECT_EQ(m.currentWave, 0);
    EXPECT_EQ(m.playerMoney, 500);
    EXPECT_EQ(m.playerScore, 0);
    EXPECT_EQ(m.killCount, 0);
    EXPECT_TRUE(m.isTutorial);
    EXPECT_FALSE(m.isGame);
    EXPECT_EQ(m.tutorialStage, 1);
    // The player stands on area 1's spawn point and only area 1 is active.
    EXPECT_EQ(m.player->transform().position(), Vec3(10, 0, 0));
    EXPECT_TRUE(tw->findIncludingInactive("Level_1")->activeSelf());
    EXPECT_FALSE(tw->findIncludingInactive("Level_0")->activeSelf());
    EXPECT_EQ(prefs().getInt("CurrentLevel"), 1);
}

// The stored area 2 is not resumed: the manager picks the hub and writes 0 back over the stored
// value.
TEST_F(GameplayManagerTest, AfterAPlayedWaveTheGameStartsInTheHubWhateverWasStored) {
    prefs().setInt("NeedTutorial", 0);
    prefs().setInt("CurrentWave", 3);
    prefs().setInt("CurrentLevel", 2);
    game.start();
    GameplayManager& m = game.manager();
    EXPECT_EQ(m.currentLevel, 0);
    EXPECT_FALSE(m.isGame); // the hub stops the cycle
    // In the hub the two labels take on other roles: the timer label carries the score and the
    // score label the kill count. During a wave they show the zombies left and the wave number
    // instead.
    EXPECT_EQ(game.timer().text, "Score: 0");
    EXPECT_EQ(game.score().text, "Kill count: 0");
    EXPECT_EQ(prefs().getInt("CurrentLevel"), 0);
}

// GameOver() stores PlayerDead, and the reset happens when the next manager is created. The new
// game begins at wave 1 with 500 money and the tutorial marked as done, so a player who died does
// not go through it again.
TEST_F(GameplayManagerTest, DeathResetsProgressAtTheNextCreation) {
    prefs().setInt("PlayerDead", 1);
    prefs().setInt("CurrentWave", 7);
    prefs().setInt("PlayerMoney", 12345);
    prefs().setInt("WeaponID12", 1);
    prefs().setInt("OpenLevel2", 1);
    prefs().setInt("MedicBagCount", 3);
    game.start();
    GameplayManager& m = game.manager();
    EXPECT_EQ(m.playerMoney, 500);
    EXPECT_EQ(m.currentWave, 1);
    EXPECT_EQ(m.currentLevel, 0);
    EXPECT_FALSE(m.isTutorial);
    // The fallback of -1 tells a stored 0 from a key that is absent, which a fallback of 0 would
    // hide. Weapons and medic bags, by contrast, are checked with hasKey because their keys have
    // to be gone altogether.
    EXPECT_EQ(prefs().getInt("NeedTutorial", -1), 0);
    EXPECT_EQ(prefs().getInt("PlayerDead", -1), 0);
    EXPECT_FALSE(prefs().hasKey("WeaponID12"));
    EXPECT_FALSE(prefs().hasKey("MedicBagCount"));
    // Open areas fall back to the scene's values.
    EXPECT_FALSE(m.levels[2].isOpen);
    EXPECT_EQ(prefs().getInt("OpenLevel2", -1), 0);
}

// Area 1 has a stored key and area 2 has none, so one start covers both sources: the stored value
// is used where there is one, otherwise the scene's value is used and stored.
TEST_F(GameplayManagerTest, StoredAreaStateWinsOverTheSceneOnceStored) {
    prefs().setInt("OpenLevel1", 0); // open in the scene, stored as locked
    game.start();
    GameplayManager& m = game.manager();
    EXPECT_FALSE(m.levels[1].isOpen);
    EXPECT_FALSE(m.levels[2].isOpen);
    EXPECT_EQ(prefs().getInt("OpenLevel2", -1), 0); // a new area takes the scene's value once
    EXPECT_EQ(tw->findIncludingInactive("Cost_Level_2")->getComponent<TextMesh>()->text, "3000");
}

TEST_F(GameplayManagerTest, MoneyScoreAndKills) {
    freshInstall();
    game.start();
    GameplayManager& m = game.manager();
    m.AddMoney(40);
    EXPECT_EQ(prefs().getInt("PlayerMoney"), 540);
    // Takes exactly what is there, 540 - 540 = 0, which is the edge that must still be allowed.
    // The removal of 1 after it finds nothing left, and the amount stays at 0 instead of going
    // negative.
    m.RemoveMoney(540);
    EXPECT_EQ(m.playerMoney, 0);
    EXPECT_EQ(prefs().getInt("PlayerMoney"), 0);
    m.RemoveMoney(1);
    EXPECT_EQ(m.playerMoney, 0);
    EXPECT_TRUE(tw->findIncludingInactive("AddMoneyView")->activeSelf());

    // The fraction is cut towards zero, not rounded down: -3.7 takes 3 points off, where rounding
    // down would take 4. The difference from `before` is compared because the score runs on from
    // one case to the next.
    for (auto [score, expected] : {std::pair{12.9f, 12}, {-3.7f, -3}, {0.99f, 0}}) {
        const int before = m.playerScore;
        m.AddScore(score);
        EXPECT_EQ(m.playerScore - before, expected) << score;
    }
    m.AddKill();
    EXPECT_EQ(m.killCount, 1);
    // The key already exists with 0 from freshInstall(), so its value has to be compared as well.
    // The kill count reaches the preferences when a wave is won.
    EXPECT_FALSE(prefs().hasKey("KillCount") && prefs().getInt("KillCount") == 1); // memory only
    // The money label follows in the next frame.
    tw.frames(1);
    EXPECT_EQ(tw->findIncludingInactive("Money")->getComponent<Label>()->text, "0");
}

TEST_F(GameplayManagerTest, WaveIdsAndTheBonusPastWaveTen) {
    // The balance has to be loaded before the scene. In this file the money factor equals the wave
    // id, so the factor read later tells which entry was chosen; type 0 has 3 * id zombies, type 1
    // has id and type 2 has a fixed 5.
    ASSERT_TRUE(test::loadBalanceText([] {
        std::string xml = "<Balance>";
        for (int id = 0; id <= 10; ++id)
            xml += "<wave id=\"" + std::to_string(id) + "\"><moneyMultiplier>" + std::to_string(id) +
                   "</moneyMultiplier><damageMultiplier>1</damageMultiplier><healthMultiplier>2</healthMultiplier>"
                   "<zombies><zombie type=\"0\" count=\"" + std::to_string(id * 3) + "\"/><zombie type=\"1\" count=\"" +
                   std::to_string(id) + "\"/><zombie type=\"2\" count=\"5\"/></zombies></wave>";
        return xml + "</Balance>";
    }()));
    game.load();
    GameplayManager& m = game.manager();
    struct Case { int wave, id, extra; float bonus; };
    // Ids 1 to 10 repeat, and a multiple of ten maps to 10, not 0: wave 20 plays id 10, wave 11
    // plays id 1. Past wave ten, both damage and health gain 0.1 for each full ten waves, so wave
    // 99 adds 0.9 and wave 150 adds 1.5. From wave 100 on, types 0 and 1 also get 10 more zombies,
    // while type 2 keeps its count.
    for (const Case c : {Case{0, 0, 0, 0}, {10, 10, 0, 0}, {11, 1, 0, 0.1f}, {20, 10, 0, 0.2f}, {99, 9, 0, 0.9f},
                         {100, 10, 10, 1.0f}, {150, 10, 10, 1.5f}}) {
        m.currentWave = c.wave;
        // Recomputes everything from currentWave and the balance entry. Calling it again on the
        // same manager must not pile bonuses on top of the earlier ones, which this loop would
        // show.
        m.SetWaveSettings();
        EXPECT_FLOAT_EQ(m.moneyMultiplier, static_cast<float>(c.id)) << "wave " << c.wave;
        EXPECT_EQ(m.zombiesCount[0], c.id * 3 + c.extra) << "wave " << c.wave;
        EXPECT_EQ(m.zombiesCount[1], c.id + c.extra) << "wave " << c.wave;
        EXPECT_EQ(m.zombiesCount[2], 5) << "wave " << c.wave;
        EXPECT_FLOAT_EQ(m.damageMultiplier, 1 + c.bonus) << "wave " << c.wave;
        EXPECT_FLOAT_EQ(m.healthMultiplier, 2 + c.bonus) << "wave " << c.wave;
    }
}

/// A balance file with the given wave ids; wave id N pays money factor N and brings N + 1
/// zombies of the first kind.
std::string balanceWithWaves(std::initializer_list<int> ids) {
    // Because the factor and the zombie count both follow from the id, either one identifies the
    // entry that was played. The count is id + 1 so that even id 0 brings a zombie.
    std::string xml = "<Balance>";
    for (const int id : ids)
        xml += "<wave id=\"" + std::to_string(id) + "\"><moneyMultiplier>" + std::to_string(id) +
               "</moneyMultiplier><damageMultiplier>1</damageMultiplier><healthMultiplier>1</healthMultiplier>"
               "<zombies><zombie type=\"0\" count=\"" + std::to_string(id + 1) + "\"/></zombies></wave>";
    return xml + "</Balance>";
}

TEST_F(GameplayManagerTest, AWaveIdMissingFromTheBalanceFilePlaysAStandIn) {
    ASSERT_TRUE(test::loadBalanceText(balanceWithWaves({1, 2, 4, 5, 6})));
    game.load();
    GameplayManager& m = game.manager();
    struct Case { int wave, id; float bonus; bool missing; };
    // A missing id falls back to the nearest lower one in the file, or to the lowest if there is
    // none below: 3 plays 2, 7 and 10 play 6, 0 and -3 play 1. The bonus still follows the real
    // wave number: wave 17 asks for id 7, plays id 6 and keeps the 0.1 of its full ten.
    for (const Case c : {Case{0, 1, 0, true}, {1, 1, 0, false}, {3, 2, 0, true}, {7, 6, 0, true}, {10, 6, 0, true},
                         {14, 4, 0.1f, false}, {17, 6, 0.1f, true}, {-3, 1, 0, true}}) {
        SCOPED_TRACE("wave " + std::to_string(c.wave));
        // A new capture for each case, so that an error logged for one wave cannot be counted for
        // the next.
        LogCapture log;
        m.currentWave = c.wave;
        m.SetWaveSettings();
        EXPECT_FLOAT_EQ(m.moneyMultiplier, static_cast<float>(c.id));
        // Zombie types that the entry does not mention must come out as 0, not keep the count of
        // the wave set before.
        EXPECT_EQ(m.zombiesCount, (std::array<int32_t, 3>{c.id + 1, 0, 0}));
        EXPECT_FLOAT_EQ(m.damageMultiplier, 1 + c.bonus);
        EXPECT_FLOAT_EQ(m.healthMultiplier, 1 + c.bonus);
        if (c.missing) {
            // Works out the id named in the error: wave 10 gives 10, wave 17 gives 7. For -3 the
            // C++ remainder keeps the sign, so the message names wave id -3.
            const int asked = c.wave == 0 ? 0 : (c.wave % 10 == 0 ? 10 : c.wave % 10);
            EXPECT_TRUE(log.containsError("wave id " + std::to_string(asked) + " (wave " + std::to_string(c.wave) +
                                          ") is not in the balance file; wave id " + std::to_string(c.id) +
                                          " is played again"));
        } else {
            EXPECT_TRUE(log.errors().empty());
        }
    }
}

// A wave that brings no zombie never sees a death to end it: it is over at once, and the break
// and the next wave follow as usual.
TEST_F(GameplayManagerTest, AWaveWithoutZombiesIsOverAtOnce) {
    struct Case { const char* name; std::string balance; };
    const Case cases[] = {
        {"wave without zombies", "<Balance><wave id=\"1\"><moneyMultiplier>1</moneyMultiplier><damageMultiplier>1"
                                 "</damageMultiplier><healthMultiplier>1</healthMultiplier></wave></Balance>"},
        {"no waves at all", "<Balance/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a world of its own, because the preferences and the balance have to be
        // set before the scene starts. The fixture's own `tw` and `game` stay unstarted here.
        TestWorld world;
        GameSceneFixture scene{world};
        ASSERT_TRUE(test::loadBalanceText(c.balance));
        world->preferences().setInt("NeedTutorial", 0);
        world->preferences().setInt("CurrentWave", 1);
        scene.start();
        GameplayManager& m = scene.manager();
        m.SwitchLevel(1);
        // Just past the ten-second countdown, so the wave has begun. The two frames after it give
        // the manager time to notice that there is nothing to kill.
        world.seconds(10.05);
        EXPECT_EQ(m.GetZombieCount(), 0);
        world.frames(2);
        EXPECT_FALSE(m.isWave);
        EXPECT_EQ(m.currentWave, 2);
        EXPECT_EQ(scene.message().text, "The wave is over. The door to the shop is open again.");
        // Just past the twenty-second break. Wave 2 has no entry in either balance: the first case
        // plays id 1 again, which is empty too, so the wave number moves on to 3 without a kill.
        world.seconds(20.1);
        EXPECT_EQ(m.currentWave, 3) << "the break led into the next wave, over at once as well";
    }
    // The balance is loaded without naming a world, so it does not go away with the worlds of the
    // loop; the real one is loaded again here.
    test::loadRealBalance();
}

TEST_F(GameplayManagerTest, WavesFarPastAnyPlayedStayWithinTheLimits) {
    game.load();
    GameplayManager& m = game.manager();
    LogCapture log;
    // At 0.1 for each ten waves this number would add about 21 million to the factors. They are
    // held at kMaxMultiplier and the cut is logged as an error.
    m.currentWave = std::numeric_limits<int32_t>::max();
    m.SetWaveSettings();
    EXPECT_EQ(m.damageMultiplier, BalanceSettings::kMaxMultiplier);
    EXPECT_EQ(m.healthMultiplier, BalanceSettings::kMaxMultiplier);
    EXPECT_TRUE(log.containsError("the largest factor 1000 is used"));
    for (int32_t count : m.zombiesCount) {
        EXPECT_GE(count, 0);
        EXPECT_LE(count, BalanceSettings::kMaxZombiesPerType);
    }
    // The limits must not turn the wave into an empty one, which would be over as soon as it
    // started.
    EXPECT_GT(m.GetZombieCount(), 0);
    // Adding 1 to the largest int32_t would overflow, so the number stays where it is, both in
    // memory and in the preferences.
    m.NextWave();
    EXPECT_EQ(m.currentWave, std::numeric_limits<int32_t>::max()) << "the wave number stays at the largest";
    EXPECT_EQ(prefs().getInt("CurrentWave"), std::numeric_limits<int32_t>::max());
}

TEST_F(GameplayManagerTest, MoneyScoreAndKillsStopAtTheEndsOfTheirRange) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    game.start();
    GameplayManager& m = game.manager();
    m.playerMoney = kMax - 5;
    m.AddMoney(10);
    EXPECT_EQ(m.playerMoney, kMax);
    EXPECT_EQ(prefs().getInt("PlayerMoney"), kMax);
    m.playerMoney = kMax - 5;
    m.RemoveMoney(-10); // a price below zero pays out
    EXPECT_EQ(m.playerMoney, kMax);
    m.playerMoney = 0;
    // The lowest int32_t has no positive counterpart in 32 bits, so a plain negation would
    // overflow; the payout has to be limited to the largest amount instead.
    m.RemoveMoney(kMin);
    EXPECT_EQ(m.playerMoney, kMax);
    // Converting a float outside the range of int32_t, or a NaN, to an integer is undefined in
    // C++. The score therefore has to be limited before the conversion: 1e12 ends at the maximum,
    // -1e12 at the minimum, and NaN adds nothing.
    for (auto [score, expected] : {std::pair{1e12f, kMax}, {-1e12f, kMin}, {std::nanf(""), 0}}) {
        m.playerScore = 0;
        m.AddScore(score);
        EXPECT_EQ(m.playerScore, expected) << score;
    }
    m.playerScore = kMax;
    m.AddScore(5);
    EXPECT_EQ(m.playerScore, kMax);
    m.killCount = kMax;
    m.AddKill();
    EXPECT_EQ(m.killCount, kMax);
}

/// Replaces the one occurrence of `from` in `text`.
void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // ASSERT_NE leaves the function it stands in, which is why this one returns void. When `from`
    // is not found the text stays as it was and the test is marked as failed.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The hub and area 2 of this scene have no floor; area 1 has one. A player who falls out of an
// area is put back on its spawn point, and does not land there at the speed of the fall.
TEST_F(GameplayManagerTest, APlayerFallingOutOfTheLevelIsPutBackOnTheAreasSpawnPoint) {
    // The three edits must come before game.start(). This one gives the player the controllers
    // that make him fall and collide.
    replaceOnce(game.sceneJson, R"({ "name": "Player", "tag": "Player" })",
                R"({ "name": "Player", "tag": "Player", "components": [
                       { "type": "CharacterController" }, { "type": "FirstPersonController" } ] })");
    // The floor box is 1 high and centred at -0.5, so its top lies at 0 and its bottom at -1. The
    // spawn point is raised to 1.1 to let the player start above that top.
    replaceOnce(game.sceneJson, R"({ "name": "Player_Spawn_Level_1", "position": [10, 0, 0] },)",
                R"({ "name": "Player_Spawn_Level_1", "position": [10, 1.1, 0] },
                   { "name": "Floor_1", "static": true, "position": [10, -0.5, 0],
                     "components": [ { "type": "BoxCollider", "size": [20, 1, 20] } ] },)");
    replaceOnce(game.sceneJson, R"("position": [20, 0, 0])", R"("position": [20, 1.1, 0])");
    prefs().setInt("NeedTutorial", 0);
    prefs().setInt("CurrentWave", 1); // starts in the hub
    LogCapture log;
    game.start();
    GameplayManager& m = game.manager();
    ASSERT_EQ(m.currentLevel, 0);
    // Area 1's floor is inactive now, and still the lowest: its bottom at -1, less the margin.
    EXPECT_FLOAT_EQ(m.fallLimit(), -1 - m.fallMargin);
    Transform& player = tw->findWithTag("Player")->transform();

    // Counts the log lines that begin with the message for this area; rfind with position 0 is a
    // test for a prefix. The capture was opened before the start, so the count covers the whole
    // test so far.
    auto fallsCaughtIn = [&](int area) {
        const std::string line = "the player fell out of area " + std::to_string(area);
        return std::count_if(log.lines().begin(), log.lines().end(),
                             [&](const std::string& l) { return l.rfind(line, 0) == 0; });
    };
    /// Runs `seconds` and answers the lowest height the player reached; checks each catch.
    auto play = [&](double seconds, const Vec3& spawn) {
        float lowest = player.position().y;
        float before = lowest;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            tw.frames(1);
            const Vec3 at = player.position();
            lowest = std::min(lowest, at.y);
            if (at.y > before + 1) { // put back this frame
                EXPECT_NEAR(at.x, spawn.x, 1e-3);
                EXPECT_NEAR(at.z, spawn.z, 1e-3);
                EXPECT_NEAR(at.y, spawn.y, 0.05);
                tw.frames(1);
                ++frame;
                EXPECT_NEAR(player.position().y, spawn.y, 0.05) << "the fall's speed is not carried to the spawn point";
            }
            before = player.position().y;
        }
        return lowest;
    };

    // The hub has no floor: the player falls from its spawn point and is caught.
    EXPECT_GT(play(3, {0, 0, 0}), m.fallLimit() - 1);
    EXPECT_GE(fallsCaughtIn(0), 1);

    // Area 1 has a floor: the player stands on it and is left alone.
    m.SwitchLevel(1);
    player.setPosition({10, 1.1f, 0});
    EXPECT_GT(play(5, {10, 1.1f, 0}), 0.9f);
    EXPECT_EQ(fallsCaughtIn(1), 0);

    // Area 2 has none: a hundred seconds there never take him far below the level.
    m.SwitchLevel(2);
    player.setPosition({20, 1.1f, 0});
    EXPECT_GT(play(100, {20, 1.1f, 0}), m.fallLimit() - 1);
    // At least ten catches in a hundred seconds show that the rescue works again and again, not
    // just the first time.
    EXPECT_GE(fallsCaughtIn(2), 10);
    const auto caught = std::find_if(log.lines().begin(), log.lines().end(), [](const std::string& l) {
        return l.rfind("the player fell out of area 2", 0) == 0;
    });
    ASSERT_NE(caught, log.lines().end());
    EXPECT_NE(caught->find("put back on \"Player_Spawn_Level_2\""), std::string::npos) << *caught;
}

TEST_F(GameplayManagerTest, CountdownCountsWholeSecondsAndReddensOverItsLastThird) {
    prefs().setInt("CurrentWave", 1); // in the hub: no countdown of the cycle's own
    game.start();
    GameplayManager& m = game.manager();
    m.StartCountdown(9, true, true);
    EXPECT_EQ(game.timer().text, "9");
    EXPECT_TRUE(game.timer().enabled());
    // Frames of 0.1 s: the value falls once per second of game time, never early.
    for (int second = 1; second <= 8; ++second) {
        // Nine frames are 0.9 s, so the old value must still be showing; the tenth completes the
        // second and the value drops. In the first round that is 9 after nine frames and 8 after
        // ten.
        tw.frames(9, 0.1f);
        EXPECT_EQ(game.timer().text, std::to_string(10 - second)) << "before second " << second;
        tw.frames(1, 0.1f);
        EXPECT_EQ(game.timer().text, std::to_string(9 - second)) << "at second " << second;
        const int value = 9 - second;
        // With a start of 9 the last third begins at 3. One step takes 1/18 off red and 2/9 off
        // green, four times as much, which turns the text red: at the value 1, after three steps,
        // red is about 0.83 and green about 0.33.
        const int reddened = value <= 3 ? 4 - value : 0; // steps at 3, 2, 1
        EXPECT_NEAR(m.countdownColor().r, 1 - static_cast<float>(reddened) / 18.0f, 1e-5) << value;
        EXPECT_NEAR(m.countdownColor().g, 1 - static_cast<float>(reddened * 2) / 9.0f, 1e-5) << value;
        EXPECT_FALSE(m.needStartWave);
    }
    // The last second takes the value from 1 to 0. The wave is requested at this point, and the
    // loop has checked that this did not happen at an earlier value.
    tw.frames(10, 0.1f);
    EXPECT_TRUE(m.needStartWave);
    EXPECT_FALSE(game.timer().enabled());
}

TEST_F(GameplayManagerTest, StopGameCancelsARunningCountdown) {
    prefs().setInt("CurrentWave", 1);
    game.start();
    GameplayManager& m = game.manager();
    m.StartCountdown(4, true, true);
    tw.seconds(1.5);
    m.StopGame();
    // Together with the 1.5 s before the stop this goes well past the four seconds, so a countdown
    // that was still running would have requested the wave by now.
    tw.seconds(5);
    EXPECT_FALSE(m.needStartWave);
}

TEST_F(GameplayManagerTest, AFullCycleCountdownWaveBreakNextWave) {
    GameplayManager& m = playingArea(1);
    // SwitchLevel() leaves a request behind; the message and the countdown appear when the next
    // frame handles it.
    EXPECT_TRUE(m.needTimeToStart);
    tw.frames(1);
    EXPECT_EQ(game.message().text, "Get ready!");
    EXPECT_EQ(game.timer().text, "10");
    tw.seconds(10.05);
    EXPECT_TRUE(m.isWave);
    EXPECT_TRUE(spawner("Spawner_1").onActive);
    EXPECT_EQ(game.score().text, "Wave: 1");
    const int total = m.GetZombieCount();
    ASSERT_GT(total, 0);
    EXPECT_EQ(game.timer().text, "Zombies: " + std::to_string(total));
    EXPECT_EQ(game.message().text, "Toilet zombies are coming soon...");

    // Every zombie of the wave dies.
    m.zombiesCount = {0, 0, 0};
    m.AddKill();
    m.needPause = true;
    tw.frames(1);
    EXPECT_FALSE(m.isWave);
    EXPECT_FALSE(spawner("Spawner_1").onActive);
    EXPECT_EQ(m.currentWave, 2);
    EXPECT_EQ(prefs().getInt("CurrentWave"), 2);
    EXPECT_EQ(prefs().getInt("KillCount"), 1);
    EXPECT_EQ(game.message().text, "The wave is over. The door to the shop is open again.");
    EXPECT_TRUE(tw->findIncludingInactive("NewDoor_GunShop_1")->getComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(tw->system<AdvertService>().count(AdvertMoment::WonWave), 1);

    // 19.9 s and then 0.2 s enclose the end of the twenty-second break, so both a wave that comes
    // too early and one that comes too late would fail.
    tw.seconds(19.9);
    EXPECT_FALSE(m.isWave);
    tw.seconds(0.2);
    EXPECT_TRUE(m.isWave);
    EXPECT_EQ(game.score().text, "Wave: 2");
    // The shop door's open visual goes two seconds after the wave starts.
    tw.seconds(2.1);
    EXPECT_FALSE(tw->findIncludingInactive("NewDoor_GunShop_1")->getComponent<MeshRenderer>()->enabled());
}

TEST_F(GameplayManagerTest, TwoDeathsInOneFrameEndTheWaveOnce) {
    GameplayManager& m = playingArea(1);
    tw.seconds(10.1);
    ASSERT_TRUE(m.isWave);
    m.zombiesCount = {2, 0, 0};
    // needPause is a flag, not a counter, so two deaths before the next frame leave a single
    // request. The second frame stepped below shows that nothing is left over to end the wave
    // again.
    for (int i = 0; i < 2; ++i) {
        m.zombiesCount[0] -= 1;
        m.needPause = true;
    }
    tw.frames(1);
    tw.frames(1);
    EXPECT_EQ(m.currentWave, 2);
    EXPECT_EQ(tw->system<AdvertService>().count(AdvertMoment::WonWave), 1);
}

TEST_F(GameplayManagerTest, ARecountDuringTheBreakDoesNotSkipAWave) {
    GameplayManager& m = playingArea(1);
    tw.seconds(10.1);
    m.zombiesCount = {0, 0, 0};
    m.needPause = true;
    tw.frames(1);
    ASSERT_EQ(m.currentWave, 2);
    // A far-away zombie is switched off during the break.
    m.needPause = true;
    tw.frames(1);
    EXPECT_EQ(m.currentWave, 2);
    EXPECT_EQ(prefs().getInt("CurrentWave"), 2);
    tw.seconds(19.9);
    EXPECT_FALSE(m.isWave); // the break still lasts its full 20 seconds
    tw.seconds(0.2);
    EXPECT_TRUE(m.isWave);
}

TEST_F(GameplayManagerTest, DeathInAWaveStoresOnlyTheMoneyAlreadyStored) {
    prefs().setInt("KillCount", 4);
    prefs().setInt("PlayerScore", 40);
    GameplayManager& m = playingArea(1);
    tw.seconds(10.1);
    ASSERT_TRUE(m.isWave);
    // AddMoney() writes to the preferences at once, giving 500 + 25 = 525. The score of 65 and the
    // 5 kills exist in memory alone until a wave is won, so dying loses them and the stored 40 and
    // 4 remain.
    m.AddMoney(25);
    m.AddScore(25);
    m.AddKill();
    m.GameOver();
    EXPECT_FALSE(m.isWave);
    EXPECT_EQ(prefs().getInt("PlayerMoney"), 525);
    EXPECT_EQ(prefs().getInt("KillCount"), 4);
    EXPECT_EQ(prefs().getInt("PlayerScore"), 40);
    EXPECT_EQ(prefs().getInt("PlayerDead"), 1);
    EXPECT_FALSE(spawner("Spawner_1").onActive);
    auto* gui = tw->findObjectOfType<GUIManager>();
    EXPECT_TRUE(gui->modalWindowOpen());
    EXPECT_EQ(gui->modalWindowText->text, "You died...");
    EXPECT_EQ(tw->system<AdvertService>().count(AdvertMoment::LostGame), 1);
}

TEST_F(GameplayManagerTest, CentreMessageFadesOverItsTimeAndPopsIn) {
    game.start();
    GameplayManager& m = game.manager();
    m.isTutorial = false;
    auto* group = game.message().gameObject().getComponent<OpacityGroup>();
    auto* sound = m.audioSource;
    const int played = sound->playCount();
    m.ShowMessage("hello", 5, true);
    EXPECT_EQ(sound->playCount(), played + 1);
    EXPECT_TRUE(game.message().enabled());
    // No frame has passed yet, so ShowMessage() itself takes the first step of growth.
    EXPECT_FLOAT_EQ(game.message().transform().localScale().x, 0.13f); // 0.09 then one step of 0.04
    // Half of the five seconds gives half the opacity; a frame of 0.05 s is worth 0.01, so the
    // tolerance covers two frames. Steps of 0.04 from 0.09 do not land on 1, as 0.91 / 0.04 is
    // 22.75, so an exact 1.0 shows that the growth is cut off there.
    tw.seconds(2.5, 0.05f);
    EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(game.message().transform().localScale().x, 1.0f);
    tw.seconds(2.6, 0.05f);
    EXPECT_FALSE(game.message().enabled());
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(m.showMessage);
}

TEST_F(GameplayManagerTest, TutorialStageOneMessageLastsThreeSecondsThenStageTwo) {
    freshInstall();
    game.start();
    GameplayManager& m = game.manager();
    EXPECT_EQ(game.message().text, "Welcome to the game!");
    // 2.9 s and then 0.2 s enclose the three seconds of the message, which is what moves the
    // tutorial on to stage 2.
    tw.seconds(2.9);
    EXPECT_EQ(m.tutorialStage, 1);
    tw.seconds(0.2);
    EXPECT_EQ(m.tutorialStage, 2);
    EXPECT_FALSE(spawner("Spawner_1").onActive); // the tutorial switched the spawn points off
}

// The tutorial wave asks for three zombies of the first level; this area's one tutorial spawn
// point has none to bring. The stage is not left standing: the count is cut to what can come,
// with an error, and the empty wave is won in the next frame.
TEST_F(GameplayManagerTest, ATutorialWaveItsSpawnPointsCannotBringIsCutToWhatTheyBring) {
    LogCapture log;
    freshInstall();
    game.start();
    GameplayManager& m = game.manager();
    ASSERT_EQ(m.GetZombieCount(), 3);
    // Jumps straight to the stage with the wave. The stage number alone is not enough:
    // tutorialStageSwitch tells the manager to carry out the entry into the stage in the next
    // frame.
    m.tutorialStage = 4;
    m.tutorialStageSwitch = true;
    tw.frames(1);
    EXPECT_EQ(m.zombiesCount, (std::array<int32_t, 3>{0, 0, 0}));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("asks for 3 zombies of spawn level 1 but only 0"), std::string::npos)
        << log.errors()[0];
    // The cut and the win take a frame each: the first one sets the counts to 0, and this one
    // finds the wave empty and moves on to stage 5.
    tw.frames(1);
    EXPECT_EQ(m.tutorialStage, 5);
}

TEST_F(GameplayManagerTest, WaveLineInGerman) {
    GameplayManager& m = playingArea(3);
    // Set after the start but before the wave begins, so the line has to be put together in the
    // current language at the moment the wave starts.
    MultiLanguages::SetLanguage(3);
    tw.seconds(10.1);
    EXPECT_EQ(game.score().text, "Welle: 3");
    // The language is set through a static call and would carry over into later tests, so it is
    // put back to 0.
    MultiLanguages::SetLanguage(0);
    (void)m;
}

} // namespace
} // namespace zf
