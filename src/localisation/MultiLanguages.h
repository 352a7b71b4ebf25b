#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zf {

/// Every user-facing text that the game composes or sets at run time, in eight languages.
/// Static only, main thread only.
///
/// `Language` holds the code of the current language. Each text property (one static function per
/// key, named after the key) picks its text from one constant table every time it is read, so a
/// change of language shows up in every text read after it. A code that is none of the eight gives
/// the English text. Texts that a number or price follows ("Wave", then ": 3") carry no trailing
/// punctuation or space; the caller adds the separator.
///
/// The screens' fixed labels are here too, after the game's messages: Translate writes them into
/// the labels when a screen opens. Fixed pictures and 3-D signs carry their own English/Chinese
/// variants instead and follow the two-language setting (LanguageManager).
class MultiLanguages {
public:
    MultiLanguages() = delete;

    /// Code of the current language; "en" when the program starts.
    static std::string Language;

    /// Code of English, position 0.
    static constexpr std::string_view English = "en";
    /// Code of Russian, position 1.
    static constexpr std::string_view Russian = "ru";
    /// Code of Spanish, position 2.
    static constexpr std::string_view Spanish = "es";
    /// Code of German, position 3.
    static constexpr std::string_view Deutsch = "de";
    /// Code of Portuguese, position 4.
    static constexpr std::string_view Portugal = "pt";
    /// Code of Korean, position 5.
    static constexpr std::string_view Korean = "kr";
    /// Code of Japanese, position 6.
    static constexpr std::string_view Japanese = "jp";
    /// Code of Chinese, position 7.
    static constexpr std::string_view Chinese = "cn";

    /// Number of languages; positions run 0 to LanguageCount - 1.
    static constexpr int32_t LanguageCount = 8;

    /// Sets `Language` to the code at `language`, the position saved under the "Language"
    /// preference and shown in the settings drop-down (0 "en", 1 "ru", 2 "es", 3 "de", 4 "pt",
    /// 5 "kr", 6 "jp", 7 "cn"). Any other value sets "en".
    static void SetLanguage(int32_t language);
    /// Position of the current code; 0 when it is none of the eight.
    static int32_t GetLanguage();
    /// A new list of the eight display names in position order ("English" ... "中文").
    static std::vector<std::string> GetLanguages();

    /// Text of `key` (a property name such as "SCORE") in the current language, English for an
    /// unknown code; empty for an unknown key. For code that holds the key as data.
    static std::string Text(std::string_view key);
    /// All text keys in declaration order.
    static std::span<const std::string_view> Keys();

    // Text properties, in declaration order.
    static std::string START_GAME();
    static std::string SETTINGS();
    static std::string MORE_GAMES();
    static std::string EXIT();
    static std::string QUALITY();
    static std::string LANGUAGE();
    static std::string INVENTORY();
    static std::string SHOP();
    static std::string CLOSE();
    static std::string PAUSE();              ///< in-game menu title
    static std::string RESUME();             ///< in-game menu
    static std::string MAIN_MENU();          ///< in-game menu
    static std::string RESTART_GAME();       ///< modal window
    static std::string START_MESSAGE();      ///< wave cycle message
    static std::string SPAWN_MESSAGE();      ///< wave cycle message
    static std::string SHOP_MESSAGE();       ///< message when a wave ends
    static std::string GAME_OVER_MESSAGE();  ///< modal window when the player dies
    static std::string SKIP();               ///< tutorial panel
    static std::string TUTORIAL();           ///< tutorial panel header
    static std::string INTERNET_MESSAGE();
    static std::string ERROR_MESSAGE();
    static std::string ERROR_SERVER();       ///< first setup, balance file unreadable
    static std::string GAME_TUTORIAL_1();    ///< tutorial stages 1 to 6
    static std::string GAME_TUTORIAL_2();
    static std::string GAME_TUTORIAL_3();
    static std::string GAME_TUTORIAL_4();
    static std::string GAME_TUTORIAL_5();
    static std::string GAME_TUTORIAL_6();
    static std::string LEVEL_SHOP_MESSAGE(); ///< followed by " $" or " ", the price and "?"
    static std::string YES();                ///< level shop window
    static std::string NO();                 ///< level shop window
    static std::string ZOMBIES();            ///< HUD counter, followed by ": " and the number
    static std::string ZOMBIE_COUNT();       ///< kill count, followed by ": " and the number
    static std::string SCORE();              ///< followed by ": " and the number
    static std::string CURRENT_WAVE();       ///< followed by ": " and the wave number
    static std::string RECOVERY();           ///< modal window
    static std::string SCORE_TABLE();
    static std::string RATE_US();            ///< rating window
    static std::string RATE_YES();           ///< rating window
    static std::string RATE_LATER();         ///< rating window

    // The screens' fixed labels, written into them by Translate.
    static std::string FIRE();
    static std::string AIM();
    static std::string JUMP();
    static std::string OK();
    static std::string AREAS();
    static std::string LOCKED();
    static std::string OPEN();
    static std::string HALL();
    static std::string WAREHOUSE();
    static std::string OFFICES();
    static std::string GARAGE();
    static std::string STATISTICS();
    static std::string SHOP_HINT();
    static std::string YOURS();
    static std::string ONE_MORE();
    static std::string PISTOLS();
    static std::string RIFLES();
    static std::string SHOTGUNS();
    static std::string EXPLOSIVES();
    static std::string MELEE();
    static std::string ITEMS();
    static std::string MAGAZINE();
    static std::string SPARE();
    static std::string HELD();
    static std::string BUY();
    static std::string SELECT();
    static std::string IN_USE();
    static std::string BACK();
    static std::string FOR_SALE();
    static std::string PRICE();
    static std::string HOLD();
    static std::string FULL();
    static std::string OWNED();
    static std::string LOW();
    static std::string MEDIUM();
    static std::string HIGH();
    static std::string NOT_ENOUGH_MONEY();
    static std::string ADVERT_MONEY();
    static std::string NO_MEDIC_BAGS();
    static std::string ADVERT_MEDIC_BAGS();
    static std::string MEDIC_BAG_COLLECTED();
    static std::string LOADING();
    static std::string TAGLINE();
    static std::string REWARDED_VIDEO();
    static std::string ADVERT_NOTE();
    // The wave forecast of the break and the siege alerts; each is followed by ": " and a number.
    static std::string NEXT_WAVE();          ///< the forecast's wave number
    static std::string WALKERS();            ///< zombies of spawn level 1
    static std::string RUNNERS();            ///< zombies of spawn level 2
    static std::string BRUTES();             ///< zombies of spawn level 3
    static std::string ZOMBIE_HEALTH();      ///< the wave's and area's health factor
    static std::string ZOMBIE_DAMAGE();      ///< the wave's and area's damage factor
    static std::string PLANKS_LEFT();        ///< a doorway's planks still nailed
};

} // namespace zf
