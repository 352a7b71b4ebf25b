// The player's settings through the real binary: a remapped key drives the game, the controls
// remapped in the settings view through a key press, the view and look values kept over a
// restart and applied in the game, the settings view in four languages (screenshots kept as
// build/tests/e2e-settings-*.png), and the game installed under a prefix and started from there.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <SDL_scancode.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "platform/input/KeyBindings.h"
#include "support/GameProcess.h"
#include "support/SeededStore.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

namespace fs = std::filesystem;
using test::ProgramRun;

// Points of the title and the settings view, as fractions of the window (canvas positions of a
// 1920 x 1080 reference, from the centre; see assets/templates/SettingsView.json).
constexpr const char* kSettings = "0.5 0.6759";       // MenuPanel/SettingsButton (0, -190)
// The window counts y downwards and the canvas upwards: 0.5 + 160 / 1920 = 0.5833 and 0.5 - (-120)
// / 1080 = 0.6111.
constexpr const char* kControls = "0.5833 0.6111";    // SettingsPanel/ControlsButton (160, -120)
constexpr const char* kJumpPrimary = "0.4583 0.4648"; // ControlRow_jump/Primary (-80, 38)
constexpr const char* kFovList = "0.28125 0.16667";   // FieldOfViewDropdown (-420, 360)
constexpr const char* kInvertList = "0.28125 0.38889"; // InvertLookDropdown (-420, 120)
// The scripts count from this frame and make their first click five frames later, at frame 127.
constexpr int kTitleFrame = 122;
constexpr float kListRowHeight = 54;

/// Option row i of a value list at canvas height y: rows of the list's height under it.
std::string optionRow(float listY, int i) {
    // Row 0 lies one row height below the list itself, hence i + 1. For the list at 360 and row 8:
    // 360 - 54 * 9 = -126, and 0.5 + 126 / 1080 = 0.6167.
    const double y = 0.5 - (listY - kListRowHeight * static_cast<float>(i + 1)) / 1080.0;
    return "0.28125 " + std::to_string(y);
}

// The environment variable wins; without it the assets are expected next to the built binary.
fs::path assets() {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS")) return env;
    return fs::path(ZEDFENCE_BINARY).parent_path() / "assets";
}

// The last argument turns exceptions off, so text that is not JSON gives a discarded value instead
// of ending the test with a throw.
nlohmann::json readJson(const fs::path& p) { return nlohmann::json::parse(test::readFile(p), nullptr, false); }

// The result points into the dump, so the dump has to be kept in a variable for as long as the
// pointer is used.
const nlohmann::json* objectAt(const nlohmann::json& dump, const std::string& path) {
    for (auto& s : dump["scenes"])
        for (auto& o : s["objects"])
            if (o["path"] == path) return &o;
    return nullptr;
}

// Returns a copy, so it may be called on a temporary dump. A missing object or component gives a
// JSON null, which the tests check for before they read a field.
nlohmann::json component(const nlohmann::json& dump, const std::string& path, const std::string& type) {
    if (const auto* o = objectAt(dump, path))
        for (auto& c : (*o)["components"])
            if (c["type"] == type) return c;
    return nullptr;
}

// Leaves out the two scenes that hold surviving objects and templates. If several others are
// present the last one counts; with none the name is empty.
std::string activeScene(const nlohmann::json& dump) {
    std::string name;
    for (auto& s : dump["scenes"]) {
        const std::string n = s["name"].get<std::string>();
        if (n != "DontDestroyOnLoad" && n != "Templates") name = n;
    }
    return name;
}

