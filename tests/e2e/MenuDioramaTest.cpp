// The title screen's diorama through the real binary, headless and in a window: a scripted click
// on a menu zombie knocks it down into a ragdoll, a click on a barrel blows it up (its neighbour
// with it) and fells the menu zombies in reach, and a click on the menu's buttons stays the
// menu's. The windowed runs keep their screenshots (build/tests/e2e-title*.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "support/GameProcess.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

namespace fs = std::filesystem;
using test::ProgramRun;

// Where things of MenuScene are on the screen, as fractions of the window, through its main
// camera (at 0, 4.6, -10.5, pitched 17 degrees down, 55 degrees of view).
constexpr const char* kShamblerChest = "0.6515 0.4839"; // Zombie_Shambler (3.5, 0, 1.5), standing kind
constexpr const char* kWestBarrel = "0.3884 0.4434";    // ExplosiveBarrel_0 (-3.5, 0.6, 6)
constexpr const char* kSettingsButton = "0.5 0.6759";   // MenuPanel/SettingsButton (0, -190)
constexpr int kClickFrame = 10;
constexpr int kFrames = 90;

fs::path assets() {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS")) return env;
    return fs::path(ZEDFENCE_BINARY).parent_path() / "assets";
}

/// The components of the dump's object at a path, by type (null when the object is not there).
nlohmann::json componentsOf(const nlohmann::json& dump, const std::string& path) {
    for (auto& s : dump["scenes"])
        for (auto& o : s["objects"])
            if (o["path"] == path) {
                nlohmann::json byType = nlohmann::json::object();
                for (auto& c : o["components"]) byType[c["type"].get<std::string>()] = c;
                return byType;
            }
    return nullptr;
}

/// Whether the dump's zombie at a path lies as a ragdoll: its animator, agent and body capsule
/// off, its bones under physics.
bool isRagdoll(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json body = componentsOf(dump, path), hips = componentsOf(dump, path + "/Hips");
    if (body.is_null() || hips.is_null()) return false;
    return !body["Animator"]["enabled"].get<bool>() && !body["NavAgent"]["enabled"].get<bool>() &&
           !body["CapsuleCollider"]["enabled"].get<bool>() && !hips["Rigidbody"]["isKinematic"].get<bool>() &&
           hips["BoxCollider"]["enabled"].get<bool>();
}

/// The lines of a run's error output that are the game's (not the sound library's search for a device).
std::string gameErrors(const std::string& err) {
    std::string out, line;
    for (size_t start = 0; start < err.size();) {
        size_t end = err.find('\n', start);
        if (end == std::string::npos) end = err.size();
        line = err.substr(start, end - start);
        const bool soundDevice = line.rfind("ALSA lib", 0) == 0 || line.rfind("AL lib", 0) == 0 ||
                                 line.rfind("audio: no sound device", 0) == 0;
        if (!soundDevice && !line.empty()) out += line + "\n";
        start = end + 1;
    }
    return out;
}

/// The names of the dump's menu zombies that have fallen, and of those standing.
void menuZombies(const nlohmann::json& dump, std::vector<std::string>& fallen, std::vector<std::string>& standing) {
    for (auto& s : dump["scenes"])
        for (auto& o : s["objects"])
            for (auto& c : o["components"])
                if (c["type"] == "MenuDamageManager")
                    (c["isDead"].get<bool>() ? fallen : standing).push_back(o["path"].get<std::string>());
}

enum class Mode { Headless, Windowed };
std::string modeName(Mode m) { return m == Mode::Headless ? "Headless" : "Windowed"; }

class MenuDioramaTest : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        if (GetParam() == Mode::Windowed) {
            xvfbRun = test::findOnPath("xvfb-run");
            if (xvfbRun.empty()) GTEST_SKIP() << "xvfb-run is not installed: no display to render in";
        }
    }
    /// The title screen for kFrames frames with one click; its dump (and screenshot in a window).
    nlohmann::json play(const std::string& click, const std::string& shotName = "") {
        const fs::path script = dir.path() / "script.txt", dump = dir.path() / "dump.json";
        std::ofstream(script) << "# one click on the title screen\nframe " << kClickFrame << " click " << click << "\n";
        std::vector<std::string> command =
            test::gameCommand(ZEDFENCE_BINARY, GetParam() == Mode::Windowed ? xvfbRun : "");
        command.insert(command.end(), {"--scene", "MenuScene", "--frames", std::to_string(kFrames), "--input",
                                       script.string(), "--dump", dump.string(), "--data-dir",
                                       (dir.path() / "save").string(), "--assets", assets().string()});
        if (GetParam() == Mode::Windowed && !shotName.empty())
            command.insert(command.end(), {"--screenshot", (dir.path() / "shot.png").string()});
        const ProgramRun run = test::runProgram(command, test::environmentWithout({}), dir.path());
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(gameErrors(run.err), "");
        if (GetParam() == Mode::Windowed && !shotName.empty()) keep(shotName);
        return nlohmann::json::parse(test::readFile(dump), nullptr, false);
    }
    /// Keeps the screenshot for a look after the run and reads its pixels.
    void keep(const std::string& name) {
        const fs::path shot = dir.path() / "shot.png";
        std::error_code ignored;
        fs::copy_file(shot, "e2e-" + name + ".png", fs::copy_options::overwrite_existing, ignored);
        int w = 0, h = 0, channels = 0;
        stbi_uc* data = stbi_load(shot.string().c_str(), &w, &h, &channels, 3);
        pixels.clear();
        if (data && w == 1280 && h == 720) pixels.assign(data, data + size_t(w) * size_t(h) * 3);
        stbi_image_free(data);
        ASSERT_FALSE(pixels.empty()) << "no 1280x720 screenshot";
    }
    /// Share of pixels near a colour (each channel within tolerance).
    double shareNear(int r, int g, int b, int tolerance = 40) const {
        size_t n = 0;
        for (size_t i = 0; i + 2 < pixels.size(); i += 3)
            n += std::abs(pixels[i] - r) < tolerance && std::abs(pixels[i + 1] - g) < tolerance &&
                 std::abs(pixels[i + 2] - b) < tolerance;
        return pixels.empty() ? 0 : double(n) / double(pixels.size() / 3);
    }
    /// Share of barrel-red pixels (strongly red, little green and blue).
    double barrelRed() const {
        size_t n = 0;
        for (size_t i = 0; i + 2 < pixels.size(); i += 3)
            n += pixels[i] > 110 && pixels[i + 1] < 45 && pixels[i + 2] < 45;
        return pixels.empty() ? 0 : double(n) / double(pixels.size() / 3);
    }
    /// Share of fireball-orange pixels.
    double fireOrange() const {
        size_t n = 0;
        for (size_t i = 0; i + 2 < pixels.size(); i += 3)
            n += pixels[i] > 200 && pixels[i + 1] > 90 && pixels[i + 1] < 190 && pixels[i + 2] < 80;
        return pixels.empty() ? 0 : double(n) / double(pixels.size() / 3);
    }

    test::TempDir dir;
    std::string xvfbRun;
    std::vector<unsigned char> pixels;
};

