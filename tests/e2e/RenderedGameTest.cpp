// The real game binary in a window under a virtual display: it plays the Arena from an input
// script and its screenshot shows the yard, the building and the zombies. Without a display it
// plays headless.
#include <gtest/gtest.h>

#include "localisation/MultiLanguages.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "balance/BalanceSettings.h"
#include "platform/core/Log.h"
#include "platform/services/Preferences.h"
#include "support/CaseNames.h"
#include "support/GameProcess.h"
#include "support/GameSceneFixture.h"
#include "support/SeededStore.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;

using test::ProgramRun;
using test::findOnPath;
using test::environmentWithout;
using test::runProgram;

/// The asset folder: CTest names it; otherwise the one beside the game binary.
fs::path assets() {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS")) return env;
    return fs::path(ZEDFENCE_BINARY).parent_path() / "assets";
}

/// A colour's hue and saturation without its brightness: light, shade and surface patterns
/// scale all three channels alike, so a surface keeps the chromaticity of its colour.
using Chroma = glm::vec2;
Chroma chromaOf(float r, float g, float b) {
    const float sum = std::max(r + g + b, 1e-6f);
    return {r / sum, g / sum};
}

std::vector<Chroma> rendererColours(const nlohmann::json& node) {
    std::vector<Chroma> out;
    if (node.is_object()) {
        if (node.value("type", "") == "MeshRenderer" && node.contains("color")) {
            const auto& c = node["color"];
            out.push_back(chromaOf(c[0].get<float>(), c[1].get<float>(), c[2].get<float>()));
        }
        for (auto& [key, value] : node.items())
            for (Chroma c : rendererColours(value)) out.push_back(c);
    } else if (node.is_array()) {
        for (auto& value : node)
            for (Chroma c : rendererColours(value)) out.push_back(c);
    }
    return out;
}

nlohmann::json readJson(const fs::path& p) { return nlohmann::json::parse(test::readFile(p)); }

class RenderedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        xvfbRun = findOnPath("xvfb-run");
        if (xvfbRun.empty())
            GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb): no display to render in";
    }
    std::string xvfbRun;
    test::TempDir dir;
};

