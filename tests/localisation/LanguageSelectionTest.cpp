// The two language settings: the labels' English or Chinese from the desktop's locale, the
// table's language chosen on the first run and saved, the screens' fixed labels written from the
// table, the label components, and the developer's reset key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "localisation/LanguageImageComponent.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageTextComponent.h"
#include "localisation/LanguageTextMeshComponent.h"
#include "localisation/MultiLanguages.h"
#include "localisation/Translate.h"
#include "platform/app/StandardServices.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/PlayerInput.h"
#include "platform/services/AdvertService.h"
#include "platform/services/Preferences.h"
#include "platform/services/SceneFile.h"
#include "platform/services/SystemLocale.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMesh.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

using Language = LanguageManager::Language;

/// The desktop's locale for one test: LANG and LC_ALL set, LANGUAGE and LC_MESSAGES unset;
/// the variables as they were afterwards.
class ScopedLocale {
public:
    // Saves and clears all four variables before it sets two of them, so that a LANGUAGE or
    // LC_MESSAGES from the machine running the tests can't take part in the choice.
    explicit ScopedLocale(const char* locale) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The value is copied into a string because the pointer from getenv may not outlast
            // the next change to the environment. nullopt keeps "was not set" apart from "was set
            // to an empty text".
            saved_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("LANG", locale, 1);
        ::setenv("LC_ALL", locale, 1);
    }
    // Slot i of saved_ belongs to kNames[i], as the constructor filled it in that order. A
    // variable that was not set before is removed again rather than left empty.
    ~ScopedLocale() {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) ::setenv(kNames[i], saved_[i]->c_str(), 1);
            else ::unsetenv(kNames[i]);
        }
    }
    // A copy would put the old values back a second time, perhaps in the middle of a later test.
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    // A name must stand here to be restored: a variable that the constructor sets without listing
    // it would leak into the tests that follow.
    static constexpr const char* kNames[] = {"LANG", "LC_ALL", "LANGUAGE", "LC_MESSAGES"};
    std::vector<std::optional<std::string>> saved_;
};

// The scene carries the edge cases: an inactive window, the name UseText under three different
// parents, and a label component without its English text. In the raw literal, "\\n" reaches the
// JSON parser as an escaped backslash, so the component's text holds a backslash and an n, not a
// line break.
const char* kScene = R"({ "objects": [
  { "name": "LanguageManager", "components": [ { "type": "LanguageManager" } ] },
  { "name": "Translate", "components": [ { "type": "Translate" } ] },
  { "name": "Canvas", "children": [
      { "name": "GameMenu", "children": [
          { "name": "PauseText", "components": [ { "type": "Label", "text": "PAUSE" } ] },
          { "name": "ResumeText", "components": [ { "type": "Label", "text": "Resume" } ] }
      ] },
      { "name": "LevelShopWindow", "active": false, "children": [
          { "name": "YesText", "components": [ { "type": "Label", "text": "Yes" } ] }
      ] },
      { "name": "ShopPanel", "children": [
          { "name": "Use", "children": [ { "name": "UseText", "components": [ { "type": "Label", "text": "SELECT" } ] } ] }
      ] },
      { "name": "ShopOwnedWeaponRow", "children": [
          { "name": "Use", "children": [ { "name": "UseText", "components": [ { "type": "Label", "text": "HOLD" } ] } ] }
      ] },
      { "name": "Use", "children": [ { "name": "UseText", "components": [ { "type": "Label", "text": "mine" } ] } ] },
      { "name": "LevelButton_2", "children": [ { "name": "Name", "components": [ { "type": "Label", "text": "2  WAREHOUSE" } ] } ] },
      { "name": "Cancel", "components": [ { "type": "Label" }, { "type": "LanguageTextComponent", "ChineseText": "不", "EnglishText": "Cancel" } ] },
      { "name": "NotAWord", "components": [ { "type": "Label" }, { "type": "LanguageTextComponent", "ChineseText": "不是", "EnglishText": "Not" } ] },
      { "name": "TwoLines", "components": [ { "type": "Label" }, { "type": "LanguageTextComponent", "ChineseText": "第一\\n第二", "EnglishText": "one*two" } ] },
      { "name": "OnlyChinese", "components": [ { "type": "Label" }, { "type": "LanguageTextComponent", "ChineseText": "中文" } ] },
      { "name": "Flag", "components": [ { "type": "Image", "sprite": "none" }, { "type": "LanguageImageComponent", "ChineseSprite": "star", "EnglishSprite": "heart" } ] }
  ] },
  { "name": "Sign", "components": [ { "type": "TextMesh", "text": "SHOP" }, { "type": "LanguageTextMeshComponent", "ChineseText": "商店", "EnglishText": "SHOP" } ] },
  { "name": "Player", "components": [ { "type": "PlayerInput" } ] }
] })";

