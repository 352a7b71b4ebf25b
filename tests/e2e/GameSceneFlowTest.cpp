// The game scene played through the real binary from input scripts, as a player goes from the
// hall's first countdown and the wave won to the hub, its list shop and the level shop in front
// of the warehouse door; the medic bags; death, restart and revival; headless, and in a window
// under a virtual display. What the player did is read back from the scene dump and the store
// after each run, and a game killed right after a purchase keeps it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <tuple>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "balance/BalanceSettings.h"
#include "platform/core/Log.h"
#include "platform/services/Preferences.h"
#include "support/GameProcess.h"
#include "support/GameSceneFixture.h"
#include "support/SeededStore.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::ProgramRun;

fs::path gameAssets() {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS")) return env;
    return fs::path(ZEDFENCE_BINARY).parent_path() / "assets";
}

using test::seedStore;

/// The price of an area as the game scene's manager sets it.
int32_t areaPrice(int area) {
    const json scene = json::parse(test::readFile(gameAssets() / "scenes" / "GameScene.json"));
    for (const json& o : scene["objects"])
        for (const json& c : o.value("components", json::array()))
            if (c.value("type", "") == "GameplayManager") return c["levels"].at(static_cast<size_t>(area))["levelCost"];
    return -1;
}

/// A scene dump read back: objects by path.
struct Dump {
    explicit Dump(const fs::path& file) {
        const json state = json::parse(test::readFile(file), nullptr, false);
        if (state.is_discarded()) return;
        for (const json& scene : state["scenes"])
            for (const json& o : scene["objects"]) objects[o["path"].get<std::string>()] = o;
    }
    json component(const std::string& path, const std::string& type) const {
        const auto found = objects.find(path);
        if (found == objects.end()) return nullptr;
        for (const json& c : found->second["components"])
            if (c["type"] == type) return c;
        return nullptr;
    }
    bool active(const std::string& path) const {
        const auto found = objects.find(path);
        return found != objects.end() && found->second["activeInHierarchy"].get<bool>();
    }
    glm::vec3 position(const std::string& path) const {
        const json& p = objects.at(path)["position"];
        return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    }
    std::map<std::string, json> objects;
};

/// Checks that a screenshot is a 1280x720 picture with something in it, and keeps it next to
/// the suite (build/tests/NAME) for a look after the run.
void keepScreenshot(const fs::path& shot, const std::string& name) {
    std::error_code ignored;
    fs::copy_file(shot, name, fs::copy_options::overwrite_existing, ignored);
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << name << " is not a PNG";
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    std::map<int, size_t> colours;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i)
        ++colours[(pixels[3 * i] >> 4) << 8 | (pixels[3 * i + 1] >> 4) << 4 | (pixels[3 * i + 2] >> 4)];
    stbi_image_free(pixels);
    size_t regions = 0;
    for (auto& [colour, n] : colours) regions += n * 200 >= count;
    EXPECT_GE(regions, 4u) << name << " is nearly flat";
}

// Points of a 1280x720 screen (fractions of it) in the hub: the HUD's shop button, in the list
// shop the pistol's magazine (the owned list's second row) and the submachine gun (the for-sale
// list's second item), the shop's back button, the level list's button of area i (from 1) and the level shop
// window's yes button.
constexpr const char* kShopButton = "0.823 0.315";
constexpr const char* kPistolMagazine = "0.407 0.361";
constexpr const char* kSubmachineGun = "0.205 0.361";
constexpr const char* kShopBack = "0.927 0.093";
// The shop's tabbed panel: "+1 more" for the item shown, the step to the next item, its buy button.
constexpr const char* kPanelOneMore = "0.745 0.897";
constexpr const char* kPanelNext = "0.94 0.454";
constexpr const char* kPanelBuy = "0.745 0.768";
constexpr const char* kYes = "0.396 0.639";
std::string levelButton(int area) { return "0.177 " + std::to_string(0.352 + 0.102 * (area - 1)); }
// From the hub's spawn point: a few steps south, a quarter turn to face the warehouse door
// (east) and on into the level shop in front of it, whose window's yes button buys it.
const std::string kToTheWarehouseDoor = std::string("time 1.0 hold forward\n"
                                                    "time 1.55 release forward\n"
                                                    "time 1.6 look -90 0\n"
                                                    "time 1.8 hold forward\n"
                                                    "time 3.2 release forward\n"
                                                    "time 3.8 click ") + kYes + "\n";
constexpr double kFrameTime = 0.0166;
/// Runs of half a minute of game and more step a twentieth of a second a frame, so that a window
/// on a busy virtual display still gets through them in time (the same steps headless).
constexpr double kLongFrameTime = 0.05;
int framesOf(double seconds) { return static_cast<int>(seconds / kLongFrameTime); }

