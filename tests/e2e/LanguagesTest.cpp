// The real game binary in the player's language: a fresh store on a Chinese desktop saves
// "Language" 7 and shows Chinese, on a German one 0 and English (headless and in a window); under
// every language of the table no screen of any scene keeps an English fixed label.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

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
using test::TempDir;

fs::path assets() {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS")) return env;
    return fs::path(ZEDFENCE_BINARY).parent_path() / "assets";
}

/// This process's environment on a desktop of that locale (LANG and LC_ALL; no LANGUAGE list).
std::vector<std::string> desktopIn(const std::string& locale) {
    std::vector<std::string> env = test::environmentWithout({"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"});
    env.push_back("LANG=" + locale);
    env.push_back("LC_ALL=" + locale);
    return env;
}

/// The text of every label (screen or 3-D) in a scene dump, by object path.
std::vector<std::pair<std::string, std::string>> labelTexts(const nlohmann::json& dump) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& scene : dump["scenes"])
        for (auto& o : scene["objects"])
            for (auto& c : o["components"])
                if ((c["type"] == "Label" || c["type"] == "TextMesh") && c.contains("text"))
                    out.emplace_back(o["path"].get<std::string>(), c["text"].get<std::string>());
    return out;
}

std::string textAt(const nlohmann::json& dump, const std::string& path) {
    for (auto& [p, text] : labelTexts(dump))
        if (p == path) return text;
    return "<no label at " + path + ">";
}

bool hasLatinWord(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (std::isalpha(static_cast<unsigned char>(text[i])) && std::isalpha(static_cast<unsigned char>(text[i + 1])))
            return true;
    return false;
}

/// Texts that are no language: the game's name, the pause sign, the frame counter.
bool isNoLanguage(const std::string& text) { return text == "ZEDFENCE" || text == "II" || text.ends_with(" fps"); }

/// The controls' key and button names ("W", "Left Shift", "Pad A"): the keys' own, in no language.
bool isKeyName(const std::string& path) {
    return path.find("/ControlRow_") != std::string::npos && !path.ends_with("/ControlName");
}

/// A store that starts the game scene in the hub (tutorial done, a wave fought).
void hubStore(const fs::path& data) { test::seedStore(data, {{"NeedTutorial", 0}, {"CurrentWave", 1}}); }

struct FirstRunCase {
    const char* name;
    const char* locale;
    int32_t saved;    ///< "Language" after the first run
    const char* fire; ///< the HUD's fire button
    const char* sign; ///< the hub's gun shop sign (a label of its own in two languages)
    bool windowed;
};

class FirstRunLanguageTest : public ::testing::TestWithParam<FirstRunCase> {
protected:
    TempDir dir;
};

