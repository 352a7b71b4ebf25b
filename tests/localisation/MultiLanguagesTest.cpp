/*
 * Checks the table that gives each game text in eight languages, chosen by one static language
 * code. An array pairs every property's name with a pointer to its reader, so tests can walk the
 * whole table and compare reading by property with reading by name. A test picks a language by
 * position through SetLanguage or writes the code directly, and the next read follows it.
 * Positions run from 0 for English to 7 for Chinese, and an unknown position or code gives
 * English. Since the code is shared by the whole process, the fixture sets it to "en" before and
 * after each test.
 */
#include "localisation/MultiLanguages.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

using zf::MultiLanguages;

namespace {

// The properties are static functions, so a plain function pointer is enough to read one, and the
// text is looked up at the call, not when the array is built.
struct Property {
    std::string_view key;
    std::string (*read)();
};

// Builds the name and the function pointer from the same word, so the two can't drift apart.
#define ZF_PROPERTY(KEY) Property{#KEY, &MultiLanguages::KEY}
// The order must be that of the declarations, as Keys() is compared with it index by index. The 40
// entries before FIRE fill the indexes 0 to 39, so a message added among them also moves
// kFirstLabel.
const std::array kProperties{
    ZF_PROPERTY(START_GAME),      ZF_PROPERTY(SETTINGS),        ZF_PROPERTY(MORE_GAMES),
    ZF_PROPERTY(EXIT),            ZF_PROPERTY(QUALITY),         ZF_PROPERTY(LANGUAGE),
    ZF_PROPERTY(INVENTORY),       ZF_PROPERTY(SHOP),            ZF_PROPERTY(CLOSE),
    ZF_PROPERTY(PAUSE),           ZF_PROPERTY(RESUME),          ZF_PROPERTY(MAIN_MENU),
    ZF_PROPERTY(RESTART_GAME),    ZF_PROPERTY(START_MESSAGE),   ZF_PROPERTY(SPAWN_MESSAGE),
    ZF_PROPERTY(SHOP_MESSAGE),    ZF_PROPERTY(GAME_OVER_MESSAGE), ZF_PROPERTY(SKIP),
    ZF_PROPERTY(TUTORIAL),        ZF_PROPERTY(INTERNET_MESSAGE), ZF_PROPERTY(ERROR_MESSAGE),
    ZF_PROPERTY(ERROR_SERVER),    ZF_PROPERTY(GAME_TUTORIAL_1), ZF_PROPERTY(GAME_TUTORIAL_2),
    ZF_PROPERTY(GAME_TUTORIAL_3), ZF_PROPERTY(GAME_TUTORIAL_4), ZF_PROPERTY(GAME_TUTORIAL_5),
    ZF_PROPERTY(GAME_TUTORIAL_6), ZF_PROPERTY(LEVEL_SHOP_MESSAGE), ZF_PROPERTY(YES),
    ZF_PROPERTY(NO),              ZF_PROPERTY(ZOMBIES),         ZF_PROPERTY(ZOMBIE_COUNT),
    ZF_PROPERTY(SCORE),           ZF_PROPERTY(CURRENT_WAVE),    ZF_PROPERTY(RECOVERY),
    ZF_PROPERTY(SCORE_TABLE),     ZF_PROPERTY(RATE_US),         ZF_PROPERTY(RATE_YES),
    ZF_PROPERTY(RATE_LATER),
    // The screens' fixed labels.
    ZF_PROPERTY(FIRE), ZF_PROPERTY(AIM), ZF_PROPERTY(JUMP),
    ZF_PROPERTY(OK), ZF_PROPERTY(AREAS), ZF_PROPERTY(LOCKED),
    ZF_PROPERTY(OPEN), ZF_PROPERTY(HALL), ZF_PROPERTY(WAREHOUSE),
    ZF_PROPERTY(OFFICES), ZF_PROPERTY(GARAGE), ZF_PROPERTY(STATISTICS),
    ZF_PROPERTY(SHOP_HINT), ZF_PROPERTY(YOURS), ZF_PROPERTY(ONE_MORE),
    ZF_PROPERTY(PISTOLS), ZF_PROPERTY(RIFLES), ZF_PROPERTY(SHOTGUNS),
    ZF_PROPERTY(EXPLOSIVES), ZF_PROPERTY(MELEE), ZF_PROPERTY(ITEMS),
    ZF_PROPERTY(MAGAZINE), ZF_PROPERTY(SPARE), ZF_PROPERTY(HELD),
    ZF_PROPERTY(BUY), ZF_PROPERTY(SELECT), ZF_PROPERTY(IN_USE),
    ZF_PROPERTY(BACK), ZF_PROPERTY(FOR_SALE), ZF_PROPERTY(PRICE),
    ZF_PROPERTY(HOLD), ZF_PROPERTY(FULL), ZF_PROPERTY(OWNED),
    ZF_PROPERTY(LOW), ZF_PROPERTY(MEDIUM), ZF_PROPERTY(HIGH),
    ZF_PROPERTY(NOT_ENOUGH_MONEY), ZF_PROPERTY(ADVERT_MONEY), ZF_PROPERTY(NO_MEDIC_BAGS),
    ZF_PROPERTY(ADVERT_MEDIC_BAGS), ZF_PROPERTY(MEDIC_BAG_COLLECTED), ZF_PROPERTY(LOADING),
    ZF_PROPERTY(TAGLINE), ZF_PROPERTY(REWARDED_VIDEO), ZF_PROPERTY(ADVERT_NOTE),
    ZF_PROPERTY(NEXT_WAVE), ZF_PROPERTY(WALKERS), ZF_PROPERTY(RUNNERS), ZF_PROPERTY(BRUTES),
    ZF_PROPERTY(ZOMBIE_HEALTH), ZF_PROPERTY(ZOMBIE_DAMAGE), ZF_PROPERTY(PLANKS_LEFT),
};
// The first of the screens' fixed labels, after the game's messages.
constexpr std::size_t kFirstLabel = 40;
#undef ZF_PROPERTY

class MultiLanguagesTest : public ::testing::Test {
protected:
    void SetUp() override { MultiLanguages::Language = "en"; }
    void TearDown() override { MultiLanguages::Language = "en"; }
};

TEST_F(MultiLanguagesTest, KeysListEveryPropertyInDeclarationOrder) {
    const auto keys = MultiLanguages::Keys();
    // Stops the test when the sizes differ, because the loop below uses an index into keys for
    // kProperties as well.
    ASSERT_EQ(keys.size(), kProperties.size());
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], kProperties[i].key) << i;
}

