// The settings: the saved quality applied when a settings manager starts, its resolution divisors,
// the drop-down lists filled without setting anything off, and both choices saved on change.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "localisation/MultiLanguages.h"
#include "localisation/Translate.h"
#include "platform/core/Log.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/Screen.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Label.h"
#include "support/TestWorld.h"
#include "ui/ResolutionManager.h"
#include "ui/SettingsManager.h"

namespace zf::test {
namespace {

// Each test runs in a fresh world that already holds both drop-downs under the names the manager
// looks for. A test writes its preferences first and calls start() last, because the saved values
// are read when the manager starts.
class SettingsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ResolutionManager keeps state outside the world, so it is reset before and after each
        // test. Otherwise a size left by one test would reach the next.
        ResolutionManager::ResetForTests();
        // MultiLanguages::Language is static. It is put back in TearDown, because several tests
        // switch the language.
        language = MultiLanguages::Language;
        tw->createScene("Settings");
        // This is the native size that the quality levels divide. Low halves it to 960x540, for
        // example.
        tw->system<Screen>().setDisplaySize(1920, 1080);
        quality = &tw->createObject("QualityDropdown").addComponent<Dropdown>();
        languages = &tw->createObject("LanguageDropdown").addComponent<Dropdown>();
        qualityHeard = languageHeard = 0;
        // The counters are attached before start(), so a selection that notified its listeners
        // while the lists are filled would be counted.
        quality->addListener([this](int32_t) { ++qualityHeard; });
        languages->addListener([this](int32_t) { ++languageHeard; });
    }
    void TearDown() override {
        ResolutionManager::ResetForTests();
        MultiLanguages::Language = language;
    }
    /// A settings manager on an object of its own, started.
    SettingsManager& start() {
        // The frame after adding the component lets the manager start. Whatever it should find,
        // such as preferences, drop-downs or a Translate, must exist before this call.
        settings = &tw->createObject("Settings").addComponent<SettingsManager>();
        tw.frames(1);
        return *settings;
    }
    Screen& screen() { return tw->system<Screen>(); }
    Preferences& store() { return tw->preferences(); }

    TestWorld tw;
    Dropdown* quality = nullptr;
    Dropdown* languages = nullptr;
    SettingsManager* settings = nullptr;
    int qualityHeard = 0, languageHeard = 0;
    std::string language;
};

TEST_F(SettingsManagerTest, FirstRunSavesAndSelectsThePresentQuality) {
    ASSERT_FALSE(store().hasKey("QualityLevel"));
    SettingsManager& s = start();
    EXPECT_EQ(s.qualityDropdown, quality);
    EXPECT_EQ(s.languageDropdown, languages);
    // The fallback of -1 is no level, so a missing key cannot pass for a saved one.
    EXPECT_EQ(store().getInt("QualityLevel", -1), GraphicsQuality::kHigh);
    EXPECT_EQ(s.qualityLevel, GraphicsQuality::kHigh);
    EXPECT_EQ(quality->options, (std::vector<std::string>{MultiLanguages::LOW(), MultiLanguages::MEDIUM(),
                                                          MultiLanguages::HIGH()}));
    EXPECT_EQ(quality->value, GraphicsQuality::kHigh);
    EXPECT_EQ(languages->options, MultiLanguages::GetLanguages());
    EXPECT_EQ(screen().resolutionWidth(), 1920);
    EXPECT_EQ(screen().resolutionHeight(), 1080);
    EXPECT_EQ(qualityHeard + languageHeard, 0) << "filling the lists sets nothing off";
    EXPECT_FALSE(store().hasKey("Language")) << "nothing is saved that the player did not choose";
}