TEST_F(RenderedGameTest, ArenaScreenshotShowsTheYardTheBuildingAndZombies) {
    // Out through the doorway into the yard, then face the spawn points on the left and wait
    // for the wave: 30 seconds of game in 300 frames of a tenth of a second.
    const fs::path script = dir.path() / "yard.txt";
    std::ofstream(script) << "frame 0 hold forward\ntime 2.2 release forward\ntime 2.3 look -25 0\n";
    const fs::path shot = dir.path() / "arena.png";
    const ProgramRun run = runProgram({xvfbRun, "-a", "-s", "-screen 0 1280x720x24", ZEDFENCE_BINARY, "--scene", "Arena",
                                "--frames", "300", "--frame-time", "0.1", "--input", script.string(), "--screenshot",
                                shot.string(), "--data-dir", (dir.path() / "data").string(), "--assets",
                                assets().string()},
                               environmentWithout({}), dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("window open"), std::string::npos) << run.out;
    // Kept for a look after the run (build/tests/e2e-arena.png).
    std::error_code ignored;
    fs::copy_file(shot, "e2e-arena.png", fs::copy_options::overwrite_existing, ignored);

    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "the screenshot is not a PNG";
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);

    // Distinct regions: colours quantised to 16 levels a channel, each covering at least 0.5%.
    std::map<int, size_t> buckets;
    for (size_t i = 0; i < count; ++i)
        ++buckets[(pixels[3 * i] >> 4) << 8 | (pixels[3 * i + 1] >> 4) << 4 | (pixels[3 * i + 2] >> 4)];
    size_t regions = 0;
    for (auto& [colour, n] : buckets) regions += n * 200 >= count;
    EXPECT_GE(regions, 5u) << "the picture is nearly flat";

    // Pixels whose chromaticity matches a colour, among those bright enough to tell.
    auto pixelsLike = [&](Chroma target) {
        size_t n = 0;
        for (size_t i = 0; i < count; ++i) {
            const float r = pixels[3 * i], g = pixels[3 * i + 1], b = pixels[3 * i + 2];
            if (r + g + b >= 90 && glm::length(chromaOf(r, g, b) - target) < 0.012f) ++n;
        }
        return n;
    };
    const auto arena = readJson(assets() / "scenes" / "Arena.json");
    std::map<std::string, Chroma> level;
    for (auto& area : arena["objects"])
        for (auto& o : area.value("children", nlohmann::json::array()))
            if (auto colours = rendererColours(o); !colours.empty()) level[o["name"]] = colours.front();
    ASSERT_TRUE(level.count("Ground") && level.count("WallWest"));
    EXPECT_GT(pixelsLike(level["Ground"]), count / 10) << "the ground";
    EXPECT_GT(pixelsLike(level["WallWest"]), count / 100) << "the building's wall";

    // The zombies' colours that nothing in the level shares.
    std::vector<Chroma> zombie;
    for (auto& entry : fs::directory_iterator(assets() / "templates"))
        if (entry.path().filename().string().starts_with("Zombie"))
            for (Chroma c : rendererColours(readJson(entry.path()))) {
                bool own = true;
                for (auto& [name, l] : level) own = own && glm::length(c - l) > 0.05f;
                if (own) zombie.push_back(c);
            }
    ASSERT_FALSE(zombie.empty());
    size_t zombiePixels = 0;
    for (Chroma c : zombie) zombiePixels = std::max(zombiePixels, pixelsLike(c));
    EXPECT_GT(zombiePixels, 100u) << "no zombie in sight";

    // The arms holding the pistol, in the colours of the weapon template that nothing else has.
    size_t armsPixels = 0;
    for (Chroma c : rendererColours(readJson(assets() / "templates" / "Weapon_Pistol.json"))) {
        bool own = true;
        for (auto& [name, l] : level) own = own && glm::length(c - l) > 0.05f;
        for (Chroma z : zombie) own = own && glm::length(c - z) > 0.05f;
        if (own) armsPixels = std::max(armsPixels, pixelsLike(c));
    }
    EXPECT_GT(armsPixels, 1000u) << "the arms and the pistol are not drawn";
    stbi_image_free(pixels);
}

TEST(HeadlessFallbackTest, WithoutADisplayTheGamePlaysHeadless) {
    test::TempDir dir;
    const ProgramRun run = runProgram({ZEDFENCE_BINARY, "--scene", "Arena", "--frames", "3", "--data-dir",
                                (dir.path() / "data").string(), "--assets", assets().string()},
                               environmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}), dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("No display found: playing the headless demo."), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
}

TEST(BadInputScriptTest, RefusedWithTheLineNamed) {
    test::TempDir dir;
    const fs::path script = dir.path() / "bad.txt";
    std::ofstream(script) << "frame 0 hold forward\nframe 10 hold jumpp\n";
    const ProgramRun run = runProgram({ZEDFENCE_BINARY, "--headless", "--frames", "3", "--input", script.string(),
                                "--data-dir", (dir.path() / "data").string()},
                               environmentWithout({}), dir.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("line 2: unknown control \"jumpp\""), std::string::npos) << run.err;
}

struct NailCase {
    const char* name;
    const char* script;
    size_t planks;
};

class ScriptedNailingTest : public ::testing::TestWithParam<NailCase> {};