TEST_P(FirstRunLanguageTest, TheDesktopsLanguageIsSavedAndShown) {
    const FirstRunCase c = GetParam();
    std::vector<std::string> args = {ZEDFENCE_BINARY,
                                     "--scene",
                                     "GameScene",
                                     "--frames",
                                     "30",
                                     "--frame-time",
                                     "0.05",
                                     "--data-dir",
                                     (dir.path() / "data").string(),
                                     "--assets",
                                     assets().string(),
                                     "--dump",
                                     (dir.path() / "dump.json").string()};
    if (c.windowed) {
        const std::string xvfbRun = test::findOnPath("xvfb-run");
        if (xvfbRun.empty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb)";
        args.insert(args.begin(), {xvfbRun, "-a", "-s", "-screen 0 1280x720x24"});
        args.insert(args.end(), {"--screenshot", (dir.path() / "shot.png").string()});
    } else {
        args.push_back("--headless");
    }
    const ProgramRun run = test::runProgram(args, desktopIn(c.locale), dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    if (c.windowed) {
        ASSERT_NE(run.out.find("window open"), std::string::npos) << run.out;
        EXPECT_EQ(run.err.find("no glyph"), std::string::npos) << run.err;
    }
    EXPECT_NE(run.out.find(std::string("first run: the interface language is ") + (c.saved == 7 ? "cn" : "en")),
              std::string::npos)
        << run.out;
    EXPECT_EQ(test::storedInt(dir.path() / "data", "Language"), c.saved);
    const auto dump = nlohmann::json::parse(test::readFile(dir.path() / "dump.json"));
    EXPECT_EQ(textAt(dump, "Canvas/Controls/ShootButton/ShootButtonText"), c.fire);
    EXPECT_EQ(textAt(dump, "Canvas/GameMenu/PauseText"), c.saved == 7 ? "暂停" : "Pause");
    EXPECT_EQ(textAt(dump, "Level_0/GunShop/GunShopSign"), c.sign);

    // The next run keeps the saved choice, on whatever desktop.
    const ProgramRun again = test::runProgram({ZEDFENCE_BINARY, "--headless", "--scene", "GameScene", "--frames", "5",
                                               "--data-dir", (dir.path() / "data").string(), "--assets",
                                               assets().string(), "--dump", (dir.path() / "again.json").string()},
                                              desktopIn(c.saved == 7 ? "de_DE.UTF-8" : "zh_CN.UTF-8"), dir.path());
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out.find("first run:"), std::string::npos);
    const auto second = nlohmann::json::parse(test::readFile(dir.path() / "again.json"));
    EXPECT_EQ(textAt(second, "Canvas/GameMenu/PauseText"), c.saved == 7 ? "暂停" : "Pause");
}

