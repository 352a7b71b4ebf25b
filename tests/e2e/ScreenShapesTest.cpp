// The real game in windows of the shapes players bring, under a virtual display big enough for
// all of them: the title in English, German and Chinese, the hit marker of a body shot and of a
// head shot, and the HUD from 800 x 600 to 2560 x 1440 and on a phone's 20:9. The screenshots are
// kept beside the suite (build/tests/e2e-title-*.png, e2e-hit-*.png, e2e-hud-*.png) for a look
// after the run; the layout itself (texts over texts, cut off, spilling out of their buttons) is
// checked at every shape and in every language by the scene suite's InterfaceSizesTest.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "support/GameProcess.h"
#include "support/SeededStore.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

namespace fs = std::filesystem;
using test::ProgramRun;

/// The virtual screen: every window of the suite fits on it.
constexpr const char* kScreen = "-screen 0 2560x1440x24";
/// The first frame of the title screen: the start-up panel's 2 s at 60 frames a second.
constexpr int kTitleFrame = 122;

fs::path sourceAssets() {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS")) return env;
    return fs::path(ZEDFENCE_BINARY).parent_path() / "assets";
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const {
        return &rgb[3 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x))];
    }
    /// Share of the pixels of a rectangle (fractions of the picture) for which `test` holds.
    template <class Test>
    double share(float x0, float y0, float x1, float y1, Test test) const {
        size_t n = 0, hits = 0;
        for (int y = static_cast<int>(y0 * static_cast<float>(height));
             y < static_cast<int>(y1 * static_cast<float>(height)); ++y)
            for (int x = static_cast<int>(x0 * static_cast<float>(width));
                 x < static_cast<int>(x1 * static_cast<float>(width)); ++x) {
                const unsigned char* p = at(x, y);
                hits += test(p[0], p[1], p[2]);
                ++n;
            }
        return n ? static_cast<double>(hits) / static_cast<double>(n) : 0;
    }
    double whiteShare(float x0, float y0, float x1, float y1) const {
        return share(x0, y0, x1, y1, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
    }
    double redShare(float x0, float y0, float x1, float y1) const {
        return share(x0, y0, x1, y1, [](int r, int g, int b) { return r > 170 && g < 80 && b < 80; });
    }
};

class ScreenShapesTest : public ::testing::Test {
protected:
    void SetUp() override {
        xvfbRun = test::findOnPath("xvfb-run");
        if (xvfbRun.empty())
            GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb): no display to render in";
    }

    struct Shot {
        ProgramRun run;
        Picture picture;
    };

    /// Plays in a window of that size from a store with these keys, keeps the last frame as
    /// `kept` and reads it.
    Shot play(const std::string& name, const std::string& window, const std::vector<std::string>& args,
              const std::vector<std::pair<std::string, int32_t>>& saved, const std::string& script = "",
              const fs::path& assets = sourceAssets()) {
        const fs::path folder = dir.path() / name;
        test::seedStore(folder / "data", saved);
        const fs::path shot = folder / "shot.png";
        std::vector<std::string> command = {xvfbRun,
                                            "-a",
                                            "-s",
                                            kScreen,
                                            ZEDFENCE_BINARY,
                                            "--window",
                                            window,
                                            "--screenshot",
                                            shot.string(),
                                            "--data-dir",
                                            (folder / "data").string(),
                                            "--assets",
                                            assets.string()};
        command.insert(command.end(), args.begin(), args.end());
        if (!script.empty()) {
            std::ofstream(folder / "script.txt") << script;
            command.insert(command.end(), {"--input", (folder / "script.txt").string()});
        }
        Shot s;
        s.run = test::runProgram(command, test::environmentWithout({}), folder);
        EXPECT_EQ(s.run.exitCode, 0) << name << "\n" << s.run.out << s.run.err;
        EXPECT_EQ(s.run.err.find("no glyph"), std::string::npos) << s.run.err;
        std::error_code ignored;
        fs::copy_file(shot, "e2e-" + name + ".png", fs::copy_options::overwrite_existing, ignored);
        int channels = 0;
        if (unsigned char* pixels =
                stbi_load(shot.string().c_str(), &s.picture.width, &s.picture.height, &channels, 3)) {
            s.picture.rgb.assign(pixels, pixels + static_cast<size_t>(s.picture.width) *
                                                      static_cast<size_t>(s.picture.height) * 3);
            stbi_image_free(pixels);
        }
        return s;
    }

    std::string xvfbRun;
    test::TempDir dir;
};

TEST_F(ScreenShapesTest, TheTitleInThreeLanguages) {
    // The menu's buttons over the diorama: their labels are white, the diorama behind is not.
    std::vector<Picture> titles;
    for (const char* language : {"en", "de", "cn"}) {
        SCOPED_TRACE(language);
        Shot s = play(
            std::string("title-") + language, "1280x720",
            {"--language", language, "--frames", std::to_string(kTitleFrame + 20), "--frame-time", "0.0166667"}, {});
        ASSERT_EQ(s.picture.width, 1280) << "no screenshot";
        EXPECT_NE(s.run.out.find("first frame of MenuScene shown"), std::string::npos) << s.run.out;
        EXPECT_GT(s.picture.whiteShare(0.4f, 0.5f, 0.6f, 0.72f), 0.002) << "the START and SETTINGS labels";
        titles.push_back(std::move(s.picture));
    }
    // The buttons' labels differ by language.
    auto changedPixels = [](const Picture& a, const Picture& b) {
        size_t changed = 0;
        if (a.rgb.size() != b.rgb.size()) return changed;
        for (int y = a.height * 52 / 100; y < a.height * 72 / 100; ++y)
            for (int x = a.width * 2 / 5; x < a.width * 3 / 5; ++x)
                changed += std::abs(a.at(x, y)[0] - b.at(x, y)[0]) > 60;
        return changed;
    };
    EXPECT_GT(changedPixels(titles[0], titles[1]), 200u) << "the German buttons read as the English ones";
    EXPECT_GT(changedPixels(titles[0], titles[2]), 200u) << "the Chinese buttons read as the English ones";
}

