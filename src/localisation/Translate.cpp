/*
 * Puts the texts of the current language into the labels of the screens, finding each label by its
 * object name. Constant tables pair name patterns with MultiLanguages functions, and the Translate
 * methods run these tables over the loaded scenes. The first instance to awake stays alive across
 * scenes and settles the language, from the run's override, the saved preference or a first-run
 * decision. From then on a scene notice has it rewrite the screens when a scene is loaded, and
 * ChooseLanguage does the same after saving a new choice. Texts are read at the moment of writing,
 * so the language must be set before a write.
 */
#include "localisation/Translate.h"

#include <span>
#include <string_view>

#include "localisation/LanguageManager.h"
#include "localisation/MultiLanguages.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/System.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/services/AdvertService.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMesh.h"

namespace zf {

ZF_REGISTER_COMPONENT(Translate);

// Shared by all instances: the first awake sets it, and an instance that awakes while it is set
// destroys itself.
bool Translate::_isInitialized = false;

namespace {

using M = MultiLanguages;

/// A label object of a screen and the table text it shows (after prefix, for numbered buttons).
struct Entry {
    std::string_view object; ///< a name, or "Parent/Name" for a name that several screens share
    // A function, not a finished string, so that a constant table still yields the language
    // current at the time of writing.
    std::string (*text)();
    std::string_view prefix = {};
};

constexpr Entry kInGameMenu[] = {{"PauseText", &M::PAUSE}, {"ResumeText", &M::RESUME}, {"MainMenuText", &M::MAIN_MENU}};
constexpr Entry kModalWindow[] = {{"RestartText", &M::RESTART_GAME}, {"RecoveryText", &M::RECOVERY}};
constexpr Entry kLevelShopWindow[] = {{"YesText", &M::YES}, {"NoText", &M::NO}};
constexpr Entry kRateWindow[] = {
    {"RateText", &M::RATE_US}, {"RateYesText", &M::RATE_YES}, {"LaterText", &M::RATE_LATER}};
// "Header" has no parent part, so it matches an object of that name in any loaded scene. A name
// that another screen also uses needs the "Parent/Name" form.
constexpr Entry kTutorial[] = {{"SkipText", &M::SKIP}, {"Header", &M::TUTORIAL}};
constexpr Entry kMenu[] = {{"StartGameText", &M::START_GAME},
                           {"SettingsText", &M::SETTINGS},
                           {"MoreGamesText", &M::MORE_GAMES},
                           {"ExitText", &M::EXIT}};
// Used both for the whole screen and for single rows. "Heading" occurs under several parents with
// different texts, hence "Owned/Heading" beside "ShopMoneyRow/Heading".
constexpr Entry kShop[] = {
    {"ShopTitle", &M::SHOP},
    {"Owned/Heading", &M::YOURS},
    {"Owned/UnitHeading", &M::ONE_MORE},
    {"Tab_1Text", &M::PISTOLS},
    {"Tab_2Text", &M::RIFLES},
    {"Tab_3Text", &M::SHOTGUNS},
    {"Tab_4Text", &M::EXPLOSIVES},
    {"Tab_5Text", &M::MELEE},
    {"Tab_6Text", &M::ITEMS},
    {"MagCaption", &M::MAGAZINE},
    {"PackCaption", &M::SPARE},
    {"CountCaption", &M::HELD},
    {"BuyCaption", &M::BUY},
    {"ShopPanel/Use/UseText", &M::SELECT},
    {"InUse", &M::IN_USE},
    {"SupplyCaption", &M::ONE_MORE},
    {"ShopCloseText", &M::BACK},
    // The list's rows, copies of the Shop*Row templates.
    {"ShopMoneyRow/Heading", &M::FOR_SALE},
    {"PriceHeading", &M::PRICE},
    {"ShopOwnedUsableRow/Held", &M::HELD},
    {"ShopOwnedWeaponRow/Use/UseText", &M::HOLD},
};
constexpr Entry kHUD[] = {{"ShootButtonText", &M::FIRE}, {"ZoomButtonText", &M::AIM}, {"JumpButtonText", &M::JUMP}};
// The prefix goes in front of the text unchanged, so the first area's label reads "1", two spaces
// and the HALL text.
constexpr Entry kHub[] = {
    {"LevelListTitle", &M::AREAS},
    {"LevelButton_1/Name", &M::HALL, "1  "},
    {"LevelButton_2/Name", &M::WAREHOUSE, "2  "},
    {"LevelButton_3/Name", &M::OFFICES, "3  "},
    {"LevelButton_4/Name", &M::GARAGE, "4  "},
    {"Lock", &M::LOCKED},
    {"Open", &M::OPEN},
    {"ShopButtonText", &M::SHOP},
    {"SettingsButtonText", &M::SETTINGS},
    {"StatisticsTitle", &M::STATISTICS},
    {"TigText", &M::SHOP_HINT},
};
constexpr Entry kSettings[] = {
    {"SetTitle", &M::SETTINGS},     {"SettingsTitle", &M::SETTINGS}, {"QualityText", &M::QUALITY},
    {"LanguageText", &M::LANGUAGE}, {"QualityLowText", &M::LOW},     {"QualityMediumText", &M::MEDIUM},
    {"QualityHighText", &M::HIGH},  {"SetCloseText", &M::BACK},      {"SettingsCloseText", &M::CLOSE},
};
constexpr Entry kOffers[] = {
    {"AddMoneyView/AddMoneyText", &M::NOT_ENOUGH_MONEY},
    {"AddMoneyAdvertButtonText", &M::ADVERT_MONEY},
    {"AddMoneyCloseButtonText", &M::CLOSE},
    {"BloodViewText", &M::NO_MEDIC_BAGS},
    {"BloodAdvertButtonText", &M::ADVERT_MEDIC_BAGS},
    {"BloodCloseButtonText", &M::CLOSE},
    {"BloodTigText", &M::MEDIC_BAG_COLLECTED},
    {"BloodTigOkButtonText", &M::OK},
    {"MessageWindowCloseText", &M::OK},
    {"MessageWindowButtonText", &M::OK},
};
constexpr Entry kLoadingScreen[] = {{"LoadingText", &M::LOADING}};
constexpr Entry kStartup[] = {
    {"StartText", &M::START_GAME}, {"CloseText", &M::OK}, {"LoadPanel/Subtitle", &M::TAGLINE}};

/// The object is named by the last part of the pattern and its parents, nearest first, by the
/// parts before it.
bool matches(const GameObject& object, std::string_view pattern) {
    // Climbs from the object while the pattern shrinks from the right. For "ShopPanel/Use/UseText"
    // the object must be named "UseText", its parent "Use" and its grandparent "ShopPanel";
    // ancestors above that are not looked at. Names must be equal as a whole, and parents must
    // follow each other directly.
    const GameObject* at = &object;
    while (true) {
        const size_t slash = pattern.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? pattern : pattern.substr(slash + 1);
        if (at->name != last) return false;
        if (slash == std::string_view::npos) return true;
        const Transform* parent = at->transform().parent();
        // Pattern parts remain but the root has been reached, so this is no match.
        if (!parent) return false;
        at = &parent->gameObject();
        pattern = pattern.substr(0, slash);
    }
}

// A Label takes precedence over a TextMesh; an object with neither is left as it is.
void setText(GameObject& object, const std::string& text) {
    if (auto* label = object.getComponent<Label>()) label->text = text;
    else if (auto* mesh = object.getComponent<TextMesh>()) mesh->text = text;
}

/// Writes a screen: each entry's text, read now, into every object it names (active or not).
void write(World& world, std::span<const Entry> screen) {
    for (Scene* scene : world.loadedScenes())
        for (const auto& object : scene->objects()) {
            // An object already marked for destruction may still be listed in its scene, and
            // writing to it would be wasted.
            if (object->destroyRequested()) continue;
            // The search does not stop at the first match, so if two entries fit one object, the
            // later one in the table decides its text.
            for (const Entry& entry : screen)
                if (matches(*object, entry.object)) setText(*object, std::string(entry.prefix) + entry.text());
        }
}

// Tests the object itself, then its descendants. Matching still climbs through real parents, so a
// pattern such as "ShopOwnedWeaponRow/Use/UseText" works only if the row bears that name.
void writeSubtree(GameObject& object, std::span<const Entry> screen) {
    for (const Entry& entry : screen)
        if (matches(object, entry.object)) setText(object, std::string(entry.prefix) + entry.text());
    for (Transform* child : object.transform().children()) writeSubtree(child->gameObject(), screen);
}

/// Tells the kept instance of every scene that has become live.
class TranslateSceneNotice : public System {
public:
    explicit TranslateSceneNotice(World& world) : world_(world) {}
    void onSceneLoaded(Scene& scene) override {
        // An instance that arrived with the new scene is not in the persistent scene, so it is
        // passed over and the screens are written by the kept one.
        for (Translate* translate : world_.findObjectsOfType<Translate>(true))
            if (translate->gameObject().scene() == &world_.persistentScene()) translate->loadedEve(scene);
    }

private:
    World& world_;
};

} // namespace

// A later instance leaves before the language step, so it cannot change the language in use.
void Translate::awake() {
    if (_isInitialized) {
        world().destroy(gameObject());
        return;
    }
    _isInitialized = true;
    // The scene notice looks for its instance in the persistent scene, so without this move no
    // loaded scene would be translated.
    world().dontDestroyOnLoad(gameObject());
    world().system<TranslateSceneNotice>();
    // A run that starts past the title screen (a level designer's --scene) still gets its language.
    InitializeLanguage();
}

// The first source that applies wins. The run's override is not written to the preferences, so a
// saved choice survives such a run.
void Translate::InitializeLanguage() {
    Preferences& preferences = world().preferences();
    if (!LanguageManager::runLanguage.empty()) {
        MultiLanguages::Language = LanguageManager::runLanguage;
        return;
    }
    if (preferences.hasKey("Language")) {
        MultiLanguages::SetLanguage(preferences.getInt("Language"));
        return;
    }
    LanguageManager::DecideLanguage();
    MultiLanguages::Language = LanguageManager::isChinese() ? MultiLanguages::Chinese : MultiLanguages::English;
    // Saves the position, not the code: 7 for "cn", 0 for "en". Later starts then find the key and
    // skip the decision.
    preferences.setInt("Language", MultiLanguages::GetLanguage());
    Log::info("first run: the interface language is " + MultiLanguages::Language);
}

// Saves the position read back, not the argument: 12 sets "en" and is stored as 0. The language is
// set first because TranslateAll reads the texts as it writes.
void Translate::ChooseLanguage(int32_t position) {
    MultiLanguages::SetLanguage(position);
    world().preferences().setInt("Language", MultiLanguages::GetLanguage());
    TranslateAll();
}

void Translate::TranslateInGameMenu() { write(world(), kInGameMenu); }
void Translate::TranslateModalWindow() { write(world(), kModalWindow); }
void Translate::TranslateLevelShopWindow() { write(world(), kLevelShopWindow); }
void Translate::TranslateRateWindow() { write(world(), kRateWindow); }
void Translate::TranslateTutorial() { write(world(), kTutorial); }
void Translate::TranslateMenu() { write(world(), kMenu); }
void Translate::TranslateShop() { write(world(), kShop); }
// Handles one row without walking the scenes, for instance a copy made after TranslateShop has
// run.
void Translate::TranslateShopRow(GameObject& row) { writeSubtree(row, kShop); }
void Translate::TranslateHUD() { write(world(), kHUD); }
void Translate::TranslateHub() { write(world(), kHub); }
void Translate::TranslateSettings() { write(world(), kSettings); }
void Translate::TranslateOffers() {
    write(world(), kOffers);
    // The advert stand-in's video panel is the engine's; it takes its texts from here.
    world().system<AdvertService>().setPanelTexts({M::REWARDED_VIDEO(), M::ADVERT_NOTE(), M::CLOSE()});
}
void Translate::TranslateLoadingScreen() { write(world(), kLoadingScreen); }
void Translate::TranslateStartup() { write(world(), kStartup); }

// Screens that are not loaded cost only the search, since entries without a matching object write
// nothing. A new screen's method must be added here, or its labels keep the old language after
// ChooseLanguage.
void Translate::TranslateAll() {
    TranslateInGameMenu();
    TranslateModalWindow();
    TranslateLevelShopWindow();
    TranslateRateWindow();
    TranslateTutorial();
    TranslateMenu();
    TranslateShop();
    TranslateHUD();
    TranslateHub();
    TranslateSettings();
    TranslateOffers();
    TranslateLoadingScreen();
    TranslateStartup();
}

// The scene is not needed, as the writes cover all loaded scenes.
void Translate::loadedEve(Scene&) { TranslateAll(); }

// Lets the next awake act as the first one again. The current language and the saved preference
// are left alone.
void Translate::ResetForTests() { _isInitialized = false; }

} // namespace zf