TEST_F(MultiLanguagesTest, EveryKeyHasATextInEveryLanguage) {
    for (int32_t position = 0; position < MultiLanguages::LanguageCount; ++position) {
        MultiLanguages::SetLanguage(position);
        for (const auto& [key, read] : kProperties) {
            SCOPED_TRACE(std::string(key) + " in " + MultiLanguages::Language);
            const std::string text = read();
            // Has to end the test here: front() and back() on an empty string are undefined.
            ASSERT_FALSE(text.empty());
            EXPECT_NE(text.front(), ' ');
            EXPECT_NE(text.back(), ' ');
            EXPECT_EQ(MultiLanguages::Text(key), text) << "by name and by property agree";
        }
    }
}

TEST_F(MultiLanguagesTest, LabelTextsAreTranslatedNotCopied) {
    // A Latin word in a Russian, Korean, Japanese or Chinese label is English left behind; in
    // Spanish, German and Portuguese a label the same as the English one is.
    const auto hasLatinWord = [](const std::string& text) {
        // Two letters side by side count as a word, so a single Latin letter passes. Writing i + 1
        // < size() keeps an empty text out of the loop, where size() - 1 would wrap round to a
        // huge number. The bytes of non-Latin characters in UTF-8 are not letters in the default C
        // locale.
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (std::isalpha(static_cast<unsigned char>(text[i])) && std::isalpha(static_cast<unsigned char>(text[i + 1])))
                return true;
        return false;
    };
    // Guards the index. If the messages before the labels grow or shrink, the test stops here
    // instead of checking the wrong part of the table.
    ASSERT_EQ(kProperties[kFirstLabel].key, "FIRE");
    for (std::size_t k = kFirstLabel; k < kProperties.size(); ++k) {
        MultiLanguages::SetLanguage(0);
        const std::string english = kProperties[k].read();
        // Starts at 1 because position 0 is the English text that the others are compared with.
        for (int32_t position = 1; position < MultiLanguages::LanguageCount; ++position) {
            MultiLanguages::SetLanguage(position);
            const std::string text = kProperties[k].read();
            SCOPED_TRACE(std::string(kProperties[k].key) + " in " + MultiLanguages::Language + ": " + text);
            EXPECT_NE(text, english);
            // Positions 2, 3 and 4 are Spanish, German and Portuguese, where Latin words are
            // expected. For them only the comparison with the English text applies.
            const bool latinScript = position >= 2 && position <= 4;
            if (!latinScript) {
                EXPECT_FALSE(hasLatinWord(text));
            }
        }
    }
}

