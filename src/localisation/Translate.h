#pragma once
#include <cstdint>

#include "platform/core/Component.h"

namespace zf {

class Scene;

/// Writes the eight-language table's texts (MultiLanguages) into the fixed labels of the screens,
/// found by object name in the loaded scenes at the moment of the call, and sets the table's
/// language up on the first run. Stays alive across scene loads; later copies remove themselves.
///
/// Each operation names its screen's label objects (a Label or a TextMesh on the object; an
/// object that is missing is skipped). A name with "/" names an object under a parent chain
/// ("ShopPanel/Use/UseText"), for names that several screens share. After every scene load all
/// screens are written once, so a screen nobody opens explicitly (the HUD, the hub) is in the
/// player's language too; the screens' own openings write theirs again.
class Translate : public Component {
    ZF_COMPONENT(Translate)
public:
    /// An instance has been kept for the run.
    static bool _isInitialized;

    void awake() override;

    /// The table's language: the saved "Language" when there is one; on the first run Chinese
    /// when the two-language setting (LanguageManager) is Chinese, else English, saved as
    /// "Language" (7 or 0). The command line's language (LanguageManager::runLanguage) wins for
    /// its run and is not saved.
    void InitializeLanguage();
    /// The settings menu's choice: the table's language at that position (0 to 7; another value
    /// gives English), saved as "Language", and every screen written again.
    void ChooseLanguage(int32_t position);

    /// "PauseText" PAUSE, "ResumeText" RESUME, "MainMenuText" MAIN_MENU.
    void TranslateInGameMenu();
    /// "RestartText" RESTART_GAME, "RecoveryText" RECOVERY.
    void TranslateModalWindow();
    /// "YesText" YES, "NoText" NO.
    void TranslateLevelShopWindow();
    /// "RateText" RATE_US, "RateYesText" RATE_YES, "LaterText" LATER.
    void TranslateRateWindow();
    /// "SkipText" SKIP, "Header" TUTORIAL.
    void TranslateTutorial();
    /// The title screen's menu: "StartGameText" START_GAME, "SettingsText" SETTINGS,
    /// "MoreGamesText" MORE_GAMES, "ExitText" EXIT.
    void TranslateMenu();
    /// The hub's shop: its title, tabs, captions, buttons and the rows' headings.
    void TranslateShop();
    /// A shop list's new row (a copy of a Shop*Row template): its captions.
    void TranslateShopRow(GameObject& row);

    /// The touch controls and the HUD's fixed captions.
    void TranslateHUD();
    /// The hub's own view: the level list, its buttons, the statistics and the hint.
    void TranslateHub();
    /// The settings views: "SetTitle"/"SettingsTitle" SETTINGS, "QualityText" QUALITY,
    /// "LanguageText" LANGUAGE, "QualityLowText"/"QualityMediumText"/"QualityHighText" the three
    /// levels, "SetCloseText" BACK, "SettingsCloseText" CLOSE.
    void TranslateSettings();
    /// The advert offers, the medic bag hint, the message windows' OK buttons and the advert
    /// stand-in's video panel.
    void TranslateOffers();
    /// The loading screen: "LoadingText" LOADING.
    void TranslateLoadingScreen();
    /// The start-up panel: "StartText" START_GAME, "CloseText" OK, "LoadPanel/Subtitle" TAGLINE.
    void TranslateStartup();
    /// Every screen above.
    void TranslateAll();

    /// After every scene load (called for the kept instance): every screen of the new scene.
    void loadedEve(Scene& scene);

    /// Forgets the kept instance (tests).
    static void ResetForTests();
};

} // namespace zf