TEST_P(MenuDioramaTest, AClickOnAZombieKnocksItDownIntoARagdoll) {
    const nlohmann::json dump = play(kShamblerChest, "title-zombie-down");
    ASSERT_FALSE(dump.is_discarded());
    const nlohmann::json shambler = componentsOf(dump, "Zombie_Shambler");
    ASSERT_FALSE(shambler.is_null());
    EXPECT_TRUE(shambler["MenuDamageManager"]["isDead"].get<bool>());
    EXPECT_EQ(shambler["MenuDamageManager"]["HP"].get<int>(), 0);
    EXPECT_TRUE(isRagdoll(dump, "Zombie_Shambler")) << "the body fell limp";
    EXPECT_EQ(componentsOf(dump, "MenuTouch")["MenuTouchScript"]["damageManager"], "Zombie_Shambler");
    std::vector<std::string> fallen, standing;
    menuZombies(dump, fallen, standing);
    EXPECT_EQ(fallen, std::vector<std::string>{"Zombie_Shambler"});
    EXPECT_GE(standing.size(), 5u);
    for (const std::string& name : standing) EXPECT_FALSE(isRagdoll(dump, name)) << name;
    EXPECT_FALSE(componentsOf(dump, "ExplosiveBarrel_0").is_null()) << "no barrel went off";
    if (GetParam() == Mode::Windowed) {
        EXPECT_GT(barrelRed(), 0.002) << "the barrels";
        EXPECT_LT(fireOrange(), 0.001) << "no fire";
    }
}

TEST_P(MenuDioramaTest, AClickOnABarrelBlowsItUpWithItsNeighbourAndFellsZombiesInReach) {
    const nlohmann::json dump = play(kWestBarrel, "title-barrel");
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_TRUE(componentsOf(dump, "ExplosiveBarrel_0").is_null()) << "the clicked barrel is gone";
    EXPECT_TRUE(componentsOf(dump, "ExplosiveBarrel_1").is_null()) << "its neighbour went off with it";
    EXPECT_FALSE(componentsOf(dump, "ExplosiveBarrel_2").is_null()) << "the east barrels are out of reach";
    EXPECT_FALSE(componentsOf(dump, "ExplosiveBarrel_3").is_null());
    std::vector<std::string> fallen, standing;
    menuZombies(dump, fallen, standing);
    EXPECT_GE(fallen.size(), 2u);
    for (const std::string& name : fallen) {
        const nlohmann::json z = componentsOf(dump, name);
        EXPECT_TRUE(z["MenuDamageManager"]["damageExplosion"].get<bool>()) << name;
        EXPECT_TRUE(isRagdoll(dump, name)) << name;
    }
    if (GetParam() == Mode::Windowed) {
        EXPECT_GT(fireOrange(), 0.005) << "the fireball over the yard";
    }
}

TEST_P(MenuDioramaTest, AClickOnTheMenuIsTheMenusAndTheDioramaStaysAsItIs) {
    const nlohmann::json dump = play(kSettingsButton, "title-settings");
    ASSERT_FALSE(dump.is_discarded());
    std::vector<std::string> fallen, standing;
    menuZombies(dump, fallen, standing);
    EXPECT_TRUE(fallen.empty());
    EXPECT_GE(standing.size(), 6u);
    for (const char* barrel : {"ExplosiveBarrel_0", "ExplosiveBarrel_1", "ExplosiveBarrel_2", "ExplosiveBarrel_3"})
        EXPECT_FALSE(componentsOf(dump, barrel)["ExplosiveBarrelScript"]["explode"].get<bool>()) << barrel;
    if (GetParam() == Mode::Windowed) {
        // The settings view covers the yard now (it holds every setting): the barrels' state is
        // the dump's, above; the picture shows the view.
        EXPECT_GT(shareNear(56, 61, 69, 25), 0.01) << "the settings view is open over the diorama";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, MenuDioramaTest, ::testing::Values(Mode::Headless, Mode::Windowed),
                         [](const auto& run) { return modeName(run.param); });

} // namespace
} // namespace zf