/// The hall's first wave fought from its countdown: a few steps toward the south doorways (the
/// zombies notice the player there), the aim a little down at their bodies, then from the
/// wave's start a pair of pistol shots every 0.6 s while the view sweeps 40 degrees either way,
/// reloading after every tenth shot. At 25 s of game time the view is back ahead and level;
/// then about turn and on north to the shop door's passage, which takes the player at about
/// 29 s into the hub (there 2 s later).
std::string firstWaveFoughtThenToTheHub() {
    std::ostringstream out;
    out << "frame 0 hold forward\ntime 2.4 release forward\ntime 2.5 look 0 -8\n";
    constexpr double kFightOver = 25.0;
    constexpr int kSweep[] = {0, 20, 40, 20, 0, -20, -40, -20};
    int heading = 0, shots = 0;
    double t = 12.0;
    for (size_t i = 0; t < kFightOver; ++i) {
        const int next = kSweep[i % std::size(kSweep)];
        out << "time " << t << " look " << next - heading << " 0\n";
        heading = next;
        out << "time " << t + 0.05 << " tap shoot\ntime " << t + 0.3 << " tap shoot\n";
        shots += 2;
        if (shots % 10 == 0) {
            out << "time " << t + 0.45 << " tap reload\n";
            t += 2.0;
        }
        t += 0.6;
    }
    out << "time " << kFightOver << " look " << -heading << " 8\n"
        << "time 25.5 look 180 0\ntime 26.0 hold forward\ntime 30.0 release forward\n";
    return out.str();
}
constexpr double kSecondsToTheHub = 33;

/// Runs the game scene from a script, headless or in a window under a virtual display.
class GameSceneRun {
public:
    explicit GameSceneRun(bool inAWindow) : windowed(inAWindow) {
        if (windowed) xvfbRun = test::findOnPath("xvfb-run");
    }
    bool canRun() const { return !windowed || !xvfbRun.empty(); }

    /// Plays the script; in a window, the last frame is written to shot.
    ProgramRun play(const std::string& script, int frames, std::vector<std::string> extra = {}) {
        const fs::path scriptFile = dir.path() / "script.txt";
        std::ofstream(scriptFile) << script;
        std::vector<std::string> args = {ZEDFENCE_BINARY, "--scene", "GameScene", "--frames", std::to_string(frames),
                                         "--frame-time", std::to_string(frameTime), "--seed", "6", "--input",
                                         scriptFile.string(), "--dump", dump.string(), "--data-dir", data.string(),
                                         "--assets", gameAssets().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        if (windowed) {
            args.insert(args.begin(), {xvfbRun, "-a", "-s", "-screen 0 1280x720x24"});
            args.insert(args.end(), {"--screenshot", shot.string()});
        } else {
            args.push_back("--headless");
        }
        return test::runProgram(args, test::environmentWithout({}), dir.path());
    }

    bool windowed;
    double frameTime = kFrameTime;
    std::string xvfbRun;
    test::TempDir dir;
    fs::path data = dir.path() / "data", dump = dir.path() / "dump.json", shot = dir.path() / "shot.png";
};

class GameSceneFlowTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!game.canRun()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb)";
    }
    GameSceneRun game{GetParam()};
};

