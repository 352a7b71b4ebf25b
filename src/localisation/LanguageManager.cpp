#include "localisation/LanguageManager.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(LanguageManager);

LanguageManager::Language LanguageManager::mLanguage = LanguageManager::Language::English;
bool LanguageManager::isLoad = false;

void LanguageManager::declareFields(FieldVisitor& f) { f.field("initLanguage", initLanguage, FieldLimits::between(0, 1)); }

void LanguageManager::awake() {
    if (isLoad) {
        world().destroy(gameObject());
        return;
    }
    isLoad = true;
    world().dontDestroyOnLoad(gameObject());
    mLanguage = systemLanguage();
}

LanguageManager::Language LanguageManager::languageOfLocale(std::string_view locale) {
    std::string lower;
    for (char c : locale.substr(0, 2)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "zh", "zh_CN", "zh_TW", "zh-Hans"...: the language is the part before the country.
    const bool chinese = lower == "zh" && (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' || locale[2] == '.');
    return chinese ? Language::Chinese : Language::English;
}

LanguageManager::Language LanguageManager::systemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return languageOfLocale(value);
    return Language::English;
}

void LanguageManager::ResetForTests() {
    mLanguage = Language::English;
    isLoad = false;
}

} // namespace zf
