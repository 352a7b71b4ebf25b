// The real game in a window under a virtual display: the starter weapons in hand, and
// the sun's shadows at the low and the high quality level. The screenshots are kept beside the
// suite (build/tests/e2e-weapon-*.png, e2e-shadows-*.png) for a look after the run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <stb_image.h>

#include "platform/services/Preferences.h"
#include "support/GameProcess.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

namespace fs = std::filesystem;

fs::path assets() {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS")) return env;
    return fs::path(ZEDFENCE_BINARY).parent_path() / "assets";
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    /// Mean brightness of a rectangle given as fractions of the picture.
    float brightness(float x0, float y0, float x1, float y1) const {
        double sum = 0;
        size_t n = 0;
        for (int y = static_cast<int>(y0 * static_cast<float>(height)); y < static_cast<int>(y1 * static_cast<float>(height)); ++y)
            for (int x = static_cast<int>(x0 * static_cast<float>(width)); x < static_cast<int>(x1 * static_cast<float>(width)); ++x) {
                const size_t i = 3 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
                sum += rgb[i] + rgb[i + 1] + rgb[i + 2];
                ++n;
            }
        return n ? static_cast<float>(sum / (3.0 * static_cast<double>(n))) : 0;
    }
    /// Mean absolute difference from another picture over a rectangle, 0 to 255.
    float difference(const Picture& other, float x0, float y0, float x1, float y1) const {
        double sum = 0;
        size_t n = 0;
        for (int y = static_cast<int>(y0 * static_cast<float>(height)); y < static_cast<int>(y1 * static_cast<float>(height)); ++y)
            for (int x = static_cast<int>(x0 * static_cast<float>(width)); x < static_cast<int>(x1 * static_cast<float>(width)); ++x)
                for (int c = 0; c < 3; ++c) {
                    const size_t i = 3 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) +
                                     static_cast<size_t>(c);
                    sum += std::abs(static_cast<int>(rgb[i]) - static_cast<int>(other.rgb[i]));
                    ++n;
                }
        return n ? static_cast<float>(sum / static_cast<double>(n)) : 0;
    }
};

class LookAndFeelTest : public ::testing::Test {
protected:
    void SetUp() override {
        xvfbRun = test::findOnPath("xvfb-run");
        if (xvfbRun.empty())
            GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb): no display to render in";
    }

    /// Plays a scene in a 1280x720 window from a fresh save with the given preferences and
    /// script, keeps its last frame as `kept` and reads it.
    Picture play(const std::string& scene, const std::string& name,
                 const std::vector<std::pair<std::string, int>>& saved, const std::string& script, int frames,
                 const std::string& kept, const fs::path& assetFolder = assets()) {
        const fs::path folder = dir.path() / name;
        fs::create_directories(folder / "data");
        {
            Preferences prefs(folder / "data" / "preferences.db");
            for (const auto& [key, value] : saved) prefs.setInt(key, value);
        }
        const fs::path scriptFile = folder / "script.txt";
        std::ofstream(scriptFile) << script;
        const fs::path shot = folder / "shot.png";
        const test::ProgramRun run = test::runProgram(
            {xvfbRun, "-a", "-s", "-screen 0 1280x720x24", ZEDFENCE_BINARY, "--scene", scene, "--frames",
             std::to_string(frames), "--frame-time", "0.05", "--input", scriptFile.string(), "--screenshot",
             shot.string(), "--data-dir", (folder / "data").string(), "--assets", assetFolder.string()},
            test::environmentWithout({}), folder);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        std::error_code ignored;
        fs::copy_file(shot, kept, fs::copy_options::overwrite_existing, ignored);
        Picture p;
        int channels = 0;
        if (unsigned char* pixels = stbi_load(shot.string().c_str(), &p.width, &p.height, &channels, 3)) {
            p.rgb.assign(pixels, pixels + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
            stbi_image_free(pixels);
        }
        EXPECT_EQ(p.width, 1280) << name << ": no screenshot";
        return p;
    }

    std::string xvfbRun;
    test::TempDir dir;
};