TEST_P(GameSceneFlowTest, FromTheHallsFirstWaveWonThroughTheHubsShopsIntoTheBoughtWarehouse) {
    constexpr int32_t kMoney = 20000;
    seedStore(game.data, {{"NeedTutorial", 0}, {"PlayerMoney", kMoney}});
    // A store past the tutorial starts in the hall, at the first countdown.
    {
        const ProgramRun run = game.play("", 60);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        const Dump state(game.dump);
        const json manager = state.component("GameplayManager", "GameplayManager");
        ASSERT_FALSE(manager.is_null()) << "no dump";
        EXPECT_EQ(manager["currentLevel"], 1);
        EXPECT_FALSE(manager["isWave"].get<bool>());
        EXPECT_GT(manager["currCountdownValue"].get<float>(), 0) << "the first countdown runs";
        for (int i = 0; i < 5; ++i) EXPECT_EQ(state.active("Level_" + std::to_string(i)), i == 1) << "Level_" << i;
        const glm::vec3 player = state.position("Player"), spawn = state.position("Level_1/Player_Spawn_Level_1");
        EXPECT_LT(glm::distance(player, spawn), 0.5f);
        if (game.windowed) keepScreenshot(game.shot, "e2e-flow-hall.png");
    }

    // The first wave fought and won with the pistol; in the break, back through the shop door's
    // passage (a fade) into the hub.
    int32_t earned = 0;
    {
        game.frameTime = kLongFrameTime;
        const ProgramRun run = game.play(firstWaveFoughtThenToTheHub(), framesOf(kSecondsToTheHub));
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("advert moment: won wave"), std::string::npos) << "the wave was not won\n" << run.out;
        const Dump state(game.dump);
        const json manager = state.component("GameplayManager", "GameplayManager");
        ASSERT_FALSE(manager.is_null()) << "no dump";
        ASSERT_TRUE(test::loadRealBalance());
        int32_t waveZombies = 0;
        for (int32_t type = 0; type < 3; ++type) waveZombies += BalanceSettings::GetZombiesSettings(0, type);
        BalanceSettings::Reset();
        ASSERT_GT(waveZombies, 0);
        EXPECT_EQ(manager["killCount"], waveZombies) << "every zombie of the wave shot dead";
        EXPECT_EQ(manager["currentWave"], 1);
        EXPECT_FALSE(state.component("Player", "DamageManager")["isDead"].get<bool>());
        EXPECT_EQ(manager["currentLevel"], 0) << "the shop door's passage took the player into the hub";
        for (int i = 0; i < 5; ++i) EXPECT_EQ(state.active("Level_" + std::to_string(i)), i == 0) << "Level_" << i;
        EXPECT_LT(glm::distance(state.position("Player"), state.position("Level_0/Player_Spawn_Level_0")), 0.5f);
        Preferences prefs(game.data / "preferences.db");
        EXPECT_EQ(prefs.getInt("CurrentWave"), 1);
        EXPECT_EQ(prefs.getInt("KillCount"), waveZombies);
        // Each kill pays its money and adds as much to the score, which started at 0.
        earned = prefs.getInt("PlayerScore");
        EXPECT_GT(earned, 0);
        EXPECT_EQ(prefs.getInt("PlayerMoney"), kMoney + earned);
    }

    // On from the hub (where a game that has fought a wave starts): the list shop sells a
    // magazine and the submachine gun, the tabbed panel another pistol magazine and the next
    // pistol (selected in its slot), the level list's warehouse button asks about the locked
    // warehouse and yes buys it; pressed again it fades the player into it.
    std::ostringstream script;
    script << "time 4.0 click " << kShopButton << "\ntime 4.8 click " << kPistolMagazine << "\ntime 5.5 click "
           << kSubmachineGun << "\ntime 5.9 click " << kPanelOneMore << "\ntime 6.3 click " << kPanelNext
           << "\ntime 6.7 click " << kPanelBuy << "\ntime 7.2 click " << kShopBack << "\ntime 8.5 click "
           << levelButton(2) << "\ntime 9.3 click " << kYes << "\ntime 11.5 click " << levelButton(2) << "\n";
    const int32_t packBefore = Preferences(game.data / "preferences.db").getInt("CurrentAmmoInPack1");
    const ProgramRun run = game.play(script.str(), framesOf(15.1));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("game scene:"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("level shop: area 2 is open and saved"), std::string::npos) << run.out;

    const Dump state(game.dump);
    const json manager = state.component("GameplayManager", "GameplayManager");
    ASSERT_FALSE(manager.is_null()) << "no dump";
    EXPECT_EQ(manager["currentLevel"], 2) << "the player went on into the warehouse";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(state.active("Level_" + std::to_string(i)), i == 2) << "Level_" << i;
    EXPECT_LT(glm::distance(state.position("Player"), state.position("Level_2/Player_Spawn_Level_2")), 0.5f);
    EXPECT_FALSE(manager["isWave"].get<bool>());
    EXPECT_GT(manager["currCountdownValue"].get<float>(), 0) << "a countdown runs in the warehouse";
    EXPECT_EQ(state.component("Canvas/BlackScreen", "OpacityGroup")["alpha"], 0.0) << "the fade is over";
    EXPECT_FALSE(state.component("Level_0/HubDoor_2/Cost_Level_2", "MeshRenderer")["enabled"].get<bool>())
        << "the warehouse's price sign is hidden";
    EXPECT_TRUE(state.component("Level_0/HubDoor_3/Cost_Level_3", "MeshRenderer")["enabled"].get<bool>())
        << "the offices' price sign stays";
    // The door leaf swings off the wall: its middle leaves the doorway's plane.
    const glm::vec3 root = state.position("Level_0/HubDoor_2"), passage = state.position("Level_0/HubDoor_2/Passage_Level_2");
    const glm::vec3 leaf = state.position("Level_0/HubDoor_2/Door_Level_2/Leaf");
    const glm::vec2 through = glm::normalize(glm::vec2(passage.x - root.x, passage.z - root.z));
    EXPECT_GT(std::abs(glm::dot(glm::vec2(leaf.x - root.x, leaf.z - root.z), through)), 0.5f) << "the warehouse door is open";

    ASSERT_TRUE(test::loadRealBalance());
    const int32_t magazine = BalanceSettings::GetItemsSettings(1, 1), gun = BalanceSettings::GetItemsSettings(9, 0);
    const int32_t pistol = BalanceSettings::GetItemsSettings(2, 0);
    BalanceSettings::Reset();
    const int32_t warehouse = areaPrice(2);
    ASSERT_GT(magazine, 0);
    ASSERT_GT(gun, 0);
    ASSERT_GT(pistol, 0);
    ASSERT_GT(warehouse, 0);
    const int32_t paid = 2 * magazine + gun + pistol + warehouse;
    EXPECT_EQ(manager["playerMoney"], kMoney + earned - paid);
    Preferences prefs(game.data / "preferences.db");
    EXPECT_EQ(prefs.getInt("OpenLevel2"), 1) << run.out;
    EXPECT_EQ(prefs.getInt("OpenLevel3"), 0);
    EXPECT_EQ(prefs.getInt("CurrentLevel"), 2);
    EXPECT_EQ(prefs.getInt("CurrentWave"), 1) << "the warehouse's wave is the next one";
    EXPECT_EQ(prefs.getInt("WeaponID9"), 1) << "the list's weapon";
    EXPECT_EQ(prefs.getInt("WeaponID2"), 1) << "the panel's weapon";
    EXPECT_EQ(prefs.getInt("useID1"), 2) << "selected in its slot";
    EXPECT_EQ(prefs.getInt("CurrentAmmoInPack1"), packBefore + 24) << "a magazine of the pistol from each shop form";
    EXPECT_EQ(prefs.getInt("PlayerMoney"), kMoney + earned - paid) << "each paid once";
    if (game.windowed) keepScreenshot(game.shot, "e2e-flow-warehouse.png");
}

