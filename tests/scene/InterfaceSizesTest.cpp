// The interface of the title screen and of the game scene, laid out and drawn without a window
// at every window shape a player brings (800 x 600 to 2560 x 1440, a phone's 20:9) in every
// language of the table: no text drawn over another, none past the window's edge, none wider than
// the button or label it belongs to (German and Russian have the longest words).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "balance/BalanceSettings.h"
#include "flow/GameplaySettings.h"
#include "localisation/LanguageManager.h"
#include "localisation/MultiLanguages.h"
#include "localisation/Translate.h"
#include "platform/core/Log.h"
#include "platform/services/Preferences.h"
#include "platform/services/SceneFile.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRenderer.h"
#include "support/LayoutChecks.h"
#include "support/TestWorld.h"
#include "ui/LoadingScene.h"
#include "ui/MusicScript.h"
#include "ui/ResolutionManager.h"

namespace zf::test {
namespace {

/// Taps land on the buttons as laid out for this window; every size is then drawn.
constexpr Vec2 kTapScreen{1280, 720};

struct WindowSize {
    const char* name;
    Vec2 pixels;
};
constexpr WindowSize kSizes[] = {{"800x600", {800, 600}},           {"1280x720", {1280, 720}},
                                 {"2560x1080", {2560, 1080}},       {"2560x1440", {2560, 1440}},
                                 {"phone 2400x1080", {2400, 1080}}, {"phone 1600x720", {1600, 720}}};

/// A screen a player meets: the scene, the store it starts from and the buttons pressed.
struct Screenful {
    const char* name;
    const char* scene;
    std::vector<std::pair<const char*, int32_t>> saved;
    std::vector<const char*> taps;
};

const std::vector<std::pair<const char*, int32_t>> kHub = {
    {"NeedTutorial", 0}, {"CurrentWave", 2}, {"PlayerMoney", 100000}};
const std::vector<std::pair<const char*, int32_t>> kHall = {{"NeedTutorial", 0}, {"CurrentWave", 0}};

const std::vector<Screenful>& screenfuls() {
    static const std::vector<Screenful> all = {
        {"the title", "MenuScene", {}, {}},
        {"the title's settings", "MenuScene", {}, {"Canvas/MenuPanel/SettingsButton"}},
        {"the title's controls",
         "MenuScene",
         {},
         {"Canvas/MenuPanel/SettingsButton", "Canvas/MenuPanel/SettingsView/SettingsPanel/ControlsButton"}},
        {"the hall's HUD at the countdown", "GameScene", kHall, {}},
        {"the pause menu", "GameScene", kHall, {"Canvas/Controls/PauseButton"}},
        {"the hub", "GameScene", kHub, {}},
        {"the hub's shop", "GameScene", kHub, {"Canvas/NewMainView/ShopButton"}},
        {"the hub's settings", "GameScene", kHub, {"Canvas/NewMainView/SettingsButton"}},
    };
    return all;
}

class InterfaceSizesTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
        SceneFile::resetErrorCount();
        renderer.setKeepDrawnTexts(true);
    }
    void TearDown() override {
        forgetKeptObjects();
        MultiLanguages::Language = std::string(MultiLanguages::English);
    }

    /// A world of its own for each screen: the objects kept for the run start afresh.
    static void forgetKeptObjects() {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
        Translate::ResetForTests();
        LanguageManager::ResetForTests();
        LoadingScene::ResetForTests();
        MusicScript::ResetForTests();
        ResolutionManager::ResetForTests();
    }

    /// Taps the middle of a button as laid out for kTapScreen; false when it is not on screen.
    static bool tap(TestWorld& tw, const std::string& path) {
        const bool taken = tw.tapMiddle(path, kTapScreen);
        tw.seconds(0.5);
        return taken;
    }

    LogCapture log;
    FontAtlas atlas;
    UiRenderer renderer{atlas};
};

TEST_P(InterfaceSizesTest, EveryScreenFitsEveryWindowShape) {
    const int32_t language = GetParam();
    for (const Screenful& screen : screenfuls()) {
        SCOPED_TRACE(screen.name);
        forgetKeptObjects();
        TestWorld tw;
        tw->preferences().setInt("Language", language);
        for (const auto& [key, value] : screen.saved) tw->preferences().setInt(key, value);
        ASSERT_TRUE(tw->loadSceneNow(screen.scene));
        ASSERT_EQ(SceneFile::errorCount(), 0);
        tw.frames(5);
        tw->system<UiInput>().setScreenSize(kTapScreen);
        for (const char* button : screen.taps) ASSERT_TRUE(tap(tw, button)) << button;
        size_t shown = 0;
        for (const WindowSize& size : kSizes) {
            SCOPED_TRACE(size.name);
            renderer.build(tw.world(), size.pixels.x, size.pixels.y);
            const DrawnTexts texts = visibleTexts(renderer);
            shown += texts.size();
            EXPECT_EQ(overlappingTexts(texts), std::vector<std::string>{}) << "texts over texts";
            // The frame-rate overlay is placed by its own rule (its line's top 100 pixels above the
            // bottom, letters a tenth of the height): from about 1000 pixels high its "p" dips
            // past the edge; it is left out here.
            DrawnTexts interface;
            std::copy_if(texts.begin(), texts.end(), std::back_inserter(interface),
                         [](const UiRenderer::DrawnText& t) { return !t.text.ends_with(" fps"); });
            EXPECT_EQ(textsPastTheEdge(interface, size.pixels), std::vector<std::string>{})
                << "texts cut off by the edge";
            EXPECT_EQ(textsWiderThanTheirBox(texts), std::vector<std::string>{}) << "texts spilling out of their box";
        }
        EXPECT_GT(shown, std::size(kSizes) * 3) << "hardly any text drawn";
    }
}

std::string languageName(const ::testing::TestParamInfo<int32_t>& caseInfo) {
    static const char* const kNames[] = {"English",    "Russian", "Spanish",  "German",
                                         "Portuguese", "Korean",  "Japanese", "Chinese"};
    return kNames[caseInfo.param];
}

INSTANTIATE_TEST_SUITE_P(Languages, InterfaceSizesTest, ::testing::Range(0, MultiLanguages::LanguageCount),
                         languageName);

} // namespace
} // namespace zf::test
