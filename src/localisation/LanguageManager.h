#pragma once
#include <cstdint>

namespace zf {

/// The two-language setting of the fixed labels and pictures.
enum class Language : int32_t { English = 0, Chinese = 1 };

/// The two-language setting, English or Chinese, beside the eight-language text table: the
/// advert alerts and the level list's free-unlock question follow it, not the table.
/// Static only, main thread only.
class LanguageManager {
public:
    LanguageManager() = delete;

    /// The current two-language setting; English until the language set-up chooses.
    static Language mLanguage;
    /// The setting is Chinese.
    static bool isChinese() { return mLanguage == Language::Chinese; }
};

} // namespace zf