TEST_F(ScreenShapesTest, AHitMarkerOverTheCrosshairWhiteForTheBodyRedForTheHead) {
    // The sandbox with one more walker standing in the room, seven metres ahead of the player.
    test::TempDir assets;
    fs::copy(sourceAssets(), assets.path(), fs::copy_options::recursive);
    nlohmann::json arena = nlohmann::json::parse(test::readFile(assets.path() / "scenes" / "Arena.json"));
    arena["objects"].push_back(
        {{"template", "ZombieWalker"}, {"name", "Target"}, {"position", {0, 0, 4}}, {"rotation", {0, 180, 0}}});
    std::ofstream(assets.path() / "scenes" / "ShootingRange.json") << arena.dump(1);
    const std::vector<std::pair<std::string, int32_t>> store = {{"QualityLevel", 2}};
    // The pistol is drawn by 1 s; one shot in the last frame, the picture while the mark is bright.
    const std::vector<std::string> args = {"--scene", "ShootingRange", "--frames", "22", "--frame-time", "0.05"};
    Shot body = play("hit-body", "1280x720", args, store, "frame 1 look 0 -6\nframe 21 tap shoot\n", assets.path());
    Shot head = play("hit-head", "1280x720", args, store, "frame 1 look 0 2\nframe 21 tap shoot\n", assets.path());
    Shot none = play("hit-none", "1280x720", args, store, "frame 1 look 0 -6\n", assets.path());
    ASSERT_EQ(body.picture.width, 1280);
    ASSERT_EQ(head.picture.width, 1280);
    ASSERT_EQ(none.picture.width, 1280);
    // The marks' strokes lie on the diagonals around the crosshair, within 30 pixels of the middle
    // (the crosshair's own cross is on the axes, the same in all three pictures).
    const float x0 = 0.5f - 30.0f / 1280, x1 = 0.5f + 30.0f / 1280, y0 = 0.5f - 30.0f / 720, y1 = 0.5f + 30.0f / 720;
    const double pixels = 60.0 * 60.0;
    EXPECT_GT((body.picture.whiteShare(x0, y0, x1, y1) - none.picture.whiteShare(x0, y0, x1, y1)) * pixels, 20)
        << "no white mark after the body shot";
    EXPECT_GT((head.picture.redShare(x0, y0, x1, y1) - none.picture.redShare(x0, y0, x1, y1)) * pixels, 20)
        << "no red mark after the head shot";
}

struct HudShape {
    const char* name;
    const char* window;
    int width, height;
    const char* language;
    bool hub; ///< the hub's view (level list, shop, settings) instead of the hall's countdown
};

class HudShapeTest : public ScreenShapesTest, public ::testing::WithParamInterface<HudShape> {};

TEST_P(HudShapeTest, TheHudFillsTheWindowAtItsOwnSize) {
    const HudShape c = GetParam();
    const std::vector<std::pair<std::string, int32_t>> hall = {{"NeedTutorial", 0}, {"CurrentWave", 0}};
    const std::vector<std::pair<std::string, int32_t>> hub = {{"NeedTutorial", 0}, {"CurrentWave", 2}};
    Shot s = play(std::string("hud-") + c.name, c.window,
                  {"--scene", "GameScene", "--language", c.language, "--frames", "40", "--frame-time", "0.05"},
                  c.hub ? hub : hall);
    ASSERT_EQ(s.picture.width, c.width) << "the window is not the size asked for";
    ASSERT_EQ(s.picture.height, c.height);
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_NE(s.run.out.find("in a " + size + " window"), std::string::npos) << s.run.out;
    // The HUD's white labels and buttons at the four sides, not one corner of a 1280 x 720 layout.
    EXPECT_GT(s.picture.whiteShare(0, 0, 0.5f, 0.5f), 0.0005) << "upper left";
    EXPECT_GT(s.picture.whiteShare(0.5f, 0.5f, 1, 1), 0.0005) << "lower right";
    EXPECT_GT(s.picture.whiteShare(0.5f, 0, 1, 0.5f), 0.0005) << "upper right";
}

INSTANTIATE_TEST_SUITE_P(Shapes, HudShapeTest,
                         ::testing::Values(HudShape{"800x600", "800x600", 800, 600, "en", false},
                                           HudShape{"2560x1080", "2560x1080", 2560, 1080, "en", false},
                                           HudShape{"2560x1440", "2560x1440", 2560, 1440, "en", false},
                                           HudShape{"phone-2400x1080", "2400x1080", 2400, 1080, "en", false},
                                           HudShape{"hub-800x600-de", "800x600", 800, 600, "de", true},
                                           HudShape{"hub-2560x1440-de", "2560x1440", 2560, 1440, "de", true},
                                           HudShape{"hub-phone-1600x720-ru", "1600x720", 1600, 720, "ru", true},
                                           HudShape{"800x600-ru", "800x600", 800, 600, "ru", false}),
                         [](const auto& caseInfo) {
                             std::string name = caseInfo.param.name;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

} // namespace
} // namespace zf
