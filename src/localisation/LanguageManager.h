#pragma once
#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"

namespace zf {

/// The two-language setting, English or Chinese, that the screens' fixed labels and a few game
/// texts follow. It is taken from the system language when the first manager is created and
/// does not change during a run; the manager stays alive across scene loads and later copies
/// remove themselves. The eight-language text table is MultiLanguages, a separate setting.
class LanguageManager : public Component {
    ZF_COMPONENT(LanguageManager)
public:
    enum class Language : int32_t { English = 0, Chinese = 1 };

    /// The setting; English until the first manager is created.
    static Language mLanguage;
    /// A manager has been kept for the run.
    static bool isLoad;
    /// The setting is Chinese.
    static bool isChinese() { return mLanguage == Language::Chinese; }

    /// Scene value kept for the designers; the setting comes from the system language. [Limit: 0 English, 1 Chinese]
    int32_t initLanguage = static_cast<int32_t>(Language::Chinese);

    void declareFields(FieldVisitor& f) override;
    void awake() override;

    /// The setting for a locale name such as "zh_CN.UTF-8" or "de_DE": Chinese for every Chinese
    /// locale (simplified or traditional), English for anything else.
    static Language languageOfLocale(std::string_view locale);
    /// The system language from the locale variables (LC_ALL, LC_MESSAGES, LANG, in that order).
    static Language systemLanguage();
    /// Forgets the kept manager and the setting (tests).
    static void ResetForTests();
};

} // namespace zf
