// The game scene played through the real binary from input scripts, as a player goes from the
// hall's first countdown and wave to the hub, its list shop and the level shop in front of the
// warehouse door; headless, and in a window under a virtual display. What the player bought is
// read back from the store after each run, and a game killed right after a purchase keeps it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "balance/BalanceSettings.h"
#include "platform/core/Log.h"
#include "platform/services/Preferences.h"
#include "support/GameProcess.h"
#include "support/GameSceneFixture.h"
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

/// A store as the game keeps it, with the keys given written.
void seedStore(const fs::path& data, const std::map<std::string, int32_t>& keys) {
    fs::create_directories(data);
    Log::setConsoleEnabled(false);
    Preferences prefs(data / "preferences.db");
    for (const auto& [key, value] : keys) prefs.setInt(key, value);
}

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

// Clicks on a 1280x720 screen (fractions of it) and walks in the hub: the shop button, the
// pistol's magazine (the owned list's second row), the submachine gun (the for-sale list's
// second item), the back button; then a few steps south, a quarter turn to face the warehouse
// door (east) and on into the level shop in front of it, whose window's yes button buys it.
constexpr const char* kHubShopping = "frame 30 click 0.823 0.315\n"
                                     "frame 80 click 0.407 0.361\n"
                                     "frame 120 click 0.205 0.361\n"
                                     "frame 160 click 0.927 0.093\n";
constexpr const char* kToTheWarehouseDoor = "time 4.0 hold forward\n"
                                            "time 4.55 release forward\n"
                                            "time 4.6 look -90 0\n"
                                            "time 4.8 hold forward\n"
                                            "time 6.2 release forward\n"
                                            "time 6.8 click 0.396 0.639\n";
constexpr double kHubFrameTime = 0.0166;

class GameSceneFlowTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        windowed = GetParam();
        if (windowed) {
            xvfbRun = test::findOnPath("xvfb-run");
            if (xvfbRun.empty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb)";
        }
    }

    /// Plays the game scene from a script; in a window, the last frame is written to shot.
    ProgramRun play(const std::string& script, int frames, double frameTime, const fs::path& dump,
                    const fs::path& shot) {
        const fs::path scriptFile = dir.path() / "script.txt";
        std::ofstream(scriptFile) << script;
        std::vector<std::string> args = {ZEDFENCE_BINARY, "--scene", "GameScene", "--frames", std::to_string(frames),
                                         "--frame-time", std::to_string(frameTime), "--seed", "6", "--input",
                                         scriptFile.string(), "--dump", dump.string(), "--data-dir", data.string(),
                                         "--assets", gameAssets().string()};
        if (windowed) {
            args.insert(args.begin(), {xvfbRun, "-a", "-s", "-screen 0 1280x720x24"});
            args.insert(args.end(), {"--screenshot", shot.string()});
        } else {
            args.push_back("--headless");
        }
        return test::runProgram(args, test::environmentWithout({}), dir.path());
    }

    bool windowed = false;
    std::string xvfbRun;
    test::TempDir dir;
    fs::path data = dir.path() / "data";
};

