// The real game binary, headless, as a player or a level designer starts it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "localisation/MultiLanguages.h"
#include "platform/core/Log.h"
#include "platform/services/Preferences.h"
#include "support/GameProcess.h"
#include "support/SeededStore.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::ProgramRun;
using test::environmentWithout;
using test::readFile;
using test::runProgram;

/// Runs the game with arguments, its output going to files in dir.
ProgramRun runGame(std::vector<std::string> args, const fs::path& dir) {
    args.insert(args.begin(), ZEDFENCE_BINARY);
    return runProgram(std::move(args), environmentWithout({}), dir);
}

/// The components of the named object in a scene dump.
nlohmann::json componentsOf(const nlohmann::json& dump, const std::string& path) {
    for (auto& scene : dump["scenes"])
        for (auto& o : scene["objects"])
            if (o["path"] == path) return o["components"];
    return nlohmann::json::array();
}

nlohmann::json component(const nlohmann::json& dump, const std::string& path, const std::string& type) {
    for (auto& c : componentsOf(dump, path))
        if (c["type"] == type) return c;
    return nullptr;
}

fs::path sourceAssets() { return fs::path(std::getenv("ZEDFENCE_ASSETS")); }

struct GameBinaryTest : ::testing::Test {
    TempDir dir;
    fs::path data() { return dir.path() / "save"; }
};

TEST_F(GameBinaryTest, StartsTheStartupSceneAndLoadsTheBalance) {
    ProgramRun r = runGame({"--headless", "--frames", "10", "--data-dir", data().string(), "--assets",
                        sourceAssets().string()}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* line : {"初始化游戏\n", "加载？\n", "加载？66666666666666666\n", "成功\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    EXPECT_EQ(r.err, "");
}

TEST_F(GameBinaryTest, BrokenBalanceShowsTheServerErrorAndLocksStart) {
    const std::string good = readFile(sourceAssets() / "balancesettings-new.xml");
    ASSERT_NE(good.find("<plankHealth>"), std::string::npos);
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t at = s.find(from);
        return at == std::string::npos ? std::string("<not found>") : s.replace(at, from.size(), to);
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"missing", ""},
        {"not well-formed", good.substr(0, good.size() / 2)},
        {"missing element", replaced("<healthMultiplier>", "<health>").replace(0, 0, "")},
        {"missing attribute", replaced("<wave id=\"3\">", "<wave>")},
        {"bad number", replaced("<plankHealth>", "<plankHealth>x")},
        {"zombie type out of range", replaced("type=\"0\"", "type=\"3\"")},
    };
    for (auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        TempDir assets;
        fs::copy(sourceAssets(), assets.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::remove(assets.path() / "balancesettings-new.xml");
        if (name != "missing") std::ofstream(assets.path() / "balancesettings-new.xml", std::ios::binary) << text;
        const fs::path dump = dir.path() / "dump.json";
        ProgramRun r = runGame({"--headless", "--frames", "5", "--data-dir", (dir.path() / name).string(), "--assets",
                            assets.path().string(), "--dump", dump.string()}, dir.path());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err, "");
        EXPECT_EQ(r.out.find("成功\n"), std::string::npos);
        const auto scenes = nlohmann::json::parse(readFile(dump), nullptr, false);
        ASSERT_FALSE(scenes.is_discarded());
        EXPECT_EQ(component(scenes, "Canvas/MessageWindow/MessageWindowText", "Label")["text"],
                  MultiLanguages::ERROR_SERVER());
        EXPECT_EQ(component(scenes, "Canvas/MessageWindow", "OpacityGroup")["alpha"], 1.0);
        // The title screen, two seconds on, says it again and keeps its start button locked.
        ProgramRun title = runGame({"--headless", "--frames", "130", "--data-dir", (dir.path() / name).string(),
                                    "--assets", assets.path().string(), "--dump", dump.string()}, dir.path());
        EXPECT_EQ(title.exitCode, 0) << title.err;
        const auto menu = nlohmann::json::parse(readFile(dump), nullptr, false);
        ASSERT_FALSE(menu.is_discarded());
        EXPECT_EQ(component(menu, "Canvas/MenuPanel/MessageWindow/MessageWindowText", "Label")["text"],
                  MultiLanguages::ERROR_SERVER());
        EXPECT_EQ(component(menu, "Canvas/MenuPanel/MessageWindow", "OpacityGroup")["alpha"], 1.0);
        EXPECT_EQ(component(menu, "Canvas/MenuPanel/StartButton", "Button")["interactable"], false);
    }
}

