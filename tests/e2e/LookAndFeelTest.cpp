// The real game in a window under a virtual display: every weapon of the catalogue in hand, the
// shop's icons, and the sun's shadows at the low and the high quality level. The screenshots are
// kept beside the suite (build/tests/e2e-weapon-*.png, e2e-shop-icons.png, e2e-shadows-*.png)
// for a look after the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <iterator>
#include <regex>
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
    /// Mean absolute deviation of the brightness from its mean over a rectangle, 0 to 255: 0 for
    /// a region of one colour.
    float spread(float x0, float y0, float x1, float y1) const {
        const float mean = brightness(x0, y0, x1, y1);
        double sum = 0;
        size_t n = 0;
        forEach(x0, y0, x1, y1, [&](size_t i) {
            sum += std::abs((rgb[i] + rgb[i + 1] + rgb[i + 2]) / 3.0 - mean);
            ++n;
        });
        return n ? static_cast<float>(sum / static_cast<double>(n)) : 0;
    }
    /// Mean absolute difference between two equal rectangles of this picture (corners x0, y0
    /// and x1, y1, width w, height h, fractions of the picture), 0 to 255.
    float shiftedDifference(float x0, float y0, float x1, float y1, float w, float h) const {
        const int dx = static_cast<int>((x1 - x0) * static_cast<float>(width)), dy = static_cast<int>((y1 - y0) * static_cast<float>(height));
        double sum = 0;
        size_t n = 0;
        forEach(x0, y0, x0 + w, y0 + h, [&](size_t i) {
            const size_t j = i + 3 * (static_cast<size_t>(dy) * static_cast<size_t>(width) + static_cast<size_t>(dx));
            for (size_t c = 0; c < 3; ++c) sum += std::abs(static_cast<int>(rgb[i + c]) - static_cast<int>(rgb[j + c]));
            n += 3;
        });
        return n ? static_cast<float>(sum / static_cast<double>(n)) : 0;
    }
    /// Calls f with the index of every pixel's red byte in a rectangle of fractions.
    template <typename F>
    void forEach(float x0, float y0, float x1, float y1, F&& f) const {
        for (int y = static_cast<int>(y0 * static_cast<float>(height)); y < static_cast<int>(y1 * static_cast<float>(height)); ++y)
            for (int x = static_cast<int>(x0 * static_cast<float>(width)); x < static_cast<int>(x1 * static_cast<float>(width)); ++x)
                f(3 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)));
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

    /// Starts a scene in a 1280x720 window from a fresh save with the given preferences and
    /// script, to stop after that many frames; its files go to a folder of its name.
    pid_t start(const std::string& scene, const std::string& name, const std::vector<std::pair<std::string, int>>& saved,
                const std::string& script, int frames, const fs::path& assetFolder = assets()) {
        const fs::path folder = dir.path() / name;
        test::seedStore(folder / "data", saved);
        const fs::path scriptFile = folder / "script.txt";
        std::ofstream(scriptFile) << script;
        return test::startProgram(
            {xvfbRun, "-a", "-s", "-screen 0 1280x720x24", ZEDFENCE_BINARY, "--scene", scene, "--frames",
             std::to_string(frames), "--frame-time", "0.05", "--input", scriptFile.string(), "--screenshot",
             (folder / "shot.png").string(), "--dump", (folder / "dump.json").string(), "--data-dir",
             (folder / "data").string(), "--assets", assetFolder.string()},
            test::environmentWithout({}), folder);
    }

    /// The last frame of a finished run, kept as `kept`.
    Picture finish(const std::string& name, const std::string& kept) {
        const fs::path shot = dir.path() / name / "shot.png";
        std::error_code ignored;
        fs::copy_file(shot, kept, fs::copy_options::overwrite_existing, ignored);
        Picture p;
        int channels = 0;
        if (unsigned char* pixels = stbi_load(shot.string().c_str(), &p.width, &p.height, &channels, 3)) {
            p.rgb.assign(pixels, pixels + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
            stbi_image_free(pixels);
        }
        EXPECT_EQ(p.width, 1280) << name << ": no screenshot\n"
                                 << test::readFile(dir.path() / name / "stdout.txt")
                                 << test::readFile(dir.path() / name / "stderr.txt");
        return p;
    }

    Picture play(const std::string& scene, const std::string& name,
                 const std::vector<std::pair<std::string, int>>& saved, const std::string& script, int frames,
                 const std::string& kept, const fs::path& assetFolder = assets()) {
        EXPECT_EQ(test::waitForExit(start(scene, name, saved, script, frames, assetFolder)), 0) << name;
        return finish(name, kept);
    }

    std::string xvfbRun;
    test::TempDir dir;
};

/// A weapon of the catalogue as the hub's list shop takes it in hand: owned through its saved
/// key, then HOLD on its row of the owned list (knife, pistol, the weapon, the medic bag).
struct HeldWeapon {
    const char* name;
    int32_t itemID;
    int32_t ownedRow; ///< 0 none (the pistol is in hand from the start)
};

constexpr HeldWeapon kCatalogue[] = {
    {"Pistol", 1, 0},          {"Knife", 6, 1},          {"HeavyPistol", 2, 3},    {"SMG", 9, 3},
    {"AssaultRifle", 13, 3},   {"MarksmanRifle", 29, 3}, {"PumpShotgun", 18, 3},   {"SawnOffShotgun", 19, 3},
    {"RocketLauncher", 22, 3}, {"Grenade", 23, 3},       {"SmokeGrenade", 24, 3},  {"Flashbang", 25, 3},
    {"FireAxe", 8, 3},         {"Crowbar", 30, 3},
};