INSTANTIATE_TEST_SUITE_P(Desktops, FirstRunLanguageTest,
                         ::testing::Values(FirstRunCase{"ChineseHeadless", "zh_CN.UTF-8", 7, "开火", "枪械店", false},
                                           FirstRunCase{"ChineseWindow", "zh_CN.UTF-8", 7, "开火", "枪械店", true},
                                           FirstRunCase{"GermanHeadless", "de_DE.UTF-8", 0, "FIRE", "GUN SHOP", false},
                                           FirstRunCase{"GermanWindow", "de_DE.UTF-8", 0, "FIRE", "GUN SHOP", true}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

/// The labels of a dump that carry their own English and Chinese variants (world signs): they
/// follow the desktop, not the table.
std::set<std::string> twoLanguageLabels(const nlohmann::json& dump) {
    std::set<std::string> out;
    for (auto& scene : dump["scenes"])
        for (auto& o : scene["objects"])
            for (auto& c : o["components"])
                if (c["type"] == "LanguageTextComponent" || c["type"] == "LanguageTextMeshComponent")
                    out.insert(o["path"].get<std::string>());
    return out;
}

/// Every scene of the asset folder in every language of the table (an English desktop, the
/// language from the command line): under "cn" no label keeps an English word; under the other
/// languages no label of the table's keeps its English text (Russian, Korean and Japanese no
/// Latin word at all).
TEST(EveryScreenInEveryLanguage, NoSceneKeepsAnEnglishFixedLabel) {
    TempDir dir;
    std::set<std::string> scenes;
    for (const auto& entry : fs::directory_iterator(assets() / "scenes"))
        if (entry.path().extension() == ".json") scenes.insert(entry.path().stem().string());
    ASSERT_TRUE(scenes.contains("GameScene"));
    // And the way a player comes in: the start-up scene, then the title screen, with the
    // start-up scene's language objects.
    static const std::string kPlayersStart = "(start)";
    scenes.insert(kPlayersStart);
    const auto dumpOf = [&](const std::string& scene, const std::string& language) {
        const fs::path data = dir.path() / (scene + language), dump = dir.path() / (scene + language + ".json");
        hubStore(data); // the game scene opens in the hub, with its level list and shop door
        std::vector<std::string> args = {
            ZEDFENCE_BINARY, "--headless",  "--language", language,          "--frames", "20",
            "--data-dir",    data.string(), "--assets",   assets().string(), "--dump",   dump.string()};
        if (scene == kPlayersStart) args[5] = "200"; // past the start-up panel's 2 s, on the title screen
        else args.insert(args.end(), {"--scene", scene});
        const ProgramRun run = test::runProgram(args, desktopIn("en_US.UTF-8"), dir.path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return nlohmann::json::parse(test::readFile(dump));
    };
    for (const std::string& scene : scenes) {
        const auto english = dumpOf(scene, "en");
        std::map<std::string, std::string> englishText;
        for (const auto& [path, text] : labelTexts(english)) englishText[path] = text;
        const std::set<std::string> signs = twoLanguageLabels(english);
        for (const char* language : {"cn", "ru", "es", "de", "pt", "kr", "jp"}) {
            SCOPED_TRACE(scene + " in " + language);
            const bool chinese = std::string(language) == "cn";
            const bool latinScript = std::string_view("es de pt").find(language) != std::string_view::npos;
            size_t labels = 0;
            for (const auto& [path, text] : labelTexts(dumpOf(scene, language))) {
                labels += !text.empty();
                if (!hasLatinWord(text) || isNoLanguage(text) || isKeyName(path) || (!chinese && signs.contains(path)))
                    continue;
                // German's "Pause" and Spanish's "No" are their own words too.
                const bool sameWord = (text == "Pause" && std::string(language) == "de") ||
                                      (text == "No" && std::string(language) == "es");
                if (!latinScript || (text == englishText[path] && !sameWord))
                    ADD_FAILURE() << path << " shows \"" << text << "\"";
            }
            EXPECT_GT(labels, 0u);
        }
    }
}

/// The hub with its HUD in Chinese and in Russian, drawn in a window; the screenshots are kept
/// (build/tests/e2e-hub-cn.png, e2e-hub-ru.png).
class HubInLanguageTest : public ::testing::TestWithParam<const char*> {
protected:
    TempDir dir;
};

TEST_P(HubInLanguageTest, TheHubIsDrawnInTheLanguageWithEveryGlyph) {
    const std::string language = GetParam();
    const std::string xvfbRun = test::findOnPath("xvfb-run");
    if (xvfbRun.empty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb)";
    const fs::path data = dir.path() / "data", shot = dir.path() / "hub.png", dump = dir.path() / "dump.json";
    hubStore(data);
    const ProgramRun run = test::runProgram({xvfbRun,          "-a",           "-s",          "-screen 0 1280x720x24",
                                             ZEDFENCE_BINARY,  "--scene",      "GameScene",   "--language",
                                             language,         "--frames",     "60",          "--frame-time",
                                             "0.05",           "--screenshot", shot.string(), "--dump",
                                             dump.string(),    "--data-dir",   data.string(), "--assets",
                                             assets().string()},
                                            desktopIn("en_US.UTF-8"), dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("window open"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("no glyph"), std::string::npos) << run.err;
    std::error_code ignored;
    fs::copy_file(shot, "e2e-hub-" + language + ".png", fs::copy_options::overwrite_existing, ignored);

    const auto state = nlohmann::json::parse(test::readFile(dump));
    MultiLanguages::Language = language;
    EXPECT_EQ(textAt(state, "Canvas/NewMainView/LevelList/LevelListTitle"), MultiLanguages::AREAS());
    EXPECT_EQ(textAt(state, "Canvas/NewMainView/ShopButton/ShopButtonText"), MultiLanguages::SHOP());
    EXPECT_EQ(textAt(state, "Canvas/Controls/JumpButton/JumpButtonText"), MultiLanguages::JUMP());
    MultiLanguages::Language = std::string(MultiLanguages::English);

    // The labels are drawn: white text, which nothing of the hub's 3-D picture is.
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "the screenshot is not a PNG";
    size_t white = 0;
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i)
        white += pixels[3 * i] > 235 && pixels[3 * i + 1] > 235 && pixels[3 * i + 2] > 235;
    stbi_image_free(pixels);
    EXPECT_GT(white, 200u) << "no text on the screen";
}

INSTANTIATE_TEST_SUITE_P(Languages, HubInLanguageTest, ::testing::Values("cn", "ru"),
                         [](const auto& caseInfo) { return std::string(caseInfo.param); });

} // namespace
} // namespace zf
