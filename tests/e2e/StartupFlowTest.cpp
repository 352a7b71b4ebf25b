// The way a player meets the game, through the real binary headless and in a window: the
// start-up panel, the title screen about two seconds later, START through the loading bar into
// the game, the settings view from the title and from the hub, the quality's 3-D view size read
// back from the renderer, and the choices kept over a restart. The windowed runs keep their
// screenshots (build/tests/e2e-startup-*.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "localisation/MultiLanguages.h"
#include "support/GameProcess.h"
#include "support/SeededStore.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

namespace fs = std::filesystem;
using test::ProgramRun;

// Where the title screen's and the settings view's controls are, as fractions of the window
// (canvas positions of a 1920 x 1080 reference, from the centre).
constexpr const char* kStart = "0.5 0.5556";           // MenuPanel/StartButton (0, -60)
constexpr const char* kSettings = "0.5 0.6759";        // MenuPanel/SettingsButton (0, -190)
constexpr const char* kQualityList = "0.5833 0.3981";  // SettingsPanel/QualityDropdown (160, 110)
constexpr const char* kLanguageList = "0.5833 0.5093"; // SettingsPanel/LanguageDropdown (160, -10)
constexpr const char* kHubSettings = "0.8229 0.4167";  // NewMainView/SettingsButton (620, 90)
/// Row i of the open quality list: rows of the list's height (60) under it.
std::string qualityRow(int i) {
    const double y = 0.3981 + (i + 1) * 60.0 / 1080.0;
    return "0.5833 " + std::to_string(y);
}
/// The first frame of the title screen: the start-up panel's 2 s of real time at 60 frames a
/// second, and the frame the load takes.
constexpr int kTitleFrame = 122;

fs::path assets() {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS")) return env;
    return fs::path(ZEDFENCE_BINARY).parent_path() / "assets";
}

nlohmann::json readJson(const fs::path& p) { return nlohmann::json::parse(test::readFile(p), nullptr, false); }

/// The active regular scene of a dump (the last one that is not kept for the run).
std::string activeScene(const nlohmann::json& dump) {
    std::string name;
    for (auto& s : dump["scenes"]) {
        const std::string n = s["name"].get<std::string>();
        if (n != "DontDestroyOnLoad" && n != "Templates") name = n;
    }
    return name;
}

/// The text of an object's label in a dump ("" when there is none).
std::string labelText(const nlohmann::json& dump, const std::string& path) {
    for (auto& s : dump["scenes"])
        for (auto& o : s["objects"])
            if (o["path"] == path)
                for (auto& c : o["components"])
                    if (c["type"] == "Label") return c["text"].get<std::string>();
    return "";
}

/// Whether an object of the dump is shown.
bool shown(const nlohmann::json& dump, const std::string& path) {
    for (auto& s : dump["scenes"])
        for (auto& o : s["objects"])
            if (o["path"] == path) return o["activeInHierarchy"].get<bool>();
    return false;
}

class StartupFlowTest : public ::testing::Test {
protected:
    fs::path data() { return dir.path() / "save"; }
    /// A run of the game; windowed under xvfb-run when asked (skipped without it).
    ProgramRun play(bool windowed, std::vector<std::string> args, const std::string& script = "") {
        if (!script.empty()) {
            const fs::path file = dir.path() / ("script" + std::to_string(++runs) + ".txt");
            std::ofstream(file) << script;
            args.insert(args.end(), {"--input", file.string()});
        }
        args.insert(args.end(), {"--data-dir", data().string(), "--assets", assets().string()});
        std::vector<std::string> command = test::gameCommand(ZEDFENCE_BINARY, windowed ? xvfbRun : "");
        command.insert(command.end(), args.begin(), args.end());
        return test::runProgram(command, test::environmentWithout({}), dir.path());
    }
    bool skipWindowed() {
        xvfbRun = test::findOnPath("xvfb-run");
        return xvfbRun.empty();
    }
    void storeTutorialDone(int wave = 0) { test::seedStore(data(), {{"NeedTutorial", 0}, {"CurrentWave", wave}}); }
    int stored(const char* key) { return test::storedInt(data(), key); }
    /// Keeps a screenshot for a look after the run and reads its pixels.
    std::vector<unsigned char> keep(const fs::path& shot, const std::string& name) {
        std::error_code ignored;
        fs::copy_file(shot, "e2e-startup-" + name + ".png", fs::copy_options::overwrite_existing, ignored);
        int w = 0, h = 0, channels = 0;
        stbi_uc* pixels = stbi_load(shot.string().c_str(), &w, &h, &channels, 3);
        std::vector<unsigned char> out;
        if (pixels && w == 1280 && h == 720) out.assign(pixels, pixels + size_t(w) * size_t(h) * 3);
        stbi_image_free(pixels);
        return out;
    }
    /// Share of pixels near a colour (each channel within 40 of it).
    static double shareNear(const std::vector<unsigned char>& px, int r, int g, int b) {
        size_t n = 0;
        for (size_t i = 0; i + 2 < px.size(); i += 3)
            n += std::abs(px[i] - r) < 40 && std::abs(px[i + 1] - g) < 40 && std::abs(px[i + 2] - b) < 40;
        return px.empty() ? 0 : double(n) / double(px.size() / 3);
    }