TEST_F(MultiLanguagesTest, TextsFollowedByANumberEndWithoutSeparator) {
    // A text that the game puts in front of a number has to be added here by hand, and the array's
    // size with it.
    const std::array<std::string (*)(), 12> followedByNumber{
        &MultiLanguages::LEVEL_SHOP_MESSAGE, &MultiLanguages::ZOMBIES,
        &MultiLanguages::ZOMBIE_COUNT, &MultiLanguages::SCORE, &MultiLanguages::CURRENT_WAVE,
        &MultiLanguages::NEXT_WAVE, &MultiLanguages::WALKERS, &MultiLanguages::RUNNERS,
        &MultiLanguages::BRUTES, &MultiLanguages::ZOMBIE_HEALTH, &MultiLanguages::ZOMBIE_DAMAGE,
        &MultiLanguages::PLANKS_LEFT};
    for (int32_t position = 0; position < MultiLanguages::LanguageCount; ++position) {
        MultiLanguages::SetLanguage(position);
        for (auto read : followedByNumber) {
            const std::string text = read();
            SCOPED_TRACE(text);
            // The caller adds its own separator: "Welle" and ": " and 3 make "Welle: 3", and a
            // text that already ended in ':' would double it. This looks at the last byte, which
            // is enough for ASCII signs.
            EXPECT_EQ(std::string_view(" :.?!$").find(text.back()), std::string_view::npos);
            // The full-width signs take three bytes each in UTF-8, so they are compared as whole
            // endings. One in the middle of a text is allowed, as in the Chinese
            // LEVEL_SHOP_MESSAGE.
            EXPECT_FALSE(text.ends_with("？") || text.ends_with("："));
        }
    }
}

TEST_F(MultiLanguagesTest, RowsInAllEightLanguages) {
    struct Row {
        std::string (*read)();
        // A row with fewer than eight texts would still compile. The places left over are empty
        // and fail against the table, whose texts are not empty.
        std::array<std::string_view, 8> text; // positions 0 to 7
    };
    const std::vector<Row> rows{
        {&MultiLanguages::START_GAME,
         {"Start game", "Играть", "Empezar juego", "Spiel beginnen", "Começar o jogo",
          "게임을 시작하다", "ゲームを始める", "开始游戏"}},
        {&MultiLanguages::LEVEL_SHOP_MESSAGE,
         {"Do you want to open a passage to this level for", "Открыть проход на этот уровень за",
          "¿Quieres abrir un pasaje a este nivel por",
          "Möchten Sie eine Passage zu öffnen dieser Ebene für",
          "Você deseja abrir uma passagem para esse nível por",
          "당신은이 수준으로 통로를 열고 싶습니까", "このレベルへの通路を開きますか",
          "解锁此场景？您需要使用积分"}},
        {&MultiLanguages::SPAWN_MESSAGE,
         {"Toilet zombies are coming soon...", "Зомби идут...", "Los zombies están llegando...",
          "Zombies kommen...", "Zombies estão chegando...", "좀비가오고있다...",
          "ゾンビが来ています...", "马桶僵尸即将来临>>>"}},
        {&MultiLanguages::CURRENT_WAVE,
         {"Wave", "Волна", "Ola", "Welle", "Onda", "웨이브", "已防守第", "已防守第"}},
        {&MultiLanguages::ZOMBIES,
         {"Zombies", "Зомби", "Zombies", "Zombies", "Zumbis", "좀비", "ゾンビ",
          "本轮马桶僵尸数量"}},
        {&MultiLanguages::YES, {"Yes", "Да", "Sí", "Ja", "Sim", "예", "はい", "确认"}},
        {&MultiLanguages::NO, {"No", "Нет", "No", "Nein", "Não", "아니", "いいえ", "取消"}},
    };
    for (const auto& row : rows) {
        for (int32_t position = 0; position < MultiLanguages::LanguageCount; ++position) {
            MultiLanguages::SetLanguage(position);
            // The position serves both as the argument of SetLanguage and as the index into the
            // row, so the texts of a row must stand in the order of the positions.
            EXPECT_EQ(row.read(), row.text[static_cast<std::size_t>(position)])
                << "position " << position;
        }
    }
}