TEST_F(GameBinaryTest, AKilledGameRestartsWithEveryCommittedWrite) {
    pid_t pid = test::startProgram({ZEDFENCE_BINARY, "--headless", "--frames", "4000000000000", "--data-dir",
                                    data().string(), "--assets", sourceAssets().string()},
                                   environmentWithout({}), dir.path());
    ASSERT_GT(pid, 0);
    // Wait (bounded) until the first setup has committed its writes, then kill the game.
    const fs::path store = data() / "preferences.db";
    bool written = false;
    for (int i = 0; i < 200 && !written; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        written = readFile(dir.path() / "stdout.txt").find("成功\n") != std::string::npos;
    }
    kill(pid, SIGKILL);
    EXPECT_EQ(test::waitForExit(pid), 128 + SIGKILL);
    ASSERT_TRUE(written);
    {
        Log::setConsoleEnabled(false);
        Preferences prefs(store);
        EXPECT_EQ(prefs.getInt("SessionNumber"), 1);
        EXPECT_EQ(prefs.getInt("PlayerMoney"), 500);
        EXPECT_EQ(prefs.getInt("NeedTutorial"), 1);
    }
    ProgramRun again = runGame({"--headless", "--frames", "2", "--data-dir", data().string(), "--assets",
                            sourceAssets().string()}, dir.path());
    EXPECT_EQ(again.exitCode, 0);
    Preferences prefs(store);
    EXPECT_EQ(prefs.getInt("SessionNumber"), 2);
}

TEST_F(GameBinaryTest, RefusesABadCommandLine) {
    for (auto args : std::vector<std::vector<std::string>>{{"--frames"}, {"--frames", "ten"}, {"--bogus"}, {"--seed", "-1"}}) {
        ProgramRun r = runGame(args, dir.path());
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
    ProgramRun missing = runGame({"--headless", "--frames", "1", "--scene", "NoSuchScene", "--data-dir", data().string()},
                             dir.path());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("NoSuchScene"), std::string::npos);
}