/// One run of the game over a save folder that outlives it.
struct GameRun {
    explicit GameRun(const test::TempDir& dir) : world(WorldOptions{}, standardServices(dir.path())) {}
    // Can be called more than once on the same run to stand for another scene load. The one frame
    // after it lets the new objects run before a test reads their texts.
    void load() {
        world.replaceScenes(SceneFile::parseScene(world, "Test", kScene, "test scene"));
        world.step(1.0f / 60);
    }
    // Takes a bare name or a path, tries the lookup that includes inactive objects first and then
    // the active scene's path search. A failed lookup returns a marker text, so a comparison fails
    // with a readable message instead of reading through a null pointer.
    std::string text(const char* path) {
        GameObject* o = world.findIncludingInactive(path);
        if (!o) o = world.activeScene().findByPath(path);
        if (!o) return "<missing>";
        if (auto* label = o->getComponent<Label>()) return label->text;
        if (auto* mesh = o->getComponent<TextMesh>()) return mesh->text;
        return "<no text>";
    }
    // Needs load() first: the object comes from the scene, and the pointer is used without a
    // check.
    Translate& translate() { return *world.findObjectOfType<Translate>(true); }
    World world;
};

struct LanguageSelectionTest : ::testing::Test {
    void SetUp() override {
        Log::setConsoleEnabled(false);
        reset();
    }
    void TearDown() override { reset(); }
    // The language state is static and outlives a GameRun, so it is put back on both sides of a
    // test. Tests that loop over several runs call this again at the top of each pass, before they
    // build the next world.
    static void reset() {
        LanguageManager::ResetForTests();
        Translate::ResetForTests();
        MultiLanguages::Language = "en";
    }
    test::TempDir dir;
    LogCapture log;
};

// The character set after '.' and the modifier after '@' are cut off. "C" and "POSIX" name no
// language and give an empty text, and "C.UTF-8" counts as "C".
TEST(SystemLocale, VariablesGiveTheLocaleNameAndCSaysNothing) {
    EXPECT_EQ(SystemLocale::fromVariable("zh_CN.UTF-8"), "zh_CN");
    EXPECT_EQ(SystemLocale::fromVariable("de_DE@euro"), "de_DE");
    EXPECT_EQ(SystemLocale::fromVariable("C"), "");
    EXPECT_EQ(SystemLocale::fromVariable("C.UTF-8"), "");
    EXPECT_EQ(SystemLocale::fromVariable("POSIX"), "");
}

TEST(SystemLocale, TheDesktopsLocaleDecidesTheLabelLanguage) {
    for (auto [locale, expected] : {std::pair{"zh_CN.UTF-8", Language::Chinese},
                                    {"zh_TW.UTF-8", Language::Chinese},
                                    {"de_DE.UTF-8", Language::English},
                                    {"C.UTF-8", Language::English}}) {
        // Lives for one pass of the loop, so the environment is restored before the next locale is
        // set.
        ScopedLocale desktop(locale);
        EXPECT_EQ(LanguageManager::systemLanguage(), expected) << locale;
    }
}