TEST_P(GameSceneFlowTest, FromTheHallsFirstWaveToTheHubsShopAndTheWarehouseBought) {
    const std::string mode = windowed ? "windowed" : "headless";
    // The hall: a store past the tutorial starts there at the first countdown; twenty seconds
    // in, the countdown is over and the wave's zombies are out, in the hall alone.
    seedStore(data, {{"NeedTutorial", 0}});
    {
        const fs::path dump = dir.path() / "hall.json", shot = dir.path() / "hall.png";
        const ProgramRun run = play("frame 0 hold forward\ntime 1 release forward\n", 400, 0.05, dump, shot);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.err.find("game scene:"), std::string::npos) << run.err;
        const Dump state(dump);
        const json manager = state.component("GameplayManager", "GameplayManager");
        ASSERT_FALSE(manager.is_null()) << "no dump";
        EXPECT_EQ(manager["currentLevel"], 1);
        EXPECT_EQ(manager["currentWave"], 0);
        EXPECT_TRUE(manager["isWave"].get<bool>()) << "the first countdown has run out";
        for (int i = 0; i < 5; ++i) EXPECT_EQ(state.active("Level_" + std::to_string(i)), i == 1) << "Level_" << i;
        int zombies = 0;
        for (const auto& [path, o] : state.objects)
            for (const json& c : o["components"])
                if (c["type"] == "DamageManager" && !c["isPlayer"].get<bool>() && o["activeInHierarchy"].get<bool>()) {
                    ++zombies;
                    EXPECT_EQ(path.rfind("Level_1/", 0), 0u) << path << " is out of the hall";
                }
        EXPECT_GT(zombies, 0) << "the wave's zombies came out";
        const glm::vec3 player = state.position("Player"), spawn = state.position("Level_1/Player_Spawn_Level_1");
        EXPECT_NEAR(player.y, spawn.y, 0.3f) << "the player stands on the hall's floor";
        EXPECT_LT(player.z, spawn.z) << "and walked into the hall";
        if (windowed) keepScreenshot(shot, "e2e-flow-hall.png");
    }

    // The hub, once a wave is behind the player: the list shop sells a magazine and the
    // submachine gun, and the level shop in front of the warehouse door sells the warehouse.
    constexpr int32_t kMoney = 20000;
    seedStore(data, {{"CurrentWave", 1}, {"PlayerMoney", kMoney}});
    const int32_t packBefore = [&] {
        Preferences prefs(data / "preferences.db");
        return prefs.getInt("CurrentAmmoInPack1");
    }();
    const fs::path dump = dir.path() / "hub.json", shot = dir.path() / "hub.png";
    const ProgramRun run =
        play(std::string(kHubShopping) + kToTheWarehouseDoor, 700, kHubFrameTime, dump, shot);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("level shop: area 2 is open and saved"), std::string::npos) << run.out;

    const Dump state(dump);
    const json manager = state.component("GameplayManager", "GameplayManager");
    ASSERT_FALSE(manager.is_null()) << "no dump";
    EXPECT_EQ(manager["currentLevel"], 0) << "the game started in the hub";
    EXPECT_TRUE(state.active("Canvas/NewMainView")) << "the hub's interface";
    EXPECT_FALSE(state.active("Canvas/NewMainView/ShopView")) << "the shop was closed";
    EXPECT_FALSE(state.active("Canvas/LevelShopWindow")) << "the level shop's window closed with the purchase";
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
    BalanceSettings::Reset();
    const int32_t warehouse = areaPrice(2);
    ASSERT_GT(magazine, 0);
    ASSERT_GT(gun, 0);
    ASSERT_GT(warehouse, 0);
    EXPECT_EQ(manager["playerMoney"], kMoney - magazine - gun - warehouse);
    Preferences prefs(data / "preferences.db");
    EXPECT_EQ(prefs.getInt("OpenLevel2"), 1) << run.out;
    EXPECT_EQ(prefs.getInt("OpenLevel3"), 0);
    EXPECT_EQ(prefs.getInt("WeaponID9"), 1);
    EXPECT_EQ(prefs.getInt("CurrentAmmoInPack1"), packBefore + 12) << "one magazine of the pistol";
    EXPECT_EQ(prefs.getInt("PlayerMoney"), kMoney - magazine - gun - warehouse) << "each paid once";
    if (windowed) keepScreenshot(shot, "e2e-flow-hub.png");
}

INSTANTIATE_TEST_SUITE_P(Modes, GameSceneFlowTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Windowed" : "Headless"; });

// The game is killed the moment it says the warehouse is bought: the store has the purchase
// and its payment when the game comes back.
TEST(GameSceneKillTest, AGameKilledRightAfterBuyingAnAreaKeepsIt) {
    test::TempDir dir;
    const fs::path data = dir.path() / "data";
    constexpr int32_t kMoney = 6000;
    seedStore(data, {{"NeedTutorial", 0}, {"CurrentWave", 1}, {"PlayerMoney", kMoney}});
    const fs::path script = dir.path() / "buy.txt";
    // The hub walk without the shop: the same times, the shop's clicks left out.
    std::ofstream(script) << kToTheWarehouseDoor;
    const pid_t pid = test::startProgram({ZEDFENCE_BINARY, "--headless", "--scene", "GameScene", "--frames",
                                          "4000000000", "--frame-time", std::to_string(kHubFrameTime), "--input",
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

} // namespace
} // namespace zf