    test::TempDir dir;
    std::string xvfbRun;
    int runs = 0;
};

TEST_F(StartupFlowTest, WithoutASceneTheStartupPanelReachesTheTitleInTwoSeconds) {
    const fs::path before = dir.path() / "before.json", after = dir.path() / "after.json";
    ProgramRun early = play(false, {"--frames", std::to_string(kTitleFrame - 4), "--dump", before.string()});
    ASSERT_EQ(early.exitCode, 0) << early.err;
    EXPECT_EQ(activeScene(readJson(before)), "Startup");
    EXPECT_TRUE(shown(readJson(before), "Canvas/LoadPanel"));
    ProgramRun r = play(false, {"--frames", std::to_string(kTitleFrame + 2), "--dump", after.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(activeScene(readJson(after)), "MenuScene");
    EXPECT_TRUE(shown(readJson(after), "Canvas/MenuPanel/StartButton"));
    EXPECT_NE(r.out.find("advert moment: loading start"), std::string::npos);
    EXPECT_NE(r.out.find("advert moment: loading end"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

TEST_F(StartupFlowTest, StartLeadsThroughTheLoadingBarIntoTheGameHeadless) {
    storeTutorialDone();
    const int press = kTitleFrame + 10;
    const std::string script = "frame " + std::to_string(press) + " click " + kStart + "\n";
    const fs::path during = dir.path() / "during.json", after = dir.path() / "after.json";
    // The bar shows 1.5 s (90 frames) before the game scene is asked for.
    ProgramRun r1 = play(false, {"--frames", std::to_string(press + 80), "--dump", during.string()}, script);
    ASSERT_EQ(r1.exitCode, 0) << r1.err;
    const auto d1 = readJson(during);
    EXPECT_EQ(activeScene(d1), "MenuScene");
    EXPECT_TRUE(shown(d1, "Canvas/MenuPanel/LoadingBar")) << "the loading screen covers the menu";
    ProgramRun r2 = play(false, {"--frames", std::to_string(press + 100), "--dump", after.string()}, script);
    ASSERT_EQ(r2.exitCode, 0) << r2.err;
    const auto d2 = readJson(after);
    EXPECT_EQ(activeScene(d2), "GameScene");
    EXPECT_FALSE(shown(d2, "Canvas/LoadingBar")) << "the game scene's own bar waits for the next change";
}

TEST_F(StartupFlowTest, QualityLowFromTheTitleHalvesTheViewAndSurvivesARestart) {
    const int open = kTitleFrame + 5;
    const std::string script = "frame " + std::to_string(open) + " click " + kSettings + "\nframe " +
                               std::to_string(open + 5) + " click " + kQualityList + "\nframe " +
                               std::to_string(open + 10) + " click " + qualityRow(0) + "\n";
    ProgramRun r = play(false, {"--frames", std::to_string(open + 20)}, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("graphics quality Low (costly changes applied)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("screen resolution 640x360 on a 1280x720 display"), std::string::npos) << r.out;
    EXPECT_EQ(stored("QualityLevel"), 0);
    // The next run starts the title screen, and the game, at the saved level.
    storeTutorialDone();
    const std::string start = "frame " + std::to_string(kTitleFrame + 5) + " click " + kStart + "\n";
    ProgramRun again = play(false, {"--frames", std::to_string(kTitleFrame + 120)}, start);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const size_t first = again.out.find("screen resolution 640x360 on a 1280x720 display");
    ASSERT_NE(first, std::string::npos) << again.out;
    EXPECT_NE(again.out.find("screen resolution 640x360 on a 1280x720 display", first + 1), std::string::npos)
        << "the game scene's settings apply it again";
    EXPECT_EQ(stored("QualityLevel"), 0);
}

TEST_F(StartupFlowTest, TheLanguageListSwitchesTheTitleAndIsKeptForTheNextRun) {
    const int open = kTitleFrame + 5;
    const double chineseRow = 0.5093 + 8 * 60.0 / 1080.0; // row 7 under the list
    const std::string script = "frame " + std::to_string(open) + " click " + kSettings + "\nframe " +
                               std::to_string(open + 5) + " click " + kLanguageList + "\nframe " +
                               std::to_string(open + 10) + " click 0.5833 " + std::to_string(chineseRow) + "\n";
    const std::string startText = "Canvas/MenuPanel/StartButton/StartGameText";
    const std::string settingsTitle = "Canvas/MenuPanel/SettingsView/SettingsPanel/SettingsTitle";
    const std::string before = MultiLanguages::Language;
    MultiLanguages::SetLanguage(7);
    const std::string chineseStart = MultiLanguages::START_GAME(), chineseSettings = MultiLanguages::SETTINGS();
    MultiLanguages::Language = before;
    const fs::path dump = dir.path() / "chosen.json", again = dir.path() / "again.json";
    ProgramRun r = play(false, {"--frames", std::to_string(open + 15), "--dump", dump.string()}, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("本地翻译记载成功，在这里更改翻译"), std::string::npos);
    EXPECT_EQ(stored("Language"), 7);
    const auto chosen = readJson(dump);
    EXPECT_EQ(labelText(chosen, startText), chineseStart) << "the menu behind the view";
    EXPECT_EQ(labelText(chosen, settingsTitle), chineseSettings) << "the settings view itself";
    ProgramRun next = play(false, {"--frames", std::to_string(kTitleFrame + 2), "--dump", again.string()});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(labelText(readJson(again), startText), chineseStart);
    EXPECT_EQ(stored("Language"), 7);
}

TEST_F(StartupFlowTest, TheHubsSettingsButtonOpensTheSettingsView) {
    storeTutorialDone(1); // a game that has fought a wave starts in the hub
    const fs::path dump = dir.path() / "hub.json";
    const std::string script = std::string("frame 20 click ") + kHubSettings + "\nframe 25 click " + kQualityList +
                               "\nframe 30 click " + qualityRow(1) + "\n";
    ProgramRun r = play(false, {"--scene", "GameScene", "--frames", "40", "--dump", dump.string()}, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(shown(readJson(dump), "Canvas/NewMainView/SetView/SettingsPanel"));
    EXPECT_NE(r.out.find("screen resolution 853x480 on a 1280x720 display"), std::string::npos) << r.out;
    EXPECT_EQ(stored("QualityLevel"), 1);
}

// ---- In a window ----------------------------------------------------------------------------------

TEST_F(StartupFlowTest, TheRendererDrawsTheViewAtTheQualitysSize) {
    if (skipWindowed()) GTEST_SKIP() << "xvfb-run is not installed: no display to render in";
    const struct {
        int level;
        const char* line;
    } cases[] = {{0, "3-D view drawn at 640x360 in a 1280x720 window"},
                 {2, "3-D view drawn at 1280x720 in a 1280x720 window"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        test::seedStore(data(), {{"QualityLevel", c.level}});
        ProgramRun r = play(true, {"--frames", std::to_string(kTitleFrame + 10)});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        ASSERT_NE(r.out.find("window open"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("first frame of MenuScene shown"), std::string::npos) << r.out;
    }
}

TEST_F(StartupFlowTest, ScreenshotsOfTheStartupPanelTheLoadingScreenAndTheSettingsView) {
    if (skipWindowed()) GTEST_SKIP() << "xvfb-run is not installed: no display to render in";
    storeTutorialDone();
    const fs::path shot = dir.path() / "shot.png";
    // The start-up panel: a dark screen with the game's name in red.
    ProgramRun panel = play(true, {"--frames", "60", "--screenshot", shot.string()});
    ASSERT_EQ(panel.exitCode, 0) << panel.out << panel.err;
    const auto p = keep(shot, "panel");
    ASSERT_FALSE(p.empty());
    EXPECT_GT(shareNear(p, 8, 8, 10), 0.8) << "the panel's dark screen";
    EXPECT_GT(shareNear(p, 230, 51, 38), 0.001) << "the red title";

    // The loading screen, half a second after START.
    const int press = kTitleFrame + 10;
    ProgramRun loading = play(true, {"--frames", std::to_string(press + 30), "--screenshot", shot.string()},
                              "frame " + std::to_string(press) + " click " + kStart + "\n");
    ASSERT_EQ(loading.exitCode, 0) << loading.out << loading.err;
    const auto l = keep(shot, "loading");
    ASSERT_FALSE(l.empty());
    EXPECT_GT(shareNear(l, 10, 10, 13), 0.7) << "the loading screen covers the title";
    EXPECT_GT(shareNear(l, 230, 191, 64), 0.0008) << "the running bar";

    // The settings view over the title.
    ProgramRun settings = play(true, {"--frames", std::to_string(press + 10), "--screenshot", shot.string()},
                               "frame " + std::to_string(press) + " click " + kSettings + "\n");
    ASSERT_EQ(settings.exitCode, 0) << settings.out << settings.err;
    const auto s = keep(shot, "settings");
    ASSERT_FALSE(s.empty());
    EXPECT_GT(shareNear(s, 20, 23, 26), 0.2) << "the settings panel";
    EXPECT_GT(shareNear(s, 56, 61, 69), 0.02) << "its two lists";
}

} // namespace
} // namespace zf
