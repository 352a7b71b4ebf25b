#pragma once
#include <span>
#include <string_view>

namespace zf {

class World;

/// An alert shown after a rewarded video: a Chinese and an English text, shown in Chinese when
/// the language manager's setting is Chinese and in English otherwise.
struct AdvertAlert {
    std::string_view chinese;
    std::string_view english;

    /// The text in the language manager's language.
    std::string_view text() const;
    /// Shows the text through the world's advertising service.
    void show(World& world) const;

    static const AdvertAlert BloodPackReceived;  ///< medic bags (and the revival) granted
    static const AdvertAlert BloodPackNeedsWholeVideo;
    static const AdvertAlert MoneyReceived;      ///< 1000 money granted
    static const AdvertAlert MoneyNeedsWholeVideo;
    static const AdvertAlert LevelUnlocked;      ///< a locked area opened for free
    static const AdvertAlert LevelNeedsWholeVideo;

    /// Every alert, for the font atlas.
    static std::span<const AdvertAlert> all();
};

} // namespace zf