TEST_F(LookAndFeelTest, TheStarterWeaponsInHandLookTheirOwn) {
    // Standing still in the hub, the pistol in hand; then the knife, the other starter weapon,
    // taken with its quick-use slot key.
    const std::vector<std::pair<std::string, int>> hub = {{"NeedTutorial", 0}, {"CurrentWave", 2}};
    const Picture pistol = play("GameScene", "Pistol", hub, "frame 0 look 0 0\n", 50, "e2e-weapon-Pistol.png");
    const Picture knife = play("GameScene", "Knife", hub, "frame 10 tap slot5\n", 50, "e2e-weapon-Knife.png");
    ASSERT_FALSE(pistol.rgb.empty());
    ASSERT_FALSE(knife.rgb.empty());
    // The weapon and the arms fill the lower middle and right of the view.
    EXPECT_GT(knife.difference(pistol, 0.35f, 0.55f, 1.0f, 1.0f), 2.0f) << "the knife looks like the pistol in hand";
    EXPECT_LT(knife.difference(pistol, 0.0f, 0.0f, 0.3f, 0.3f), 1.0f) << "the same view apart from the weapon";
}

TEST_F(LookAndFeelTest, TheHighLevelCastsTheBuildingsShadowsTheLowLevelDoesNot) {
    const Picture low = play("Arena", "Low", {{"QualityLevel", 0}}, "frame 0 look 0 0\n", 20, "e2e-shadows-low.png");
    const Picture high = play("Arena", "High", {{"QualityLevel", 2}}, "frame 0 look 0 0\n", 20, "e2e-shadows-high.png");
    ASSERT_FALSE(low.rgb.empty());
    ASSERT_FALSE(high.rgb.empty());
    // The yard floor just beyond the doorway lies in the shadow of the hall's wall at High only;
    // the floor farther out is in the sun at both levels. Ratios within one picture: the levels
    // differ in other ways too (the motion blur's veil, the view's resolution).
    auto shade = [](const Picture& p) {
        return p.brightness(0.47f, 0.627f, 0.53f, 0.648f) / p.brightness(0.47f, 0.55f, 0.53f, 0.6f);
    };
    EXPECT_LT(shade(high), 0.8f) << "no shadow behind the wall at High";
    EXPECT_GT(shade(low), 0.9f) << "a shadow map's shadow at Low";
}

TEST_F(LookAndFeelTest, TheHubsLampsLightItAtTheLowAndTheHighLevel) {
    // The same hub from assets whose game scene has its lamps taken out.
    const fs::path unlit = dir.path() / "assets-unlit";
    fs::copy(assets(), unlit, fs::copy_options::recursive);
    {
        std::ifstream in(assets() / "scenes" / "GameScene.json");
        std::string scene((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::regex lamp(R"(\{"type": "PointLight"[^}]*\})");
        ASSERT_TRUE(std::regex_search(scene, lamp)) << "the game scene has no lamps to take out";
        std::ofstream(unlit / "scenes" / "GameScene.json") << std::regex_replace(scene, lamp, "");
    }
    for (const int level : {0, 2}) {
        SCOPED_TRACE("quality level " + std::to_string(level));
        const std::vector<std::pair<std::string, int>> hub = {
            {"NeedTutorial", 0}, {"CurrentWave", 2}, {"QualityLevel", level}};
        const std::string suffix = level == 0 ? "low" : "high";
        const Picture lit = play("GameScene", "Lit" + suffix, hub, "frame 0 look 0 0\n", 30,
                                 "e2e-lamps-lit-" + suffix + ".png");
        const Picture dark = play("GameScene", "Unlit" + suffix, hub, "frame 0 look 0 0\n", 30,
                                  "e2e-lamps-unlit-" + suffix + ".png", unlit);
        ASSERT_FALSE(lit.rgb.empty());
        ASSERT_FALSE(dark.rgb.empty());
        // The room left of the weapon: floor and walls under the lamps.
        EXPECT_GT(lit.brightness(0.0f, 0.3f, 0.3f, 1.0f), 1.1f * dark.brightness(0.0f, 0.3f, 0.3f, 1.0f))
            << "the lamps add no light to the room";
    }
}

} // namespace
} // namespace zf