// Values that name nothing or reach outside the game's folders stop the game before it starts,
// with exit code 2 and a line that says what was wrong.
TEST_F(GameBinaryTest, RefusesEmptyAndOutsideValuesBeforePlaying) {
    const fs::path folder = dir.path() / "scripts";
    fs::create_directories(folder);
    const fs::path notANumber = dir.path() / "nan.txt";
    std::ofstream(notANumber) << "frame 0 hold forward\nframe 2 look nan 0\n";
    // Were an empty save folder taken as the default, the run must still not touch the real one.
    const char* previousDataHome = std::getenv("XDG_DATA_HOME");
    const std::string keptDataHome = previousDataHome ? previousDataHome : "";
    setenv("XDG_DATA_HOME", (dir.path() / "xdg").c_str(), 1);
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* fragment;
    } cases[] = {
        {"empty save folder", {"--data-dir", ""}, "--data-dir needs a value, not an empty one"},
        {"empty language", {"--language", ""}, "--language needs a value, not an empty one"},
        {"input script that is a folder", {"--input", folder.string()}, "is a folder"},
        {"scene above the asset folder", {"--scene", "../../outside"}, "refused"},
        {"scene by absolute path", {"--scene", (dir.path() / "Arena").string()}, "refused"},
        {"not a number in an input script", {"--input", notANumber.string()}, "line 2"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "5", "--assets", sourceAssets().string()};
        if (c.args[0] != "--data-dir") args.insert(args.end(), {"--data-dir", data().string()});
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun r = runGame(args, dir.path());
        EXPECT_EQ(r.exitCode, 2) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << c.what << ": " << r.err;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "xdg")) << "nothing was saved anywhere";
    if (previousDataHome) setenv("XDG_DATA_HOME", keptDataHome.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

// Headless, an input script's clicks press the interface as in a window of 1280x720: a click on
// the pause button (upper right) opens the pause menu and the game stops.
TEST_F(GameBinaryTest, AScriptedClickPressesTheInterfaceHeadless) {
    const fs::path script = dir.path() / "pause.txt";
    std::ofstream(script) << "frame 10 click 0.958 0.056\n";
    const fs::path dump = dir.path() / "dump.json";
    const ProgramRun r = runGame({"--headless", "--scene", "Arena", "--frames", "120", "--input", script.string(), "--dump",
                              dump.string(), "--data-dir", data().string(), "--assets", sourceAssets().string()},
                             dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto state = nlohmann::json::parse(readFile(dump), nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    bool menuFound = false;
    for (auto& scene : state["scenes"])
        for (auto& o : scene["objects"])
            if (o["path"] == "Canvas/GameMenu") {
                menuFound = true;
                EXPECT_EQ(o["active"], true) << "the pause menu opened";
            }
    EXPECT_TRUE(menuFound);
}

// The command line picks how the advert stand-in's videos end: a game-over window's revival
// button, pressed by the script, asks for the medic bag video; watched, the game goes on from the
// saved progress, closed early, the window stays and the alert says why.
struct AdvertRun {
    const char* answer;
    const char* ending;
    const char* alert;
    int playerDead;
};

struct AdvertAnswerTest : GameBinaryTest, ::testing::WithParamInterface<AdvertRun> {};

TEST_P(AdvertAnswerTest, TheCommandLineChoosesTheAnswer) {
    const AdvertRun& c = GetParam();
    TempDir assets;
    fs::copy(sourceAssets(), assets.path(), fs::copy_options::recursive);
    std::ofstream(assets.path() / "scenes" / "GameOver.json") << R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "ModalWindow", "components": [{"type": "Animator", "controller": "Panel"}], "children": [
          {"name": "Revive", "components": [{"type": "Button", "onClick": [
            {"target": "GUI", "method": "RestartGame", "argument": "false"}]}]}]}]},
      {"name": "GUI", "components": [{"type": "GUIManager", "modalWindow": "Canvas/ModalWindow"}]}]})";
    test::seedStore(data(), {{"PlayerDead", 1}, {"CurrentWave", 6}});
    const fs::path script = dir.path() / "revive.txt";
    std::ofstream(script) << "frame 10 click 0.5 0.5\n";
    const ProgramRun r = runGame({"--headless", "--scene", "GameOver", "--frames", "400", "--advert", c.answer, "--input",
                                  script.string(), "--data-dir", data().string(), "--assets", assets.path().string()},
                                 dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("rewarded video asked for: \"bloodpack\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("rewarded video \"bloodpack\" ") + c.ending), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("alert: ") + c.alert), std::string::npos) << r.out;
    Preferences store(data() / "preferences.db");
    EXPECT_EQ(store.getInt("PlayerDead"), c.playerDead);
    EXPECT_EQ(store.getInt("CurrentWave"), 6);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AdvertAnswerTest,
    ::testing::Values(AdvertRun{"watched", "watched to the end", "Congratulations on receiving the Blood Pack Award!", 0},
                      AdvertRun{"closed", "closed early",
                                "Only by watching the complete video can you receive the Blood Pack reward!", 1}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.answer); });

// The real binary in the game scene, past the tutorial, in the hall at its first countdown: the
// player sidesteps onto the medic bag beside the spawn point. The hint panel opens and the game
// stands still (the countdown with it) until the panel's OK button is pressed.
struct PickUpRun {
    const char* name;
    bool pressOk;
};

struct MedicBagPickUpTest : GameBinaryTest, ::testing::WithParamInterface<PickUpRun> {};