TEST_P(ScriptedNailingTest, HoldingTheNailKeyInTheDoorwayNailsPlanks) {
    // Headless: from the spawn point to the barricade place inside the doorway, then (or not)
    // hold the nail key for eight seconds; the scene dump counts the planks.
    test::TempDir dir;
    const fs::path script = dir.path() / "nail.txt", dump = dir.path() / "dump.json";
    std::ofstream(script) << GetParam().script;
    const ProgramRun run = runProgram({ZEDFENCE_BINARY, "--headless", "--scene", "Arena", "--frames", "600",
                                       "--input", script.string(), "--dump", dump.string(), "--data-dir",
                                       (dir.path() / "data").string(), "--assets", assets().string()},
                                      environmentWithout({}), dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json scenes = readJson(dump)["scenes"];
    size_t planks = 0;
    for (auto& scene : scenes)
        for (auto& o : scene["objects"]) planks += o["path"] == "Plank" && o.value("activeInHierarchy", false);
    EXPECT_EQ(planks, GetParam().planks);
}

INSTANTIATE_TEST_SUITE_P(
    Nailing, ScriptedNailingTest,
    ::testing::Values(NailCase{"NailKeyHeld", "frame 0 hold forward\ntime 1.6 release forward\ntime 2 hold nail\n", 3},
                      NailCase{"NailKeyNotHeld", "frame 0 hold forward\ntime 1.6 release forward\n", 0},
                      NailCase{"HeldOutsideTheDoorway", "time 2 hold nail\n", 0}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The same scripted fight as headless, in the window: the game drawn and played together still
// fires, kills and pays (the run is repeatable with the fixed seed and frame time).
TEST_F(RenderedGameTest, AScriptedFightInTheWindowShootsAndKills) {
    const fs::path script = dir.path() / "fight.txt";
    {
        std::ofstream out(script);
        out << "frame 0 hold forward\ntime 4 release forward\ntime 4.1 look -90 0\n";
        for (int i = 0; i <= 80; ++i) out << "time " << 8 + i * 0.4 << " tap shoot\n";
    }
    const fs::path dump = dir.path() / "dump.json";
    const ProgramRun run = runProgram({xvfbRun, "-a", "-s", "-screen 0 1280x720x24", ZEDFENCE_BINARY, "--scene", "Arena",
                                       "--frames", "1000", "--frame-time", "0.05", "--seed", "6", "--input",
                                       script.string(), "--dump", dump.string(), "--data-dir",
                                       (dir.path() / "data").string(), "--assets", assets().string()},
                                      environmentWithout({}), dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("window open"), std::string::npos) << run.out;
    int kills = -1;
    const auto state = readJson(dump);
    for (auto& scene : state["scenes"])
        for (auto& o : scene["objects"])
            for (auto& c : o["components"])
                if (c["type"] == "GameplayManager") kills = c["killCount"].get<int>();
    EXPECT_GE(kills, 1) << "a zombie was shot dead in the window";
}

/// The HUD during a wave in a language: its texts drawn from the atlas without a missing glyph,
/// and a click on the pause button opening the pause menu.
class LocalisedHudTest : public RenderedGameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LocalisedHudTest, TheWaveHudIsDrawnAndThePauseButtonOpensTheMenu) {
    const std::string language = GetParam();
    // 15 s of game: the countdown is over and the wave's labels show; then the pause button
    // (top right of the interface) is clicked and the menu opens.
    const fs::path script = dir.path() / "pause.txt";
    std::ofstream(script) << "frame 290 click 0.958 0.056\n";
    const fs::path shot = dir.path() / "hud.png", dump = dir.path() / "dump.json";
    const ProgramRun run = runProgram({xvfbRun, "-a", "-s", "-screen 0 1280x720x24", ZEDFENCE_BINARY, "--scene", "Arena",
                                       "--language", language, "--frames", "300", "--frame-time", "0.05", "--input",
                                       script.string(), "--screenshot", shot.string(), "--dump", dump.string(),
                                       "--data-dir", (dir.path() / "data").string(), "--assets", assets().string()},
                                      environmentWithout({}), dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("window open"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("no glyph"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("no interface drawn"), std::string::npos) << run.err;
    std::error_code ignored;
    fs::copy_file(shot, "e2e-hud-" + language + ".png", fs::copy_options::overwrite_existing, ignored);

    const auto state = readJson(dump);
    bool menuOpen = false;
    std::string waveLine;
    for (auto& scene : state["scenes"])
        for (auto& o : scene["objects"]) {
            if (o["name"] == "GameMenu") menuOpen = o["activeInHierarchy"].get<bool>();
            if (o["name"] == "Score")
                for (auto& c : o["components"])
                    if (c["type"] == "Label" && c["enabled"].get<bool>()) waveLine = c["text"].get<std::string>();
        }
    EXPECT_TRUE(menuOpen) << "the click on the pause button opened the pause menu";
    // The wave line in the run's language ("Welle: 0" in German).
    MultiLanguages::Language = language;
    EXPECT_EQ(waveLine, MultiLanguages::CURRENT_WAVE() + ": 0");
    MultiLanguages::Language = std::string(MultiLanguages::English);

    // Text is drawn: the labels are white, which nothing in the 3-D picture is.
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    size_t white = 0;
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i)
        white += pixels[3 * i] > 235 && pixels[3 * i + 1] > 235 && pixels[3 * i + 2] > 235;
    stbi_image_free(pixels);
    EXPECT_GT(white, 200u) << "no text on the screen";
}

INSTANTIATE_TEST_SUITE_P(Languages, LocalisedHudTest, ::testing::Values("en", "de", "kr", "cn"),
                         [](const auto& caseInfo) { return std::string(caseInfo.param); });

/// The game scene in a window, started from a store whose tutorial is done: a game that has
/// fought no wave yet starts in the hall, one that has starts in the hub. The screenshot shows
/// the area's room, and the dump has that area alone active.
struct GameSceneStart {
    const char* name;
    int wave;  ///< "CurrentWave" in the store
    int area;  ///< where the game starts
    int other; ///< an area of another floor colour, not in the picture
};

class GameSceneWindowTest : public RenderedGameTest, public ::testing::WithParamInterface<GameSceneStart> {};

TEST_P(GameSceneWindowTest, StartsInItsAreaAndShowsItsRoom) {
    const GameSceneStart start = GetParam();
    const fs::path data = dir.path() / "data";
    test::seedStore(data, {{"NeedTutorial", 0}, {"CurrentWave", start.wave}});
    const fs::path shot = dir.path() / "shot.png", dump = dir.path() / "dump.json";
    const ProgramRun run = runProgram({xvfbRun, "-a", "-s", "-screen 0 1280x720x24", ZEDFENCE_BINARY, "--scene",
                                       "GameScene", "--frames", "120", "--frame-time", "0.05", "--screenshot",
                                       shot.string(), "--dump", dump.string(), "--data-dir", data.string(),
                                       "--assets", assets().string()},
                                      environmentWithout({}), dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("window open"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("first playable frame shown"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("game scene:"), std::string::npos) << run.err;
    std::error_code ignored;
    fs::copy_file(shot, std::string("e2e-gamescene-") + start.name + ".png", fs::copy_options::overwrite_existing, ignored);

    const auto state = readJson(dump);
    std::map<std::string, bool> active;
    for (auto& scene : state["scenes"])
        for (auto& o : scene["objects"]) active[o["path"].get<std::string>()] = o["activeInHierarchy"].get<bool>();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(active["Level_" + std::to_string(i)], i == start.area) << "Level_" << i;
    EXPECT_EQ(active["Canvas/NewMainView"], start.area == 0) << "the hub's interface";

    // The room's floor, in the colour the scene gives it, covers a good part of the picture.
    const auto scene = readJson(assets() / "scenes" / "GameScene.json");
    auto floorOf = [&](int area) {
        std::vector<Chroma> floor;
        for (auto& o : scene["objects"])
            if (o.value("name", "") == "Level_" + std::to_string(area))
                for (auto& c : o["children"])
                    if (c.value("name", "") == "Floor") floor = rendererColours(c);
        return floor;
    };
    const std::vector<Chroma> floor = floorOf(start.area), otherFloor = floorOf(start.other);
    ASSERT_EQ(floor.size(), 1u);
    ASSERT_EQ(otherFloor.size(), 1u);
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "the screenshot is not a PNG";
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    size_t floorPixels = 0, otherPixels = 0;
    for (size_t i = 0; i < count; ++i) {
        const float r = pixels[3 * i], g = pixels[3 * i + 1], b = pixels[3 * i + 2];
        if (r + g + b < 90) continue;
        floorPixels += glm::length(chromaOf(r, g, b) - floor.front()) < 0.01f;
        otherPixels += glm::length(chromaOf(r, g, b) - otherFloor.front()) < 0.01f;
    }
    stbi_image_free(pixels);
    EXPECT_GT(floorPixels, count / 20) << "the floor of Level_" << start.area << " is hardly in the picture";
    EXPECT_LT(otherPixels, count / 50) << "the floor of Level_" << start.other << " is in the picture";
}

INSTANTIATE_TEST_SUITE_P(Starts, GameSceneWindowTest,
                         ::testing::Values(GameSceneStart{"hall", 0, 1, 0}, GameSceneStart{"hub", 1, 0, 1}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

/// The hub's shop played by clicks from an input script on a 1280 x 720 screen, in a window
/// (with a screenshot) or headless. The store starts with the tutorial done, waves fought (so the
/// game starts in the hub) and kMoney to spend.
class ShopRunTest : public RenderedGameTest, public ::testing::WithParamInterface<bool> {
protected:
    static constexpr int32_t kMoney = 5000;

    bool windowed() const { return GetParam(); }
    fs::path data() const { return dir.path() / "data"; }
    fs::path shot() const { return dir.path() / "shop.png"; }

    ProgramRun play(const std::string& clicks) {
        // waves fought: the game starts in the hub
        test::seedStore(data(), {{"NeedTutorial", 0}, {"CurrentWave", 2}, {"PlayerMoney", kMoney}});
        const fs::path script = dir.path() / "shop.txt";
        std::ofstream(script) << clicks;
        std::vector<std::string> args = {ZEDFENCE_BINARY, "--scene", "GameScene", "--frames", "170",
                                         "--frame-time", "0.0166", "--input", script.string(),
                                         "--data-dir", data().string(), "--assets", assets().string()};
        if (windowed()) {
            args.insert(args.begin(), {xvfbRun, "-a", "-s", "-screen 0 1280x720x24"});
            args.insert(args.end(), {"--screenshot", shot().string()});
        } else {
            args.push_back("--headless");
        }
        return runProgram(args, environmentWithout({}), dir.path());
    }

    /// The price of an item's row in the real balance (0 when the balance does not load).
    static int32_t price(int item, int row) {
        if (!test::loadRealBalance()) return 0;
        const int32_t value = BalanceSettings::GetItemsSettings(item, row);
        BalanceSettings::Reset();
        return value;
    }

    /// Keeps the run's screenshot under `name` beside the suite and reads its RGB pixels (null
    /// when it is not a PNG; free them with stbi_image_free).
    stbi_uc* keptShot(const char* name, int& width) const {
        std::error_code ignored;
        fs::copy_file(shot(), name, fs::copy_options::overwrite_existing, ignored);
        int height = 0, channels = 0;
        return stbi_load(shot().string().c_str(), &width, &height, &channels, 3);
    }
};

/// Counts the pixels of a screenshot's rectangle [x0, x1) x [y0, y1) that match `matches`.
template <typename Match>
size_t countPixels(const stbi_uc* pixels, int width, int x0, int y0, int x1, int y1, Match matches) {
    size_t count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += matches(pixels + 3 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)));
    return count;
}

bool isDark(const stbi_uc* p) { return p[0] + p[1] + p[2] < 140; }
bool isGold(const stbi_uc* p) { return p[0] > 200 && p[1] > 160 && p[2] < 140; }

/// The list form: the HUD's shop button opens it, the pistol gets one more magazine and the
/// submachine gun is bought. What was paid and bought is in the store after the run.
class ListShopRunTest : public ShopRunTest {};

TEST_P(ListShopRunTest, ShopButtonOpensTheListAndAMagazineAndAWeaponAreBought) {
    // The hub's shop button, then the pistol's magazine (the owned list's second row) and the
    // submachine gun (the for-sale list's second item).
    const ProgramRun run = play("frame 30 click 0.823 0.315\n"
                                "frame 80 click 0.407 0.361\n"
                                "frame 120 click 0.205 0.361\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    const int32_t magazine = price(1, 1), gun = price(9, 0);
    ASSERT_GT(magazine, 0);
    ASSERT_GT(gun, 0);
    Preferences prefs(data() / "preferences.db");
    EXPECT_EQ(prefs.getInt("WeaponID9"), 1) << run.out;
    EXPECT_EQ(prefs.getInt("PlayerMoney"), kMoney - magazine - gun) << "the magazine and the gun, paid once each";
    if (!windowed()) return;

    int width = 0;
    stbi_uc* pixels = keptShot("e2e-shop-list.png", width);
    ASSERT_NE(pixels, nullptr) << "the screenshot is not a PNG";
    // The list's dark panel covers the left half, its prices are in gold.
    const size_t panel = size_t{620 - 20} * size_t{690 - 160};
    const size_t dark = countPixels(pixels, width, 20, 160, 620, 690, isDark);
    const size_t gold = countPixels(pixels, width, 20, 160, 620, 690, isGold);
    stbi_image_free(pixels);
    EXPECT_GT(dark, panel * 7 / 10) << "the list's panel is not on the screen";
    EXPECT_GT(gold, 300u) << "no prices in the list";
}

INSTANTIATE_TEST_SUITE_P(Modes, ListShopRunTest, ::testing::Bool(),
                         [](const auto& caseInfo) { return caseInfo.param ? "Windowed" : "Headless"; });

/// The shop panel (the tabbed form): the shop button shows it at the pistol, which gets one more
/// magazine; the step button shows the heavy pistol, which is bought and so selected in its slot.
/// What was paid, bought and selected is in the store after the run.
class PanelShopRunTest : public ShopRunTest {};

TEST_P(PanelShopRunTest, ShopButtonShowsThePanelAndAMagazineAndAWeaponAreBought) {
    // The shop button, the panel's "+1 more", its step to the next item, its buy button.
    const ProgramRun run = play("frame 30 click 0.823 0.315\n"
                                "frame 80 click 0.745 0.897\n"
                                "frame 100 click 0.94 0.454\n"
                                "frame 120 click 0.745 0.768\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    const int32_t magazine = price(1, 1), gun = price(2, 0);
    ASSERT_GT(magazine, 0);
    ASSERT_GT(gun, 0);
    Preferences prefs(data() / "preferences.db");
    EXPECT_EQ(prefs.getInt("WeaponID2"), 1) << run.out;
    EXPECT_EQ(prefs.getInt("useID1"), 2) << "a weapon bought in the panel is selected in its slot";
    EXPECT_EQ(prefs.getInt("PlayerMoney"), kMoney - magazine - gun) << "the magazine and the gun, paid once each";
    if (!windowed()) return;

    int width = 0;
    stbi_uc* pixels = keptShot("e2e-shop-panel.png", width);
    ASSERT_NE(pixels, nullptr) << "the screenshot is not a PNG";
    // The panel's dark face covers the right half; the tab highlight and the prices are gold.
    const size_t panel = size_t{1240 - 670} * size_t{690 - 200};
    const size_t dark = countPixels(pixels, width, 670, 200, 1240, 690, isDark);
    const size_t gold = countPixels(pixels, width, 660, 150, 760, 200, isGold);
    stbi_image_free(pixels);
    EXPECT_GT(dark, panel * 6 / 10) << "the panel is not on the screen";
    EXPECT_GT(gold, 200u) << "no highlight under the first tab";
}

INSTANTIATE_TEST_SUITE_P(Modes, PanelShopRunTest, ::testing::Bool(),
                         [](const auto& caseInfo) { return caseInfo.param ? "Windowed" : "Headless"; });

/// The break's forecast and the siege alerts in the game scene, in two languages, with their
/// screenshots kept (e2e-forecast-LANG.png, e2e-alerts-LANG.png). A store past the tutorial
/// that has fought no wave starts in the hall's countdown.
class SiegeHudTest : public RenderedGameTest, public ::testing::WithParamInterface<const char*> {
protected:
    ProgramRun play(const std::string& script, int frames, const fs::path& shot, const fs::path& dump) {
        const fs::path data = dir.path() / "data";
        fs::remove_all(data);
        test::seedStore(data, {{"NeedTutorial", 0}, {"CurrentWave", 0}});
        const fs::path input = dir.path() / "siege.txt";
        std::ofstream(input) << script;
        return runProgram({xvfbRun, "-a", "-s", "-screen 0 1280x720x24", ZEDFENCE_BINARY, "--scene", "GameScene",
                           "--language", GetParam(), "--frames", std::to_string(frames), "--frame-time", "0.05",
                           "--input", input.string(), "--screenshot", shot.string(), "--dump", dump.string(),
                           "--data-dir", data.string(), "--assets", assets().string()},
                          environmentWithout({}), dir.path());
    }
    /// Pixels of the screenshot in about the colour (0..255 each) given.
    static size_t pixelsNear(const fs::path& shot, int r, int g, int b) {
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 3);
        if (!pixels) return 0;
        size_t near = 0;
        for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i)
            near += std::abs(pixels[3 * i] - r) < 30 && std::abs(pixels[3 * i + 1] - g) < 30 &&
                    std::abs(pixels[3 * i + 2] - b) < 30;
        stbi_image_free(pixels);
        return near;
    }
};

TEST_P(SiegeHudTest, TheForecastShowsInTheCountdown) {
    const std::string language = GetParam();
    const fs::path shot = dir.path() / "forecast.png", dump = dir.path() / "dump.json";
    const ProgramRun run = play("", 60, shot, dump);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("window open"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("no glyph"), std::string::npos) << run.err;
    std::error_code ignored;
    fs::copy_file(shot, "e2e-forecast-" + language + ".png", fs::copy_options::overwrite_existing, ignored);

    std::string forecast;
    const auto state = readJson(dump);
    for (auto& scene : state["scenes"])
        for (auto& o : scene["objects"])
            if (o["path"] == "Canvas/WaveForecast")
                for (auto& c : o["components"]) {
                    if (c["type"] == "Label" && c["enabled"].get<bool>()) forecast = c["text"].get<std::string>();
                }
    MultiLanguages::Language = language;
    const std::string firstLine = MultiLanguages::NEXT_WAVE() + ": 0";
    const std::string walkers = MultiLanguages::WALKERS() + ": ";
    MultiLanguages::Language = std::string(MultiLanguages::English);
    EXPECT_EQ(forecast.substr(0, forecast.find('\n')), firstLine) << forecast;
    EXPECT_NE(forecast.find(walkers), std::string::npos) << forecast;
    // The forecast's pale yellow text is drawn.
    EXPECT_GT(pixelsNear(shot, 255, 235, 178), 100u);
}

TEST_P(SiegeHudTest, ADoorwayUnderAttackBehindThePlayerGetsAnArrowAtTheEdge) {
    const std::string language = GetParam();
    const fs::path shot = dir.path() / "alerts.png", dump = dir.path() / "dump.json";
    // To the south-west doorway, three planks nailed, a step back; the wave's zombies come to the
    // doorway and beat on the planks; he turns his back to them.
    const ProgramRun run = play("frame 0 move 0.3 1\ntime 3.7 move 0 0\ntime 3.9 hold nail\n"
                                "time 12 release nail\ntime 12 move 0 -1\ntime 13 move 0 0\ntime 20 look 180 0\n",
                                500, shot, dump);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("window open"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("no glyph"), std::string::npos) << run.err;
    std::error_code ignored;
    fs::copy_file(shot, "e2e-alerts-" + language + ".png", fs::copy_options::overwrite_existing, ignored);
    // The red arrow of the doorway under attack, with its planks left beside it.
    EXPECT_GT(pixelsNear(shot, 255, 51, 38), 50u);
}

INSTANTIATE_TEST_SUITE_P(Languages, SiegeHudTest, ::testing::Values("en", "de"),
                         [](const auto& caseInfo) { return std::string(caseInfo.param); });

} // namespace
} // namespace zf