// The hub's list shop at 1280x720: its button, the owned rows' HOLD buttons, BACK.
constexpr const char* kShopButton = "0.823 0.315";
constexpr float kHoldX = 0.459f, kFirstOwnedRowY = 0.313f, kOwnedRowStep = 0.0485f;
constexpr const char* kShopBack = "0.927 0.093";

std::string heldScript(const HeldWeapon& w) {
    if (w.ownedRow == 0) return "frame 0 look 0 0\n";
    const float y = kFirstOwnedRowY + kOwnedRowStep * static_cast<float>(w.ownedRow - 1);
    return std::string("time 2.0 click ") + kShopButton + "\ntime 2.8 click " + std::to_string(kHoldX) + " " +
           std::to_string(y) + "\ntime 3.4 click " + kShopBack + "\n";
}

/// The item id of the weapon in hand in a dump of the game scene (-1 when none is read).
int32_t weaponInHand(const fs::path& dump) {
    const nlohmann::json state = nlohmann::json::parse(test::readFile(dump), nullptr, false);
    if (state.is_discarded()) return -1;
    for (const nlohmann::json& scene : state["scenes"])
        for (const nlohmann::json& o : scene["objects"])
            if (o["path"] == "Player")
                for (const nlohmann::json& c : o["components"])
                    if (c["type"] == "FP_SwitchWeapon") return c["currentGun"].get<int32_t>();
    return -1;
}

TEST_F(LookAndFeelTest, EveryWeaponOfTheCatalogueInHandLooksItsOwn) {
    // Standing still in the hub with each weapon in hand in turn; four games at a time.
    constexpr size_t kCount = std::size(kCatalogue);
    std::vector<Picture> pictures(kCount);
    std::vector<int32_t> inHand(kCount, -1);
    constexpr size_t kAtOnce = 4;
    for (size_t first = 0; first < kCount; first += kAtOnce) {
        std::vector<std::pair<size_t, pid_t>> running;
        for (size_t i = first; i < std::min(kCount, first + kAtOnce); ++i) {
            const HeldWeapon& w = kCatalogue[i];
            std::vector<std::pair<std::string, int>> saved = {{"NeedTutorial", 0}, {"CurrentWave", 2}, {"PlayerMoney", 100000}};
            if (w.ownedRow > 1) saved.emplace_back("WeaponID" + std::to_string(w.itemID), 1);
            running.emplace_back(i, start("GameScene", w.name, saved, heldScript(w), 100));
        }
        for (const auto& [i, pid] : running) {
            EXPECT_EQ(test::waitForExit(pid), 0) << kCatalogue[i].name;
            pictures[i] = finish(kCatalogue[i].name, std::string("e2e-weapon-") + kCatalogue[i].name + ".png");
            inHand[i] = weaponInHand(dir.path() / kCatalogue[i].name / "dump.json");
        }
    }
    for (size_t i = 0; i < kCount; ++i) {
        const char* name = kCatalogue[i].name;
        ASSERT_FALSE(pictures[i].rgb.empty()) << name;
        EXPECT_EQ(inHand[i], kCatalogue[i].itemID) << name << " is not the weapon in hand";
        // The weapon and the arms fill the lower middle and right of the view with shapes of
        // their own: light and dark parts, not one dark block.
        EXPECT_GT(pictures[i].spread(0.5f, 0.5f, 0.85f, 0.95f), 20.0f) << name << " reads as a block";
        for (size_t j = 0; j < i; ++j) {
            EXPECT_GT(pictures[i].difference(pictures[j], 0.45f, 0.45f, 1.0f, 1.0f), 2.0f)
                << name << " looks like " << kCatalogue[j].name << " in hand";
            EXPECT_LT(pictures[i].difference(pictures[j], 0.0f, 0.0f, 0.3f, 0.3f), 1.0f)
                << name << " and " << kCatalogue[j].name << ": the same view apart from the weapon";
        }
    }
}

TEST_F(LookAndFeelTest, TheShopShowsAnIconOfItsOwnForEveryItem) {
    // Everything bought but the rifles and the launcher: the list shop's two columns hold every item.
    std::vector<std::pair<std::string, int>> saved = {{"NeedTutorial", 0}, {"CurrentWave", 2}, {"PlayerMoney", 100000}};
    for (const HeldWeapon& w : kCatalogue)
        if (w.ownedRow > 1 && w.itemID != 13 && w.itemID != 29 && w.itemID != 22)
            saved.emplace_back("WeaponID" + std::to_string(w.itemID), 1);
    const pid_t pid = start("GameScene", "Shop", saved, std::string("time 2.0 click ") + kShopButton + "\n", 60);
    EXPECT_EQ(test::waitForExit(pid), 0);
    const Picture shop = finish("Shop", "e2e-shop-icons.png");
    ASSERT_FALSE(shop.rgb.empty());
    // Each row's icon (left of its name) stands out of the row, and no two icons are alike.
    std::vector<std::pair<float, float>> icons; // left x, middle y of each icon cell
    for (int row = 0; row < 3; ++row) icons.emplace_back(0.018f, 0.313f + 0.0485f * static_cast<float>(row));
    for (int row = 0; row < 12; ++row) icons.emplace_back(0.256f, 0.313f + 0.0485f * static_cast<float>(row));
    for (size_t i = 0; i < icons.size(); ++i) {
        const auto [x, y] = icons[i];
        EXPECT_GT(shop.spread(x, y - 0.018f, x + 0.03f, y + 0.018f), 12.0f) << "no icon in row " << i;
        for (size_t j = 0; j < i; ++j) {
            const auto [x2, y2] = icons[j];
            EXPECT_GT(shop.shiftedDifference(x, y - 0.018f, x2, y2 - 0.018f, 0.03f, 0.036f), 4.0f)
                << "rows " << j << " and " << i << " show one icon";
        }
    }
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