INSTANTIATE_TEST_SUITE_P(Modes, GameSceneFlowTest, ::testing::Bool(),
                         [](const auto& caseInfo) { return caseInfo.param ? "Windowed" : "Headless"; });

/// Reads what a game left in its store.
int32_t stored(const GameSceneRun& game, const std::string& key) {
    Log::setConsoleEnabled(false);
    return Preferences(game.data / "preferences.db").getInt(key);
}

/// The hall's medic bags: walking onto one before the first wave shows its hint and pauses the
/// game (the countdown stands still under it); after the fight the sixth quick-use slot heals
/// the hurt player with the one bag held, and pressed again with none left opens the offer.
using MedicBagRunTest = GameSceneFlowTest;

TEST_P(MedicBagRunTest, APickUpShowsTheHintAndPauses) {
    // From the spawn point a quarter turn and a bit (to the left) and on to the bag by the
    // reception desk. Game time stands still once it is taken, so nothing else is timed.
    const std::string script = "time 0.3 look 97 0\ntime 0.5 hold forward\ntime 2.6 release forward\n";
    float countdown = -1;
    for (const int frames : {200, 400}) {
        seedStore(game.data, {{"NeedTutorial", 0}, {"MedicBagCount", 1}});
        const ProgramRun run = game.play(script, frames);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        const Dump state(game.dump);
        EXPECT_FALSE(state.active("Level_1/Items/MedicBag_1_0")) << "the bag was not taken in " << frames << " frames";
        EXPECT_TRUE(state.active("Canvas/BloodTigView")) << "the hint";
        EXPECT_EQ(stored(game, "MedicBagCount"), 2);
        const json manager = state.component("GameplayManager", "GameplayManager");
        ASSERT_FALSE(manager.is_null()) << "no dump";
        EXPECT_FALSE(manager["isWave"].get<bool>());
        if (countdown < 0) {
            countdown = manager["currCountdownValue"];
            EXPECT_GT(countdown, 0);
        } else {
            EXPECT_EQ(manager["currCountdownValue"], countdown) << "the countdown went on under the hint";
        }
        std::filesystem::remove_all(game.data);
    }
}

