/*
 * Settles on English or Chinese once per run and passes that choice to the label components. The
 * first manager to wake keeps itself across scenes, decides the language and requests the
 * SceneLoadNotice system, which calls loadedEve after each scene load; from there ChangLanguge
 * reaches the labels. The setting and the flags are static, so they outlive any one manager until
 * ResetForTests clears them.
 */
#include "localisation/LanguageManager.h"

#include <cctype>

#include "localisation/LanguageImageComponent.h"
#include "localisation/LanguageTextComponent.h"
#include "localisation/LanguageTextMeshComponent.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/System.h"
#include "platform/core/World.h"
#include "platform/input/PlayerInput.h"
#include "platform/services/Preferences.h"
#include "platform/services/SystemLocale.h"

namespace zf {

ZF_REGISTER_COMPONENT(LanguageManager);

LanguageManager::Language LanguageManager::mLanguage = LanguageManager::Language::English;
bool LanguageManager::isLoad = false;
std::string LanguageManager::runLanguage;
bool LanguageManager::developerReset = false;
bool LanguageManager::decided_ = false;

namespace {

/// Tells the kept manager of every scene that has become live.
class SceneLoadNotice : public System {
public:
    explicit SceneLoadNotice(World& world) : world_(world) {}
    void onSceneLoaded(Scene& scene) override {
        // Only a manager moved to the persistent scene is told, so a second copy arriving with the
        // new scene does not relabel it too.
        for (LanguageManager* manager : world_.findObjectsOfType<LanguageManager>(true))
            if (manager->gameObject().scene() == &world_.persistentScene()) manager->loadedEve(scene);
    }

private:
    World& world_;
};

} // namespace

void LanguageManager::declareFields(FieldVisitor& f) { f.field("initLanguage", initLanguage, FieldLimits::between(0, 1)); }

void LanguageManager::awake() {
    // A later copy leaves here, before it touches the shared setting or asks for the system again.
    if (isLoad) {
        world().destroy(gameObject());
        return;
    }
    isLoad = true;
    world().dontDestroyOnLoad(gameObject());
    DecideLanguage();
    world().system<SceneLoadNotice>();
    input_ = world().findObjectOfType<PlayerInput>(true);
}

void LanguageManager::update() {
    if (developerReset) watchResetKey();
}

void LanguageManager::watchResetKey() {
    const bool down = input_ && input_->isActiveAndEnabled() && input_->state().reloadHeld;
    // Acts on the change from up to down, so holding the key erases the store once and not on
    // every frame.
    if (down && !resetKeyWasDown_) {
        world().preferences().deleteAll();
        Log::info("developer reset: the preferences store is erased");
    }
    resetKeyWasDown_ = down;
}

void LanguageManager::loadedEve(Scene&) {
    // The earlier pointer may belong to the scene just left, so the controls are looked up again.
    input_ = world().findObjectOfType<PlayerInput>(true);
    resetKeyWasDown_ = false;
    ChangLanguge();
}

void LanguageManager::ChangLanguge() {
    Log::info(std::string(nameOf(mLanguage)) + "=======================");
    World& w = world();
    for (LanguageImageComponent* c : w.findObjectsOfType<LanguageImageComponent>()) c->ChangLanguage(mLanguage);
    for (LanguageTextComponent* c : w.findObjectsOfType<LanguageTextComponent>()) c->ChangLanguage(mLanguage);
    for (LanguageTextMeshComponent* c : w.findObjectsOfType<LanguageTextMeshComponent>()) c->ChangLanguage(mLanguage);
}

void LanguageManager::DecideLanguage() {
    if (decided_) return;
    decided_ = true;
    // A given code replaces the desktop's language: "cn" gives Chinese, while "de" or even "zh"
    // gives English.
    if (!runLanguage.empty()) mLanguage = runLanguage == "cn" ? Language::Chinese : Language::English;
    else mLanguage = systemLanguage();
    Log::info(std::string("interface labels: ") + nameOf(mLanguage));
}

LanguageManager::Language LanguageManager::languageOfLocale(std::string_view locale) {
    std::string lower;
    // The cast matters because tolower is undefined for negative char values. "ZH_tw" becomes "zh"
    // and is Chinese; "zho" has no separator at position 2 and is English.
    for (char c : locale.substr(0, 2)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "zh", "zh_CN", "zh_TW", "zh-Hans"...: the language is the part before the country.
    const bool chinese = lower == "zh" && (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' || locale[2] == '.');
    return chinese ? Language::Chinese : Language::English;
}

LanguageManager::Language LanguageManager::systemLanguage() {
    const std::vector<std::string> locales = SystemLocale::preferred();
    return locales.empty() ? Language::English : languageOfLocale(locales.front());
}

const char* LanguageManager::nameOf(Language language) { return language == Language::Chinese ? "Chinese" : "English"; }

void LanguageManager::ResetForTests() {
    mLanguage = Language::English;
    isLoad = false;
    decided_ = false;
    runLanguage.clear();
    developerReset = false;
}

} // namespace zf