TEST_F(SettingsManagerTest, TheSavedQualityAndLanguageAreAppliedAndSelectedAtStart) {
    store().setInt("QualityLevel", GraphicsQuality::kLow);
    store().setInt("Language", 4);
    SettingsManager& s = start();
    EXPECT_EQ(tw->system<GraphicsQuality>().level(), GraphicsQuality::kLow);
    EXPECT_FALSE(tw->system<GraphicsQuality>().motionBlur());
    // kLow is option 0, as a level is also its index in the list.
    EXPECT_EQ(quality->value, 0);
    EXPECT_EQ(languages->value, 4);
    EXPECT_EQ(s.resolutionWidth, 960);
    EXPECT_EQ(s.resolutionHeight, 540);
    // The view scale is the chosen size over the display size: 960 / 1920 = 0.5 across and 540 /
    // 1080 = 0.5 down.
    EXPECT_FLOAT_EQ(screen().viewScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(screen().viewScaleY(), 0.5f);
    EXPECT_EQ(qualityHeard + languageHeard, 0);
}

struct ResolutionCase {
    int32_t level;
    std::optional<std::pair<int, int>> size; ///< none: the resolution stays as it was
};
void PrintTo(const ResolutionCase& c, std::ostream* os) { *os << "level " << c.level; }

class ChangeResolutionTest : public SettingsManagerTest, public ::testing::WithParamInterface<ResolutionCase> {};

// Starting the manager already sets 1920x1080 for the high level, so the screen is moved to an odd
// size first. That tells a level that sets nothing (1000x500 stays) from one that sets the full
// size, and shows that the division starts from the display, not from the present size.
TEST_P(ChangeResolutionTest, DividesTheScreensOwnResolution) {
    SettingsManager& s = start();
    screen().setResolution(1000, 500, true); // a size no level gives
    s.ChangeResolution(GetParam().level);
    const auto expected = GetParam().size.value_or(std::pair{1000, 500});
    EXPECT_EQ(screen().resolutionWidth(), expected.first);
    EXPECT_EQ(screen().resolutionHeight(), expected.second);
    EXPECT_TRUE(screen().fullScreen());
}

// The divisors are 2, 1.5 and 1: level 1 gives 1920 / 1.5 = 1280 by 1080 / 1.5 = 720. The levels
// 3, 7 and -1 lie outside the three and leave 1000x500 as it was.
INSTANTIATE_TEST_SUITE_P(OnA1920By1080Screen, ChangeResolutionTest,
                         ::testing::Values(ResolutionCase{0, std::pair{960, 540}},
                                           ResolutionCase{1, std::pair{1280, 720}},
                                           ResolutionCase{2, std::pair{1920, 1080}}, ResolutionCase{3, std::nullopt},
                                           ResolutionCase{7, std::nullopt}, ResolutionCase{-1, std::nullopt}));

TEST_F(SettingsManagerTest, ChangingTheQualityAppliesAndSavesIt) {
    // Starting from low makes the step to high a real change. If the divisor worked on the current
    // 960 pixels, the width could not come back to 1920.
    store().setInt("QualityLevel", GraphicsQuality::kLow);
    start();
    ASSERT_FLOAT_EQ(screen().viewScaleX(), 0.5f);
    quality->setValue(GraphicsQuality::kHigh);
    EXPECT_EQ(store().getInt("QualityLevel"), GraphicsQuality::kHigh);
    EXPECT_EQ(tw->system<GraphicsQuality>().level(), GraphicsQuality::kHigh);
    EXPECT_EQ(screen().resolutionWidth(), 1920) << "back to the native resolution";
    EXPECT_FLOAT_EQ(screen().viewScaleX(), 1.0f);
    quality->setValue(GraphicsQuality::kMedium);
    EXPECT_EQ(store().getInt("QualityLevel"), GraphicsQuality::kMedium);
    EXPECT_EQ(screen().resolutionWidth(), 1280);
    EXPECT_EQ(tw->system<GraphicsQuality>().pointLights(), 4);
}

TEST_F(SettingsManagerTest, ChangingTheLanguageSwitchesTheTextsAndSavesIt) {
    LogCapture log;
    start();
    languages->setValue(7);
    // The log text is matched literally, so it has to stay in step with the code that writes it.
    EXPECT_TRUE(log.contains("本地翻译记载成功，在这里更改翻译"));
    EXPECT_EQ(store().getInt("Language"), 7);
    // The name that belongs to index 7 is read through SetLanguage, then the language goes back to
    // 0. After that, only the drop-down can bring the expected value about.
    MultiLanguages::SetLanguage(7);
    const std::string expected = MultiLanguages::Language;
    MultiLanguages::SetLanguage(0);
    // The list still stands at 7, so it goes to 0 first to make the second choice of 7 a change.
    languages->setValue(0);
    languages->setValue(7);
    EXPECT_EQ(MultiLanguages::Language, expected);
}

TEST_F(SettingsManagerTest, WithTheRunsTextApplierALanguageChangeRewritesTheScreensAndTheLevelNames) {
    // Translate also keeps state outside the world, so it is reset here and again at the end.
    Translate::ResetForTests();
    // It has to exist before start(), since the manager takes hold of it while starting.
    Translate& translate = tw->createObject("Translate").addComponent<Translate>();
    Label& title = tw->createObject("SettingsTitle").addComponent<Label>();
    SettingsManager& s = start();
    ASSERT_EQ(s.translate, &translate);
    languages->setValue(1);
    EXPECT_EQ(store().getInt("Language"), 1);
    EXPECT_EQ(title.text, MultiLanguages::SETTINGS()) << "the screens are written in the new language";
    EXPECT_EQ(quality->options[0], MultiLanguages::LOW());
    // The options are plain stored strings, while LOW() follows the present language. Switching
    // the language behind the manager's back therefore leaves the list in language 1, and the
    // difference proves it had been rewritten.
    MultiLanguages::SetLanguage(0);
    EXPECT_NE(quality->options[0], MultiLanguages::LOW()) << "the list's names followed the change";
    Translate::ResetForTests();
}

// The raw -3 stays in qualityLevel, while GraphicsQuality and the drop-down clamp it to 0. The
// resolution goes by the raw value, which matches no level: a clamped 0 would have given 960
// instead of 1920.
TEST_F(SettingsManagerTest, ADamagedStoresQualityIsHeldToTheLevelsAndChangesNoResolution) {
    store().setInt("QualityLevel", -3);
    SettingsManager& s = start();
    EXPECT_EQ(tw->system<GraphicsQuality>().level(), GraphicsQuality::kLow);
    EXPECT_EQ(s.qualityLevel, -3);
    EXPECT_EQ(quality->value, 0);
    EXPECT_EQ(screen().resolutionWidth(), 1920);
}

TEST_F(SettingsManagerTest, WithoutItsListsTheManagerStillAppliesTheSavedQuality) {
    LogCapture log;
    tw->destroy(quality->gameObject());
    tw->destroy(languages->gameObject());
    // The frame lets the destruction take effect before the manager looks for its lists. The
    // fixture's quality and languages pointers must not be used from here on.
    tw.frames(1);
    store().setInt("QualityLevel", GraphicsQuality::kMedium);
    SettingsManager& s = start();
    EXPECT_EQ(s.qualityDropdown, nullptr);
    EXPECT_TRUE(log.containsError("no drop-down list named \"QualityDropdown\""));
    // Medium, 1920 / 1.5. A missing list does not stop the rest of the start.
    EXPECT_EQ(screen().resolutionWidth(), 1280);
}

} // namespace
} // namespace zf::test