TEST_P(MedicBagRunTest, TheSlotHealsTheHurtPlayerAndWithNoBagLeftOpensTheOffer) {
    const std::string fight = firstWaveFoughtThenToTheHub().substr(0, firstWaveFoughtThenToTheHub().find("time 25.5"));
    // Hurt in the fight: a run that stops before the slot is pressed.
    seedStore(game.data, {{"NeedTutorial", 0}, {"MedicBagCount", 1}});
    game.frameTime = kLongFrameTime;
    ProgramRun run = game.play(fight, framesOf(25.4));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const float hurt = Dump(game.dump).component("Player", "DamageManager")["currentHP"];
    const float whole = Dump(game.dump).component("Player", "DamageManager")["maxHP"];
    ASSERT_LT(hurt, whole) << "the zombies never hit the player";
    ASSERT_GT(hurt, 0);
    std::filesystem::remove_all(game.data);

    seedStore(game.data, {{"NeedTutorial", 0}, {"MedicBagCount", 1}});
    run = game.play(fight + "time 25.5 tap slot6\ntime 26.0 tap slot6\n", framesOf(26.9));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const Dump state(game.dump);
    EXPECT_FLOAT_EQ(state.component("Player", "DamageManager")["currentHP"].get<float>(), whole) << "not healed";
    EXPECT_EQ(stored(game, "MedicBagCount"), 0) << "the bag was not used";
    EXPECT_TRUE(state.active("Canvas/BloodView")) << "no offer of more bags";
}

INSTANTIATE_TEST_SUITE_P(Modes, MedicBagRunTest, ::testing::Bool(),
                         [](const auto& caseInfo) { return caseInfo.param ? "Windowed" : "Headless"; });

/// The game-over window after the player dies in the hall (a store at wave 3, with money, a
/// bought weapon and the warehouse): restart starts again from a fresh game; a revival whose
/// video is watched to the end goes on from the saved progress.
struct AfterDeath {
    const char* name;
    const char* button;  ///< where the window's button is
    bool keepsProgress;
};

class GameOverRunTest : public ::testing::TestWithParam<std::tuple<bool, AfterDeath>> {
protected:
    void SetUp() override {
        if (!game.canRun()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb)";
    }
    GameSceneRun game{std::get<0>(GetParam())};
};

TEST_P(GameOverRunTest, TheWindowsButtonRestartsOrRevives) {
    const AfterDeath c = std::get<1>(GetParam());
    constexpr int32_t kMoney = 5000;
    seedStore(game.data, {{"NeedTutorial", 0}, {"CurrentWave", 3}, {"PlayerMoney", kMoney}, {"WeaponID9", 1}, {"OpenLevel2", 1}});
    // From the hub into the hall by the level list, a few steps in, and the wave's zombies come
    // for the player, who does not fight (dead by about 34 s); the window's button at 40 s (the
    // revival's video lasts 5 s more).
    const std::string script = "frame 30 click " + levelButton(1) +
                               "\ntime 4.0 hold forward\ntime 6.4 release forward\ntime 40 click " + c.button + "\n";
    game.frameTime = kLongFrameTime;
    const ProgramRun run = game.play(script, framesOf(50), {"--advert", "watched"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("advert moment: lost game"), std::string::npos) << "the player did not die\n" << run.out;
    const Dump state(game.dump);
    const json manager = state.component("GameplayManager", "GameplayManager");
    ASSERT_FALSE(manager.is_null()) << "no dump";
    EXPECT_FALSE(state.component("Player", "DamageManager")["isDead"].get<bool>()) << "the game scene did not start again";
    EXPECT_FALSE(state.active("Canvas/ModalWindow"));
    EXPECT_EQ(stored(game, "PlayerDead"), 0);
    if (c.keepsProgress) {
        EXPECT_NE(run.out.find("rewarded video \"bloodpack\" watched to the end"), std::string::npos) << run.out;
        EXPECT_EQ(manager["currentWave"], 3);
        EXPECT_EQ(stored(game, "CurrentWave"), 3);
        EXPECT_EQ(stored(game, "PlayerMoney"), kMoney);
        EXPECT_EQ(stored(game, "WeaponID9"), 1);
        EXPECT_EQ(stored(game, "OpenLevel2"), 1);
        EXPECT_EQ(manager["currentLevel"], 0) << "a game with waves behind it starts in the hub";
    } else {
        EXPECT_EQ(run.out.find("rewarded video asked for"), std::string::npos) << "a restart needs no video";
        EXPECT_LT(manager["currentWave"].get<int>(), 3);
        EXPECT_LT(stored(game, "PlayerMoney"), kMoney);
        EXPECT_EQ(stored(game, "WeaponID9"), 0);
        EXPECT_EQ(stored(game, "OpenLevel2"), 0);
    }
}

// The game-over window's buttons: restart on the left, revival on the right.
INSTANTIATE_TEST_SUITE_P(Buttons, GameOverRunTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(AfterDeath{"Restart", "0.385 0.639", false},
                                                              AfterDeath{"WatchedRevival", "0.615 0.639", true})),
                         [](const auto& caseInfo) {
                             return std::string(std::get<1>(caseInfo.param).name) +
                                    (std::get<0>(caseInfo.param) ? "Windowed" : "Headless");
                         });