TEST_F(LanguageSelectionTest, FirstRunSavesChineseOnAChineseDesktopAndEnglishOnAnyOther) {
    // The saved number is the table's position: 7 is Chinese and 0 English. The ru_RU case gets 0
    // and "Pause" although the table has Russian at position 1, because the first run chooses
    // between those two alone.
    struct Case {
        const char* locale;
        int32_t saved;
        const char* code;
        const char* pause; ///< a table text on a screen
        const char* sign;  ///< a label component's variant
    };
    for (const Case& c : {Case{"zh_CN.UTF-8", 7, "cn", "暂停", "商店"},
                          {"zh_TW.UTF-8", 7, "cn", "暂停", "商店"},
                          {"de_DE.UTF-8", 0, "en", "Pause", "SHOP"},
                          {"ru_RU.UTF-8", 0, "en", "Pause", "SHOP"}}) {
        SCOPED_TRACE(c.locale);
        reset();
        // Each case needs an empty store. In a shared folder the 7 saved by the first case would
        // win over the later desktops.
        test::TempDir fresh;
        ScopedLocale desktop(c.locale);
        GameRun run(fresh);
        run.load();
        // The default of -1 tells a missing key from a saved 0, which is English.
        EXPECT_EQ(run.world.preferences().getInt("Language", -1), c.saved);
        EXPECT_EQ(MultiLanguages::Language, c.code);
        EXPECT_EQ(run.text("PauseText"), c.pause);
        EXPECT_EQ(run.text("Sign"), c.sign);
    }
}

TEST_F(LanguageSelectionTest, ASavedChoiceWinsAndTheLabelsStayWithTheDesktop) {
    {
        // The block destroys this store before the game opens its own in the same folder. The file
        // name has to be the one the game reads; otherwise this would count as a first run and the
        // Chinese desktop would save 7.
        Preferences store(dir.path() / "preferences.db");
        store.setInt("Language", 1);
    }
    ScopedLocale desktop("zh_CN.UTF-8");
    GameRun run(dir);
    run.load();
    EXPECT_EQ(MultiLanguages::Language, "ru");
    EXPECT_EQ(run.world.preferences().getInt("Language"), 1);
    EXPECT_EQ(run.text("PauseText"), "Пауза") << "Russian table texts";
    EXPECT_EQ(run.text("Sign"), "商店") << "Chinese labels";
}

TEST_F(LanguageSelectionTest, TheCommandLinesLanguageHoldsForItsRunAndIsNotSaved) {
    ScopedLocale desktop("zh_CN.UTF-8");
    // Set after SetUp has reset the statics and before the scene loads, so the first choice of
    // language already sees it.
    LanguageManager::runLanguage = "de";
    GameRun run(dir);
    run.load();
    EXPECT_EQ(MultiLanguages::Language, "de");
    EXPECT_FALSE(run.world.preferences().hasKey("Language"));
    EXPECT_EQ(run.text("ResumeText"), "Fortsetzen");
    EXPECT_EQ(run.text("Sign"), "SHOP") << "a German run's labels are English";
    // No language was saved, so this step would take the run for a first one and choose Chinese
    // from the desktop if the command line's language did not hold.
    run.translate().InitializeLanguage();
    EXPECT_EQ(MultiLanguages::Language, "de") << "the main menu's first-run step keeps it";
}

TEST_F(LanguageSelectionTest, OneManagerAndOneTranslatePerRunAndTheLabelsFollowEveryLoad) {
    ScopedLocale desktop("zh_CN.UTF-8");
    GameRun run(dir);
    run.load();
    // The manager logs this line when it applies the labels, so the count shows how often that
    // happened. It goes from 1 to 2 over two loads; a third line would mean that the second
    // scene's copy had applied them as well.
    EXPECT_EQ(log.count("Chinese======================="), 1);
    run.load(); // the scene again: its copies remove themselves
    run.world.step(1.0f / 60);
    EXPECT_EQ(run.world.findObjectsOfType<LanguageManager>(true).size(), 1u);
    EXPECT_EQ(run.world.findObjectsOfType<Translate>(true).size(), 1u);
    EXPECT_EQ(log.count("Chinese======================="), 2) << "the kept manager, once per load";
    EXPECT_EQ(run.text("PauseText"), "暂停") << "the new scene's screens are written too";
    EXPECT_EQ(run.text("Sign"), "商店");
}