TEST_F(MultiLanguagesTest, EachPositionHasItsCodeAndName) {
    // The codes are the table's own and are compared exactly: Korean is "kr", Japanese "jp" and
    // Chinese "cn", which differ from the ISO language codes ko, ja and zh.
    struct Case {
        int32_t position;
        std::string_view constant;
        const char* code;
        const char* name;
    };
    const std::vector<Case> cases{
        {0, MultiLanguages::English, "en", "English"},
        {1, MultiLanguages::Russian, "ru", "Русский"},
        {2, MultiLanguages::Spanish, "es", "Español"},
        {3, MultiLanguages::Deutsch, "de", "Deutsch"},
        {4, MultiLanguages::Portugal, "pt", "Portugal"},
        {5, MultiLanguages::Korean, "kr", "한국어"},
        {6, MultiLanguages::Japanese, "jp", "日本人"},
        {7, MultiLanguages::Chinese, "cn", "中文"},
    };
    auto names = MultiLanguages::GetLanguages();
    // The loop uses each position as an index into names, so a list of another length must stop
    // the test first.
    ASSERT_EQ(names.size(), cases.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.constant, c.code);
        EXPECT_EQ(names[static_cast<std::size_t>(c.position)], c.name);

        MultiLanguages::SetLanguage(c.position);
        EXPECT_EQ(MultiLanguages::Language, c.code);
        EXPECT_EQ(MultiLanguages::GetLanguage(), c.position);

        // SetLanguage has just left c.code here. Going back to "en" first makes the direct
        // assignment below a real change for every case but English.
        MultiLanguages::Language = "en";
        MultiLanguages::Language = c.code; // set directly, as the first-run setup does
        EXPECT_EQ(MultiLanguages::GetLanguage(), c.position);
    }

    // Changes the test's own list. The next call must still begin with "English", so no caller can
    // alter the names for another.
    names[0] = "changed";
    EXPECT_EQ(MultiLanguages::GetLanguages().front(), "English") << "a new list every call";
}

TEST_F(MultiLanguagesTest, EveryReadFollowsTheCurrentLanguage) {
    MultiLanguages::SetLanguage(7);
    EXPECT_EQ(MultiLanguages::YES(), "确认");
    MultiLanguages::SetLanguage(3);
    EXPECT_EQ(MultiLanguages::YES(), "Ja");
    // Shows how a caller joins a text and a number, with the separator coming from the caller and
    // not from the table.
    EXPECT_EQ(MultiLanguages::CURRENT_WAVE() + ": " + std::to_string(3), "Welle: 3");
}

TEST_F(MultiLanguagesTest, PositionOutOfRangeSetsEnglish) {
    // 8 is the first position past the end and -1 the last before the start; the two extremes
    // would show up a check that overflows.
    for (int32_t position : {8, -1, INT32_MAX, INT32_MIN}) {
        // Chinese is set first so that the fallback is a visible change. A bad position is neither
        // ignored, which would leave "cn", nor moved to the nearest valid one, which would make 8
        // into 7.
        MultiLanguages::SetLanguage(7);
        MultiLanguages::SetLanguage(position);
        EXPECT_EQ(MultiLanguages::Language, "en") << position;
        EXPECT_EQ(MultiLanguages::GetLanguage(), 0) << position;
        EXPECT_EQ(MultiLanguages::YES(), "Yes") << position;
        EXPECT_EQ(MultiLanguages::CURRENT_WAVE(), "Wave") << position;
    }
}

TEST_F(MultiLanguagesTest, UnknownOrWrongCaseCodeGivesEnglish) {
    std::vector<std::string> english;
    // Read while the code is still the "en" from SetUp, as the reference for the fallback below.
    for (const auto& property : kProperties) english.push_back(property.read());

    // Codes match exactly, so another letter case or a space on either side makes a code unknown.
    // Both ways of reading are checked, since each must fall back to English.
    for (const char* code : {"EN", "Cn", "zz", "", " en", "en "}) {
        MultiLanguages::Language = code;
        SCOPED_TRACE(std::string("code \"") + code + "\"");
        EXPECT_EQ(MultiLanguages::GetLanguage(), 0);
        for (std::size_t i = 0; i < kProperties.size(); ++i) {
            EXPECT_EQ(kProperties[i].read(), english[i]) << kProperties[i].key;
            EXPECT_EQ(MultiLanguages::Text(kProperties[i].key), english[i]) << kProperties[i].key;
        }
        // The fallback happens at the read. The unknown code stays stored, and GetLanguage() still
        // reports 0 for it.
        EXPECT_EQ(MultiLanguages::Language, code) << "reading does not change the code";
    }
}

TEST_F(MultiLanguagesTest, UnknownKeyGivesEmptyText) {
    for (int32_t position : {0, 7}) {
        MultiLanguages::SetLanguage(position);
        // Keys match exactly too: "score" has the wrong case, "YES " a space too many, and
        // GAME_TUTORIAL_7 is one past the last tutorial text. "Language" is a member of the class
        // but not a text. An unknown key gives an empty text and, unlike an unknown language, has
        // no English to fall back on.
        for (std::string_view key : {"", "score", "Language", "GAME_TUTORIAL_7", "YES "})
            EXPECT_EQ(MultiLanguages::Text(key), "") << "\"" << key << "\"";
    }
}

} // namespace