TEST_P(MedicBagPickUpTest, ShowsTheHintAndPausesUntilItIsClosed) {
    test::seedStore(data(), {{"NeedTutorial", 0}, {"CurrentWave", 0}, {"PlayerMoney", 500}});
    const fs::path script = dir.path() / "pick-up.txt";
    std::ofstream(script) << "frame 0 hold back\ntime 0.25 release back\ntime 0.3 hold right\ntime 2.25 release right\n"
                          << (GetParam().pressOk ? "frame 200 click 0.5 0.556\n" : "");
    const fs::path dump = dir.path() / "dump.json";
    const ProgramRun r = runGame({"--headless", "--scene", "GameScene", "--frames", "460", "--input", script.string(),
                              "--dump", dump.string(), "--data-dir", data().string(), "--assets",
                              sourceAssets().string()},
                             dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto state = nlohmann::json::parse(readFile(dump), nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    bool bagLeft = false, hintOpen = false;
    for (auto& scene : state["scenes"])
        for (auto& o : scene["objects"]) {
            if (o["path"] == "Level_1/Items/MedicBag_1_0") bagLeft = o["active"];
            if (o["path"] == "Canvas/BloodTigView") hintOpen = o["active"];
        }
    EXPECT_FALSE(bagLeft) << "collected once, then gone";
    EXPECT_EQ(hintOpen, !GetParam().pressOk);
    const float countdown = component(state, "GameplayManager", "GameplayManager")["currCountdownValue"];
    // Ten seconds from the start; the pick-up comes a little over 2 s in.
    if (GetParam().pressOk) EXPECT_LT(countdown, 6) << "time went on after OK";
    else EXPECT_GE(countdown, 7) << "the countdown stood still behind the hint";
    Preferences store(data() / "preferences.db");
    EXPECT_EQ(store.getInt("MedicBagCount"), 2) << "the starter bag and the one picked up";
}

INSTANTIATE_TEST_SUITE_P(Runs, MedicBagPickUpTest,
                         ::testing::Values(PickUpRun{"hint_left_open", false}, PickUpRun{"ok_pressed", true}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The real binary plays the Arena from an input script: out into the yard, a quarter turn toward
// the first spawn point, then a pistol shot every 0.4 s as the zombies come. With the fixed
// seed and frame time the run is the same every time: shots are fired, a zombie dies and pays,
// and the zombies hurt the player.
TEST_F(GameBinaryTest, AScriptedPlayerShootsAndKillsAZombieInTheArena) {
    const fs::path script = dir.path() / "fight.txt";
    {
        std::ofstream out(script);
        out << "frame 0 hold forward\ntime 4 release forward\ntime 4.1 look -90 0\n";
        for (int i = 0; i <= 80; ++i) out << "time " << 8 + i * 0.4 << " tap shoot\n";
    }
    const fs::path dump = dir.path() / "dump.json";
    const ProgramRun r = runGame({"--headless", "--scene", "Arena", "--frames", "1000", "--frame-time", "0.05", "--seed", "6",
                              "--input", script.string(), "--dump", dump.string(), "--data-dir", data().string(),
                              "--assets", sourceAssets().string()},
                             dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto state = nlohmann::json::parse(readFile(dump));
    const auto manager = component(state, "GameplayManager", "GameplayManager");
    ASSERT_FALSE(manager.is_null());
    EXPECT_GE(manager["killCount"].get<int>(), 1) << "a zombie was shot dead";
    EXPECT_GT(manager["playerMoney"].get<int>(), 500) << "and paid for";
    const auto pistol = component(state, "Player/MainCamera/Weapons/Pistol", "ArmControllerScript");
    ASSERT_FALSE(pistol.is_null());
    EXPECT_LT(pistol["currentAmmoInMag"].get<int>() + pistol["currentAmmoInPack"].get<int>(), 12) << "rounds were fired";
    const auto health = component(state, "Player", "DamageManager");
    ASSERT_FALSE(health.is_null()) << "the player is in the dump";
    EXPECT_LT(health["currentHP"].get<float>(), 100) << "the zombies fought back";
}

} // namespace
} // namespace zf