class ControlsSettingsTest : public ::testing::Test {
protected:
    // One save folder for all runs of a test, so what one run stores is there for the next, as
    // after a restart.
    fs::path data() { return dir.path() / "save"; }
    // Runs the game to its end and returns its exit code and output. The script goes into a file
    // of its own for the --input argument, and the caller's arguments are followed by the save and
    // asset folders.
    ProgramRun play(bool windowed, std::vector<std::string> args, const std::string& script = "") {
        if (!script.empty()) {
            // The number goes up with each script, so a later run does not overwrite the file of
            // an earlier one.
            const fs::path file = dir.path() / ("script" + std::to_string(++runs) + ".txt");
            std::ofstream(file) << script;
            args.insert(args.end(), {"--input", file.string()});
        }
        args.insert(args.end(), {"--data-dir", data().string(), "--assets", assets().string()});
        std::vector<std::string> command = test::gameCommand(ZEDFENCE_BINARY, windowed ? xvfbRun : "");
        command.insert(command.end(), args.begin(), args.end());
        return test::runProgram(command, test::environmentWithout({}), dir.path());
    }
    int32_t stored(const std::string& key) { return test::storedInt(data(), key); }
    // Also fills in xvfbRun, which play() needs for a windowed run, so it has to be called before
    // one.
    bool skipWindowed() {
        xvfbRun = test::findOnPath("xvfb-run");
        return xvfbRun.empty();
    }
    /// The player's position after a headless run of the Arena with a script.
    std::vector<float> playerAfter(const std::string& script) {
        // Uses the number before play() raises it. As each call brings a script, each run gets a
        // dump file of its own.
        const fs::path dump = dir.path() / ("dump" + std::to_string(runs) + ".json");
        ProgramRun r = play(false, {"--scene", "Arena", "--frames", "90", "--dump", dump.string()}, script);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Held in a variable because the player pointer below refers into it.
        const auto state = readJson(dump);
        const auto* player = objectAt(state, "Player");
        // Without a player the result is empty, which the callers can tell from a position by its
        // size.
        if (!player) return {};
        return (*player)["position"].get<std::vector<float>>();
    }

    test::TempDir dir;
    std::string xvfbRun;
    int runs = 0;
};