TEST_F(LanguageSelectionTest, ScreensAreWrittenByNameInactiveObjectsTooAndMissingOnesSkipped) {
    ScopedLocale desktop("zh_CN.UTF-8");
    GameRun run(dir);
    run.load();
    EXPECT_EQ(run.text("YesText"), "确认") << "a closed window is ready when it opens";
    EXPECT_EQ(run.text("Canvas/ShopPanel/Use/UseText"), "选择");
    EXPECT_EQ(run.text("Canvas/ShopOwnedWeaponRow/Use/UseText"), "装备");
    EXPECT_EQ(run.text("Canvas/Use/UseText"), "mine") << "a shared name is written only under its parents";
    // Only the name is translated. The level's number and the two spaces after it stay as they
    // were.
    EXPECT_EQ(run.text("Canvas/LevelButton_2/Name"), "2  仓库");

    // Each operation reads the table at its call; a screen missing from the scene is no fault.
    log.clear();
    // Changes the current language without touching a label. The screens keep their Chinese texts
    // until their own operation runs, which is why PauseText still reads Chinese below.
    MultiLanguages::SetLanguage(3);
    run.translate().TranslateLevelShopWindow();
    EXPECT_EQ(run.text("YesText"), "Ja");
    EXPECT_EQ(run.text("PauseText"), "暂停") << "another screen's operation";
    // The scene has neither of these screens, so both calls find nothing to write. The log was
    // cleared above, so an error found afterwards can't come from the load.
    run.translate().TranslateRateWindow();
    run.translate().TranslateTutorial();
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(LanguageSelectionTest, TheSettingsChoiceIsSavedAndRewritesEveryScreen) {
    ScopedLocale desktop("de_DE.UTF-8");
    GameRun run(dir);
    run.load();
    // One call saves the position, switches the table and writes the screens, the closed window's
    // YesText among them. No frame has to pass before the texts are read.
    run.translate().ChooseLanguage(5);
    EXPECT_EQ(run.world.preferences().getInt("Language"), 5);
    EXPECT_EQ(run.text("PauseText"), "일시 정지");
    EXPECT_EQ(run.text("YesText"), "예");
    // 42 lies outside the positions 0 to 7. The store receives the corrected 0 and not the 42 that
    // was passed.
    run.translate().ChooseLanguage(42);
    EXPECT_EQ(run.world.preferences().getInt("Language"), 0) << "an unknown position is English";
    EXPECT_EQ(run.text("PauseText"), "Pause");
}

TEST_F(LanguageSelectionTest, TheAdvertStandInsPanelSpeaksTheTablesLanguage) {
    ScopedLocale desktop("zh_CN.UTF-8");
    GameRun run(dir);
    run.load();
    // The panel's objects are not part of kScene; they are looked up after the request and one
    // frame. The callback ignores its result because only the texts matter here.
    run.world.system<AdvertService>().requestRewardedVideo("bloodpack", [](bool) {});
    run.world.step(1.0f / 60);
    EXPECT_EQ(run.text("advertTitle"), "奖励视频");
    EXPECT_EQ(run.text("advertNote"), "看完即可获得奖励");
    EXPECT_EQ(run.text("advertCloseText"), "关");
    run.translate().ChooseLanguage(1);
    EXPECT_EQ(run.text("advertNote"), "Досмотрите до конца, чтобы получить награду") << "while it plays";
}

TEST_F(LanguageSelectionTest, ScreenTextVariantsReplacementsAndLineBreaks) {
    struct Case {
        const char* locale;
        const char* cancel;
        const char* notAWord;
        const char* twoLines;
        const char* onlyChinese;
    };
    // "不" is replaced as a whole text, while "不是", which merely contains it, is kept. A backslash
    // with n and a '*' both become a line break, so "one*two" shows as "one\ntwo".
    for (const Case& c : {Case{"zh_CN.UTF-8", "取消", "不是", "第一\n第二", "中文"},
                          {"en_GB.UTF-8", "Cancel", "Not", "one\ntwo", "中文"}}) {
        SCOPED_TRACE(c.locale);
        reset();
        test::TempDir fresh;
        ScopedLocale desktop(c.locale);
        GameRun run(fresh);
        // Cleared before the load, so that the error expected below belongs to this pass and not
        // to the one before.
        log.clear();
        run.load();
        EXPECT_EQ(run.text("Cancel"), c.cancel);
        EXPECT_EQ(run.text("NotAWord"), c.notAWord) << "only a whole variant is replaced";
        EXPECT_EQ(run.text("TwoLines"), c.twoLines);
        EXPECT_EQ(run.text("OnlyChinese"), c.onlyChinese) << "a missing variant shows the other";
        // Expected on both desktops. On the Chinese one the shown text exists, and the error still
        // names the object whose English text is missing.
        EXPECT_TRUE(log.containsError("Canvas/OnlyChinese")) << "and is named";
        auto* cancel = run.world.findIncludingInactive("Cancel")->getComponent<LanguageTextComponent>();
        // This holds on the English desktop too: the Chinese text is replaced even when the label
        // shows the English one.
        EXPECT_EQ(cancel->ChineseText, "取消") << "the replacement stays on the component";
    }
}

TEST_F(LanguageSelectionTest, TextsApplyWhenEnabledPicturesOnlyAfterALoad) {
    ScopedLocale desktop("zh_CN.UTF-8");
    GameRun run(dir);
    run.load();
    GameObject& flag = *run.world.findIncludingInactive("Flag");
    GameObject& sign = *run.world.findIncludingInactive("Sign");
    EXPECT_EQ(flag.getComponent<Image>()->sprite, "star");
    // The marker "none" overwrites what the load applied, so a text or sprite seen later must have
    // been applied again.
    flag.getComponent<Image>()->sprite = "none";
    sign.getComponent<TextMesh>()->text = "none";
    for (GameObject* o : {&flag, &sign}) {
        // Switching off and on enables the components again without loading a scene, which
        // separates the two triggers.
        o->setActive(false);
        o->setActive(true);
    }
    EXPECT_EQ(sign.getComponent<TextMesh>()->text, "商店") << "a text applies when enabled";
    EXPECT_EQ(flag.getComponent<Image>()->sprite, "none") << "a picture waits for a scene load";
    // The manager's own call reaches the picture, with no scene load needed.
    run.world.findObjectOfType<LanguageManager>(true)->ChangLanguge();
    EXPECT_EQ(flag.getComponent<Image>()->sprite, "star");
}

TEST_F(LanguageSelectionTest, TheReloadKeyErasesTheStoreOnlyInADevelopersRun) {
    ScopedLocale desktop("de_DE.UTF-8");
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer's run" : "player's run");
        reset();
        // Set after reset() and before the world is built, so that the whole run has the setting
        // under test.
        LanguageManager::developerReset = developer;
        test::TempDir fresh;
        GameRun run(fresh);
        run.load();
        run.world.preferences().setInt("PlayerMoney", 900);
        PlayerInput& input = *run.world.findObjectOfType<PlayerInput>(true);
        InputState reload;
        reload.reloadHeld = true;
        // The source reads the reload state by reference whenever it is asked, so the key counts
        // as held in both frames below.
        input.setSource([&] { return reload; });
        run.world.step(1.0f / 60);
        run.world.step(1.0f / 60);
        EXPECT_EQ(run.world.preferences().hasKey("PlayerMoney"), !developer);
        // The first load on the German desktop saved this key, and the test wrote PlayerMoney
        // itself. Both disappearing shows that the whole store is erased, not a single entry.
        EXPECT_EQ(run.world.preferences().hasKey("Language"), !developer);
    }
}

} // namespace
} // namespace zf
