#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace zf {

class PlayerInput;
class Scene;

/// The two-language setting, English or Chinese, that the screens' fixed labels and a few game
/// texts follow. It is taken from the desktop's language when the first manager is created and
/// does not change during a run; the manager stays alive across scene loads (later copies
/// remove themselves) and, after every scene load, shows the setting on every label component.
/// The eight-language text table is MultiLanguages, a separate setting (see Translate).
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

    /// The language code given on the command line for this run ("cn", "de"...): it stands for
    /// the desktop's language (Chinese for "cn", English for the others). Empty: the desktop's.
    static std::string runLanguage;
    /// The developer's reset: the reload key (R) erases the whole preferences store. Off in a
    /// player's build; the command line's --developer-reset switches it on.
    static bool developerReset;

    /// Scene value kept for the designers; the setting comes from the system language. [Limit: 0 English, 1 Chinese]
    int32_t initLanguage = static_cast<int32_t>(Language::Chinese);

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void update() override;

    /// After every scene load: shows the setting on the loaded scenes' labels.
    void loadedEve(Scene& scene);
    /// Logs the setting and applies it to every active picture, screen text and 3-D text label
    /// component of the loaded scenes, in that order.
    void ChangLanguge();

    /// Decides the setting for the run, once: from runLanguage when given, else from the
    /// desktop's preferred locales. Later calls change nothing.
    static void DecideLanguage();
    /// The setting for a locale name such as "zh_CN.UTF-8", "zh-Hant" or "de_DE": Chinese for
    /// every Chinese locale (simplified or traditional), English for anything else.
    static Language languageOfLocale(std::string_view locale);
    /// The setting for the desktop's most preferred locale (English when it names none).
    static Language systemLanguage();
    /// The setting's name, "English" or "Chinese".
    static const char* nameOf(Language language);
    /// Forgets the kept manager, the setting and the run's options (tests).
    static void ResetForTests();

private:
    void watchResetKey();
    PlayerInput* input_ = nullptr; ///< the player's controls, found again after each scene load
    bool resetKeyWasDown_ = false;
    static bool decided_;
};

} // namespace zf