float distance(const std::vector<float>& a, const std::vector<float>& b) {
    // Without two full positions the result is -1, a value that no real distance has.
    if (a.size() != 3 || b.size() != 3) return -1;
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST_F(ControlsSettingsTest, AKeyRemappedInTheStoreDrivesThePlayer) {
    // Written before the game starts for the first time. The key name and the encoded value come
    // from the same code that the game uses, so the test does not depend on how they look.
    test::seedStore(data(), {{KeyBindings::preferenceKey(Control::Forward, KeyBindings::Slot::Primary),
                              InputBinding::key(SDL_SCANCODE_K).encoded()}});
    // The position to measure from: a run of the same length without a movement key, so that
    // anything else that moves the player is in all three results.
    const auto still = playerAfter("frame 0 look 0 0\n");
    const auto withK = playerAfter("frame 0 key K hold\nframe 80 key K release\n");
    const auto withW = playerAfter("frame 0 key W hold\nframe 80 key W release\n");
    ASSERT_EQ(still.size(), 3u);
    // The key is held for 80 of the 90 frames, long enough for a walk of well over the limit.
    EXPECT_GT(distance(withK, still), 1.0f) << "K walks the player now";
    EXPECT_LT(distance(withW, still), 0.01f) << "W walks no more";
}

TEST_F(ControlsSettingsTest, AControlRemappedInTheSettingsViewSwapsAndIsSaved) {
    // The steps come at frames 127, 131, 135 and 139 and the run ends at 143. The four frames
    // between them let a view open or take a click before the next input arrives.
    const int open = kTitleFrame + 5;
    // Opens the settings, then the controls, then clicks the primary key of jump, which makes the
    // view wait for a key; the R pressed after that becomes the new binding.
    const std::string script = "frame " + std::to_string(open) + " click " + kSettings + "\nframe " +
                               std::to_string(open + 4) + " click " + kControls + "\nframe " +
                               std::to_string(open + 8) + " click " + kJumpPrimary + "\nframe " +
                               std::to_string(open + 12) + " key R\n";
    const fs::path dump = dir.path() / "dump.json";
    ProgramRun r = play(false, {"--frames", std::to_string(open + 16), "--dump", dump.string()}, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("controls: jump is now R"), std::string::npos) << r.out;
    // Read from the store after the game has ended, so this shows what was saved and not just what
    // was on the screen.
    EXPECT_EQ(stored("Binding.jump.primary"), InputBinding::key(SDL_SCANCODE_R).encoded());
    EXPECT_EQ(stored("Binding.reload.primary"), InputBinding::key(SDL_SCANCODE_SPACE).encoded())
        << "reload takes jump's old key";
    // The row's text must follow the new binding at once, without the view being opened again.
    const auto label = component(readJson(dump), "Canvas/MenuPanel/SettingsView/ControlsPanel/ControlRow_jump/Primary/PrimaryText", "Label");
    ASSERT_FALSE(label.is_null());
    EXPECT_EQ(label["text"], "R");
}

TEST_F(ControlsSettingsTest, ViewSettingsSurviveARestartAndApplyInTheGame) {
    // Five clicks at frames 127 to 143: open the settings, open the field of view list, choose row
    // 8, open the invert list, choose row 1.
    const int open = kTitleFrame + 5;
    const std::string script = "frame " + std::to_string(open) + " click " + kSettings + "\nframe " +
                               std::to_string(open + 4) + " click " + kFovList + "\nframe " +
                               std::to_string(open + 8) + " click " + optionRow(360, 8) + "\nframe " +
                               std::to_string(open + 12) + " click " + kInvertList + "\nframe " +
                               std::to_string(open + 16) + " click " + optionRow(120, 1) + "\n";
    ProgramRun r = play(false, {"--frames", std::to_string(open + 20)}, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The store holds the angle itself, while the list further down holds the row, 8. Both have to
    // be checked, as the game converts between them.
    EXPECT_EQ(stored("FieldOfView"), 90);
    EXPECT_EQ(stored("InvertLook"), 1);
    // The next run: the title's lists show them, the game's camera takes the field of view.
    const fs::path title = dir.path() / "title.json", arena = dir.path() / "arena.json";
    // A new process without a script on the same save folder, so the values it shows can only come
    // from the store.
    ProgramRun again = play(false, {"--frames", std::to_string(kTitleFrame + 4), "--dump", title.string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const auto fov = component(readJson(title), "Canvas/MenuPanel/SettingsView/SettingsPanel/FieldOfViewDropdown", "Dropdown");
    ASSERT_FALSE(fov.is_null());
    EXPECT_EQ(fov["value"], 8);
    const auto invert = component(readJson(title), "Canvas/MenuPanel/SettingsView/SettingsPanel/InvertLookDropdown", "Dropdown");
    ASSERT_FALSE(invert.is_null());
    EXPECT_EQ(invert["value"], 1);
    // Goes straight into the Arena, so the camera must pick up the setting without the settings
    // view having been opened in that run.
    ProgramRun game = play(false, {"--scene", "Arena", "--frames", "120", "--dump", arena.string()});
    ASSERT_EQ(game.exitCode, 0) << game.err;
    const auto camera = component(readJson(arena), "Player/MainCamera", "Camera");
    ASSERT_FALSE(camera.is_null());
    // The tolerance of one degree leaves room for small movements of the camera's angle.
    EXPECT_NEAR(camera["fieldOfView"].get<float>(), 90, 1);
}

TEST_F(ControlsSettingsTest, ScreenshotsOfTheSettingsViewInFourLanguages) {
    // Checked first, as the call also finds the program that the windowed runs below are started
    // with.
    if (skipWindowed()) GTEST_SKIP() << "xvfb-run is not installed: no display to render in";
    const int open = kTitleFrame + 5;
    // Eight runs in all: the settings and the controls panel in each of four languages.
    for (const char* language : {"en", "de", "ru", "cn"}) {
        for (bool controls : {false, true}) {
            std::string script = "frame " + std::to_string(open) + " click " + kSettings + "\n";
            if (controls) script += "frame " + std::to_string(open + 4) + " click " + kControls + "\n";
            const fs::path shot = dir.path() / "shot.png";
            ProgramRun r = play(true, {"--frames", std::to_string(open + 10), "--screenshot", shot.string(),
                                       "--language", language},
                                script);
            ASSERT_EQ(r.exitCode, 0) << language << ": " << r.err;
            // A name without a folder, so the picture goes to the test's working directory and
            // outlives the temporary one.
            const std::string name = std::string("e2e-") + (controls ? "controls-" : "settings-") + language + ".png";
            std::error_code ignored;
            // Copied before the picture is examined, so it can be looked at even when the checks
            // below fail. An error while copying does not fail the test.
            fs::copy_file(shot, name, fs::copy_options::overwrite_existing, ignored);
            int w = 0, h = 0, channels = 0;
            // Asks for three channels whatever the file has, which is what the steps of three
            // below rely on.
            stbi_uc* px = stbi_load(shot.string().c_str(), &w, &h, &channels, 3);
            ASSERT_NE(px, nullptr) << name;
            // The panel's dark colour fills most of the window.
            size_t dark = 0;
            // A pixel counts when its red, green and blue are each less than 12 away from (20, 23,
            // 26), so red may be 9 to 31. The comparison adds 1 or 0 to the count.
            for (size_t i = 0; i + 2 < size_t(w) * size_t(h) * 3; i += 3)
                dark += std::abs(px[i] - 20) < 12 && std::abs(px[i + 1] - 23) < 12 && std::abs(px[i + 2] - 26) < 12;
            // Freed before the last check; px is not read after this.
            stbi_image_free(px);
            EXPECT_GT(double(dark) / (double(w) * double(h)), 0.5) << name;
        }
    }
}

// Installs the build under a prefix in the temporary folder and starts the installed program
// itself, so that the folder layout of the install is tested along with the binary.
TEST_F(ControlsSettingsTest, TheInstalledGameFindsItsAssetsAndSavesInTheDataFolder) {
    const fs::path prefix = dir.path() / "prefix";
    ProgramRun install = test::runProgram({ZEDFENCE_CMAKE, "--install", ZEDFENCE_BUILD_DIR, "--prefix", prefix.string()},
                                          test::environmentWithout({}), dir.path());
    // Stops here on failure, since the checks that follow need the installed files.
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    for (const char* file : {"bin/zedfence", "share/zedfence/assets/scenes/MenuScene.json",
                             "share/applications/zedfence.desktop", "share/icons/hicolor/scalable/apps/zedfence.svg"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    EXPECT_NE(test::readFile(prefix / "share/applications/zedfence.desktop").find("Exec=zedfence"), std::string::npos);

    // Started from elsewhere, with no asset folder given: the install's own, and the XDG data folder.
    const fs::path xdg = dir.path() / "xdg", dump = dir.path() / "installed.json";
    // ZEDFENCE_ASSETS would lead the game to another asset folder. XDG_DATA_HOME is taken out
    // first and then added with the new value, so that it does not stand in the list twice.
    std::vector<std::string> env = test::environmentWithout({"ZEDFENCE_ASSETS", "XDG_DATA_HOME", "DISPLAY", "WAYLAND_DISPLAY"});
    env.push_back("XDG_DATA_HOME=" + xdg.string());
    // Started without play(), which would pass the asset and save folders as arguments and so hide
    // whether the game finds them by itself.
    ProgramRun r = test::runProgram({(prefix / "bin/zedfence").string(), "--headless", "--frames",
                                     std::to_string(kTitleFrame + 4), "--dump", dump.string()},
                                    env, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The menu scene comes from the asset files, so reaching it shows that the installed ones were
    // found.
    EXPECT_EQ(activeScene(readJson(dump)), "MenuScene") << r.out;
    // The store must have been made in a folder named after the game below the given data folder.
    EXPECT_TRUE(fs::is_regular_file(xdg / "zedfence" / "preferences.db"));
}

} // namespace
} // namespace zf