/// Short of money, the level list's yes asks for the unlock video, whose answer the command
/// line picks: watched opens the offices without paying, closed early opens nothing; the alert
/// says which.
struct AdvertUnlock {
    const char* answer;
    int32_t opened;
    const char* alert;
};

class AdvertUnlockTest : public ::testing::TestWithParam<AdvertUnlock> {};

TEST_P(AdvertUnlockTest, TheVideosAnswerDecidesWhetherTheOfficesOpen) {
    const AdvertUnlock c = GetParam();
    GameSceneRun game(false);
    constexpr int32_t kMoney = 100;
    ASSERT_LT(kMoney, areaPrice(3));
    seedStore(game.data, {{"NeedTutorial", 0}, {"CurrentWave", 1}, {"PlayerMoney", kMoney}});
    const ProgramRun run = game.play("frame 30 click " + levelButton(3) + "\nframe 80 click " + kYes + "\n", 600,
                                     {"--advert", c.answer});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("rewarded video asked for: \"unlocklevel\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(std::string("alert: ") + c.alert), std::string::npos) << run.out;
    Preferences prefs(game.data / "preferences.db");
    EXPECT_EQ(prefs.getInt("OpenLevel3"), c.opened);
    EXPECT_EQ(prefs.getInt("PlayerMoney"), kMoney) << "nothing paid";
    const Dump state(game.dump);
    EXPECT_EQ(state.component("Level_0/HubDoor_3/Cost_Level_3", "MeshRenderer")["enabled"].get<bool>(), c.opened == 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, AdvertUnlockTest,
                         ::testing::Values(AdvertUnlock{"watched", 1, "Congratulations on successfully unlocking the level!"},
                                           AdvertUnlock{"closed", 0, "Watch the complete video to unlock levels!"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.answer); });

/// Each area at 1280x720 in a window, reached from the hub by its level list button (all bought
/// in the store); the hub itself without a click. The pictures are kept as e2e-area-N.png.
class AreaScreenshotTest : public ::testing::TestWithParam<int> {};

TEST_P(AreaScreenshotTest, TheAreaIsReachedAndPictured) {
    const int area = GetParam();
    GameSceneRun game(true);
    if (!game.canRun()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb)";
    seedStore(game.data, {{"NeedTutorial", 0}, {"CurrentWave", 1}, {"OpenLevel2", 1}, {"OpenLevel3", 1}, {"OpenLevel4", 1}});
    const ProgramRun run = game.play(area == 0 ? "" : "frame 30 click " + levelButton(area) + "\n", 300);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const Dump state(game.dump);
    const json manager = state.component("GameplayManager", "GameplayManager");
    ASSERT_FALSE(manager.is_null()) << "no dump";
    EXPECT_EQ(manager["currentLevel"], area);
    EXPECT_TRUE(state.active("Level_" + std::to_string(area)));
    EXPECT_EQ(state.component("Canvas/BlackScreen", "OpacityGroup")["alpha"], 0.0) << "the fade is over";
    keepScreenshot(game.shot, "e2e-area-" + std::to_string(area) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Areas, AreaScreenshotTest, ::testing::Values(0, 1, 2, 3, 4),
                         [](const auto& caseInfo) { return caseInfo.param == 0 ? std::string("Hub") : "Area" + std::to_string(caseInfo.param); });

// The game is killed the moment it says the warehouse is bought: the store has the purchase
// and its payment when the game comes back.
TEST(GameSceneKillTest, AGameKilledRightAfterBuyingAnAreaKeepsIt) {
    test::TempDir dir;
    const fs::path data = dir.path() / "data";
    constexpr int32_t kMoney = 6000;
    seedStore(data, {{"NeedTutorial", 0}, {"CurrentWave", 1}, {"PlayerMoney", kMoney}});
    const fs::path script = dir.path() / "buy.txt";
    std::ofstream(script) << kToTheWarehouseDoor;
    const pid_t pid = test::startProgram({ZEDFENCE_BINARY, "--headless", "--scene", "GameScene", "--frames",
                                          "4000000000", "--frame-time", std::to_string(kFrameTime), "--input",
                                          script.string(), "--data-dir", data.string(), "--assets",
                                          gameAssets().string()},
                                         test::environmentWithout({}), dir.path());
    ASSERT_GT(pid, 0);
    // Bounded wait for the purchase's line (the game runs faster than real time headless).
    bool bought = false;
    for (int i = 0; i < 1500 && !bought; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bought = test::readFile(dir.path() / "stdout.txt").find("level shop: area 2 is open and saved") != std::string::npos;
    }
    kill(pid, SIGKILL);
    EXPECT_EQ(test::waitForExit(pid), 128 + SIGKILL);
    ASSERT_TRUE(bought) << test::readFile(dir.path() / "stdout.txt");
    Log::setConsoleEnabled(false);
    Preferences prefs(data / "preferences.db");
    EXPECT_EQ(prefs.getInt("OpenLevel2"), 1);
    EXPECT_EQ(prefs.getInt("PlayerMoney"), kMoney - areaPrice(2));
}

// A fresh game's tutorial played by an input script, as a new player walks it: the welcome; the
// walk to a door (the west doorway's barricade, out of the tutorial zombies' way); a plank nailed
// there; the tutorial zombies shot as they come in, the last two as they follow the player to
// the south-east doorway; the walk through the hall's shop door into the hub; the shop's tabbed panel buys the
// next pistol; the level list's hall button ends the tutorial in the hall at wave 1's countdown.
// At 20 frames a second (the run is repeatable, headless and in a window alike).
std::string tutorialScript() {
    std::ostringstream s;
    s << "time 6.5 look 43.15 0\ntime 6.6 hold forward\ntime 9.4 release forward\n" // to the west doorway
      << "time 10.0 hold nail\ntime 12.0 release nail\n"                           // a plank over it
      << "time 12.5 look -70 -12\n";                                                // the way the zombies come
    for (int i = 0; i < 20; ++i) s << "time " << 27 + 0.35 * i << " tap shoot\n";
    s << "time 34.0 look -41.55 12\ntime 34.1 hold forward\ntime 37.5 release forward\n" // to the south-east doorway
      << "time 38.0 look 76.9 -8\ntime 38.2 tap reload\n"                                // toward the crawler's yard
      << "time 39.0 look 76.5 0\n"; // the walker and the crawler follow along the south wall from the west
    constexpr int kSway[] = {10, 0, -10, 0};
    int sway = 0;
    for (int i = 0; i < 8; ++i) {
        const double t = 41.6 + 0.35 * i;
        s << "time " << t << " look " << kSway[i % 4] - sway << " 0\ntime " << t + 0.05 << " tap shoot\n";
        sway = kSway[i % 4];
    }
    s << "time 44.6 look " << 54.8 - sway << " -25\n"; // the crawler, low at the player's back
    for (int i = 0; i < 4; ++i) s << "time " << 44.9 + 0.4 * i << " tap shoot\n";
    s << "time 46.8 look -131.3 25\n"
      << "time 47.0 look 154.4 8\ntime 47.1 hold forward\ntime 53.0 release forward\n" // through the shop door
      << "time 56.0 click " << kShopButton << "\ntime 56.8 click " << kPanelNext << "\ntime 57.4 click " << kPanelBuy
      << "\ntime 58.2 click " << kShopBack << "\ntime 59.5 click " << levelButton(1) << "\n";
    return s.str();
}
constexpr double kTutorialFrameTime = 0.05;

/// Where the scripted tutorial stands after a number of frames.
struct TutorialPoint {
    const char* name;
    int frames;
    int stage;       ///< tutorialStage
    bool tutorial;   ///< isTutorial
    int area;        ///< currentLevel
    const char* tutorialText; ///< the tutorial label's text once its flying text has landed (nullptr: not checked)
};

class TutorialFlowTest : public ::testing::TestWithParam<std::tuple<bool, TutorialPoint>> {
protected:
    void SetUp() override {
        if (!game.canRun()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb)";
        game.frameTime = kTutorialFrameTime;
    }
    GameSceneRun game{std::get<0>(GetParam())};
};

TEST_P(TutorialFlowTest, AFreshGameIsLedThroughTheStage) {
    const TutorialPoint& c = std::get<1>(GetParam());
    const ProgramRun run = game.play(tutorialScript(), c.frames);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("tutorial:"), std::string::npos) << run.err;
    const Dump state(game.dump);
    const json manager = state.component("GameplayManager", "GameplayManager");
    ASSERT_FALSE(manager.is_null()) << "no dump";
    EXPECT_EQ(manager["tutorialStage"], c.stage);
    EXPECT_EQ(manager["isTutorial"].get<bool>(), c.tutorial);
    EXPECT_EQ(manager["currentLevel"], c.area);
    if (c.tutorialText) {
        EXPECT_EQ(state.component("Canvas/TutorialMessage", "Label")["text"], c.tutorialText);
    }
    Preferences prefs(game.data / "preferences.db");
    if (c.tutorial) {
        EXPECT_EQ(manager["currentWave"], 0);
        EXPECT_EQ(prefs.getInt("NeedTutorial"), c.stage < 7 ? 1 : 0) << "the purchase of stage 6 stores it";
    } else {
        // Handed over to the wave cycle: wave 1 stored, its first countdown of half the break running.
        EXPECT_EQ(manager["currentWave"], 1);
        EXPECT_EQ(prefs.getInt("CurrentWave"), 1);
        EXPECT_EQ(prefs.getInt("NeedTutorial"), 0);
        EXPECT_TRUE(manager["isGame"].get<bool>());
        EXPECT_FALSE(manager["isWave"].get<bool>());
        EXPECT_GT(manager["currCountdownValue"].get<float>(), 0);
        EXPECT_LE(manager["currCountdownValue"].get<float>(), 10);
        EXPECT_EQ(manager["killCount"], 3) << "the three tutorial zombies";
        EXPECT_EQ(prefs.getInt("WeaponID2"), 1) << "the weapon bought in the shop stage";
        EXPECT_FALSE(state.component("Canvas/TutorialMessage", "Label")["enabled"].get<bool>());
    }
    if (c.stage >= 5) {
        EXPECT_EQ(manager["zombiesCount"], json::array({0, 0, 0}));
    }
    if (c.stage == 6) {
        EXPECT_EQ(state.component("Canvas/NewMainView/ArrowShop", "OpacityGroup")["alpha"], 1.0);
    }
    if (c.stage == 7 && c.tutorial) {
        EXPECT_EQ(state.component("Canvas/NewMainView/ArrowShop", "OpacityGroup")["alpha"], 0.0);
        EXPECT_EQ(state.component("Canvas/NewMainView/ArrowContent", "OpacityGroup")["alpha"], 1.0);
    }
    if (game.windowed) keepScreenshot(game.shot, std::string("e2e-tutorial-") + c.name + ".png");
}

INSTANTIATE_TEST_SUITE_P(
    Stages, TutorialFlowTest,
    ::testing::Combine(::testing::Bool(),
                       ::testing::Values(TutorialPoint{"1-welcome", 30, 1, true, 1, nullptr},
                                         TutorialPoint{"2-to-the-door", 150, 2, true, 1, "Come to the door."},
                                         TutorialPoint{"3-nail-a-plank", 195, 3, true, 1, nullptr},
                                         TutorialPoint{"4-tutorial-zombies", 500, 4, true, 1,
                                                       "Zombies are coming! Kill them, protect yourself!"},
                                         TutorialPoint{"5-to-the-shop", 1000, 5, true, 1, ""},
                                         TutorialPoint{"6-buy-a-weapon", 1130, 6, true, 0, ""},
                                         TutorialPoint{"7-choose-an-area", 1180, 7, true, 0, nullptr},
                                         TutorialPoint{"end-wave-1-countdown", 1262, 7, false, 1, nullptr})),
    [](const auto& caseInfo) {
        std::string name = std::string(std::get<0>(caseInfo.param) ? "Windowed_" : "Headless_") + std::get<1>(caseInfo.param).name;
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name;
    });

// A game closed before the shop stage plays the tutorial again from its welcome, with what it
// had: wave 0 and the money of the zombies killed.
TEST(TutorialReplayTest, AGameClosedBeforeTheShopStageReplaysTheTutorial) {
    GameSceneRun game(false);
    game.frameTime = kTutorialFrameTime;
    const ProgramRun first = game.play(tutorialScript(), 960);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const json before = Dump(game.dump).component("GameplayManager", "GameplayManager");
    ASSERT_EQ(before["tutorialStage"], 5) << "closed on the way to the shop";
    const int32_t money = before["playerMoney"];
    EXPECT_GT(money, 500) << "the kills paid";

    const ProgramRun again = game.play("", 40);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const Dump state(game.dump);
    const json manager = state.component("GameplayManager", "GameplayManager");
    EXPECT_TRUE(manager["isTutorial"].get<bool>());
    EXPECT_EQ(manager["tutorialStage"], 1);
    EXPECT_EQ(manager["currentLevel"], 1);
    EXPECT_EQ(manager["currentWave"], 0);
    EXPECT_EQ(manager["playerMoney"], money);
    EXPECT_EQ(state.component("Canvas/Message", "Label")["text"], "Welcome to the game!");
    EXPECT_EQ(Preferences(game.data / "preferences.db").getInt("NeedTutorial"), 1);
}

} // namespace
} // namespace zf
