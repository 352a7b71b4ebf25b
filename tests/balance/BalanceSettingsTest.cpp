#include "balance/BalanceSettings.h"

#include "platform/core/Log.h"
#include "platform/services/TextResources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;
using zf::BalanceSettings;

namespace {

class BalanceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zf-balance-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        zf::TextResources::setRoot(dir);
        BalanceSettings::Reset();
    }
    void TearDown() override {
        BalanceSettings::Reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void writeBalance(const std::string& text) {
        std::ofstream(dir / "balancesettings-new.xml", std::ios::binary) << text;
    }
    /// A balance file whose root holds `body`.
    void writeBody(const std::string& body) {
        writeBalance("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Balance>\n" + body + "</Balance>\n");
    }

    static std::string wave(int id, const char* money, const char* damage, const char* health,
                            const std::string& zombies = "") {
        return "<wave id=\"" + std::to_string(id) + "\"><moneyMultiplier>" + money +
               "</moneyMultiplier><damageMultiplier>" + damage + "</damageMultiplier><healthMultiplier>" +
               health + "</healthMultiplier>" + zombies + "</wave>\n";
    }
    static std::string item(int id, const std::string& price, const std::string& unit) {
        return "<item id=\"" + std::to_string(id) + "\"><priceItem>" + price + "</priceItem><priceUnit>" +
               unit + "</priceUnit></item>\n";
    }

    fs::path dir;
    zf::LogCapture log;
};

TEST_F(BalanceSettingsTest, LoadsRecordsAndLogsTheLoadSequence) {
    // Kinds interleaved: their relative order does not matter.
    const std::string text =
        "<?xml version=\"1.0\"?>\n<Balance>\n" + item(31, "500", "450") +
        wave(0, "1", "0.5", "0.75", "<zombies><zombie type=\"0\" count=\"3\"/></zombies>") +
        "<plank><plankHealth>100</plankHealth></plank>\n" +
        wave(1, " +1.25 ", "1.5\n", "\t2e0", "<zombies><zombie type=\"2\" count=\"4\"/><zombie type=\"1\" count=\"-2\"/></zombies>") +
        "<unknown><wave id=\"9\"/></unknown>\n" + item(6, "0", "50") + "</Balance>\n";
    writeBalance(text);

    ASSERT_TRUE(BalanceSettings::GetSettings());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"加载？", "加载？66666666666666666", text, "成功"}));
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(BalanceSettings::textXml, text);

    ASSERT_EQ(BalanceSettings::waves.size(), 2u) << "only direct children of the root are read";
    EXPECT_EQ(BalanceSettings::waves[0].id, 0);
    EXPECT_EQ(BalanceSettings::waves[1].id, 1);
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(0, 0), 3);
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(0, 1), 0);
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(1, 1), -2);
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(1, 2), 4);
    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(0, 1), 0.5f);
    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(1, 0), 1.25f);
    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(1, 1), 1.5f);
    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(1, 2), 2.0f);
    EXPECT_EQ(BalanceSettings::plankHealth, 100);
    ASSERT_EQ(BalanceSettings::items.size(), 2u);
    EXPECT_EQ(BalanceSettings::GetItemsSettings(31, 0), 500);
    EXPECT_EQ(BalanceSettings::GetItemsSettings(31, 1), 450);
    EXPECT_EQ(BalanceSettings::GetItemsSettings(6, 0), 0);
}

TEST_F(BalanceSettingsTest, EdgeCasesOfTheFile) {
    writeBody(wave(2, "1", "1", "1") +                                     // no zombies element
              wave(4, "1", "1", "1",
                   "<zombies><zombie type=\"1\" count=\"4\"/><zombie type=\"1\" count=\"6\"/></zombies>") +
              wave(3, "1.1", "1.2", "1.3", "<zombies><zombie type=\"0\" count=\"5\"/></zombies>") +
              wave(3, "2.1", "2.2", "2.3",
                   "<zombies><zombie type=\"2\" count=\"8\"/></zombies><zombies><zombie type=\"1\" count=\"7\"/></zombies>") +
              item(10, "100", "10") + item(10, "200", "20"));
    ASSERT_TRUE(BalanceSettings::GetSettings());

    EXPECT_EQ(BalanceSettings::plankHealth, 0) << "no plank element";

    for (int type = 0; type < 3; ++type) EXPECT_EQ(BalanceSettings::GetZombiesSettings(2, type), 0);
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(4, 1), 6) << "a type given twice keeps the later count";

    // Duplicate id 3: every lookup answers with the second record, whose slots start fresh.
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(3, 0), 0);
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(3, 1), 7);
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(3, 2), 8);
    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(3, 0), 2.1f);
    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(3, 1), 2.2f);
    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(3, 2), 2.3f);
    EXPECT_EQ(BalanceSettings::GetItemsSettings(10, 0), 200);
    EXPECT_EQ(BalanceSettings::GetItemsSettings(10, 1), 20);

    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(3, 7), 1.0f);
    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(3, -1), 1.0f);
    EXPECT_EQ(BalanceSettings::GetItemsSettings(10, 2), 1);

    // Unknown ids: prices 0 (a free item), multipliers 0, and 1 for other types.
    EXPECT_EQ(BalanceSettings::GetItemsSettings(99, 0), 0);
    EXPECT_EQ(BalanceSettings::GetItemsSettings(99, 1), 0);
    EXPECT_EQ(BalanceSettings::GetItemsSettings(99, 5), 1);
    for (int type = 0; type < 3; ++type) EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(42, type), 0.0f);
    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(42, 3), 1.0f);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(BalanceSettingsTest, ZombieCountLookupLogsOncePerCallAndRefusesUnknownQueries) {
    writeBody(wave(0, "1", "1", "1", "<zombies><zombie type=\"0\" count=\"3\"/></zombies>") +
              wave(1, "1", "1", "1") + wave(2, "1", "1", "1"));
    ASSERT_TRUE(BalanceSettings::GetSettings());
    log.clear();

    for (int type = 0; type < 3; ++type) BalanceSettings::GetZombiesSettings(0, type);
    EXPECT_EQ(log.count("3获取个数"), 3) << "a wave start writes three lines";
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.errors().empty());

    struct Query { int index, type; const char* error; };
    for (const Query q : {Query{11, 0, "no wave with id 11"}, Query{0, 3, "type 3"}, Query{0, -1, "type -1"}}) {
        SCOPED_TRACE(q.error);
        log.clear();
        EXPECT_EQ(BalanceSettings::GetZombiesSettings(q.index, q.type), 0);
        EXPECT_TRUE(log.containsError(q.error));
        EXPECT_EQ(log.count("3获取个数"), 1);
    }
}

TEST_F(BalanceSettingsTest, ARootOtherThanBalanceReadsNothingAndSaysSo) {
    writeBalance("<Settings>" + wave(0, "1", "1", "1") + "</Settings>");
    EXPECT_TRUE(BalanceSettings::GetSettings());
    EXPECT_TRUE(BalanceSettings::waves.empty());
    EXPECT_TRUE(log.containsError("root element is 'Settings'"));
}

TEST_F(BalanceSettingsTest, SeveralPlanksLastOneStands) {
    writeBody("<plank><plankHealth>100</plankHealth></plank><plank><plankHealth>250</plankHealth></plank>");
    ASSERT_TRUE(BalanceSettings::GetSettings());
    EXPECT_EQ(BalanceSettings::plankHealth, 250);
}

TEST_F(BalanceSettingsTest, NumberParsing) {
    struct Case { const char* text; bool parses; int32_t value; };
    const std::vector<Case> integers = {
        {"42", true, 42},          {"  7 \n", true, 7},       {"+15", true, 15},
        {"-3", true, -3},          {"2147483647", true, std::numeric_limits<int32_t>::max()},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"1<![CDATA[2]]>3", true, 123}, // the whole text content counts
        {"12abc", false, 0},       {"2147483648", false, 0},  {"-2147483649", false, 0},
        {"", false, 0},            {"   ", false, 0},        {"1.5", false, 0},
        {"+-1", false, 0},         {"++1", false, 0},        {"0x10", false, 0},
        {"1 2", false, 0},
    };
    for (const auto& c : integers) {
        SCOPED_TRACE(std::string("integer '") + c.text + "'");
        BalanceSettings::Reset();
        log.clear();
        writeBody(item(1, c.text, "5"));
        EXPECT_EQ(BalanceSettings::GetSettings(), c.parses);
        if (c.parses) {
            EXPECT_EQ(BalanceSettings::GetItemsSettings(1, 0), c.value);
        } else {
            EXPECT_TRUE(log.containsError("priceItem"));
            EXPECT_TRUE(BalanceSettings::items.empty());
        }
    }

    struct FloatCase { const char* text; bool parses; float value; };
    const std::vector<FloatCase> decimals = {
        {"1.5", true, 1.5f},   {" -0.25 ", true, -0.25f}, {"+2", true, 2.0f},   {".5", true, 0.5f},
        {"1e2", true, 100.0f}, {"1,5", false, 0},         {"1.5x", false, 0},   {"", false, 0},
        {"nan", false, 0},     {"inf", false, 0},         {"1e60", false, 0},
    };
    for (const auto& c : decimals) {
        SCOPED_TRACE(std::string("decimal '") + c.text + "'");
        BalanceSettings::Reset();
        log.clear();
        writeBody(wave(5, "1", "1", c.text));
        EXPECT_EQ(BalanceSettings::GetSettings(), c.parses);
        if (c.parses) {
            EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(5, 2), c.value);
        } else {
            EXPECT_TRUE(log.containsError("healthMultiplier"));
            EXPECT_TRUE(BalanceSettings::waves.empty());
        }
    }
}

TEST_F(BalanceSettingsTest, BrokenFilesAnswerFalseWithAnError) {
    struct Case {
        const char* name;
        const char* text; ///< nullptr: no resource at all
        const char* error; ///< fragment of the expected error line
        bool failLine;     ///< "失败" is logged
    };
    const std::vector<Case> cases = {
        {"missing resource", nullptr, "not found", false},
        {"not well-formed", "<Balance><wave id=\"0\"></Balance>", "not well-formed", false},
        {"empty document", "<?xml version=\"1.0\"?>", "no XML document", true},
        {"empty text", "", "no XML document", true},
        {"missing element",
         "<Balance><wave id=\"4\"><moneyMultiplier>1</moneyMultiplier><healthMultiplier>1</healthMultiplier></wave></Balance>",
         "wave 4 (wave element 1): element 'damageMultiplier' is missing", false},
        {"missing wave id",
         "<Balance><wave><moneyMultiplier>1</moneyMultiplier></wave></Balance>",
         "wave element 1: attribute 'id' is missing", false},
        {"missing zombie count",
         "<Balance><wave id=\"2\"><moneyMultiplier>1</moneyMultiplier><damageMultiplier>1</damageMultiplier>"
         "<healthMultiplier>1</healthMultiplier><zombies><zombie type=\"1\"/></zombies></wave></Balance>",
         "attribute 'count' is missing", false},
        {"missing plank health", "<Balance><plank><health>5</health></plank></Balance>",
         "element 'plankHealth' is missing", false},
        {"missing item price", "<Balance><item id=\"3\"><priceItem>5</priceItem></item></Balance>",
         "item 3 (item element 1): element 'priceUnit' is missing", false},
        {"bad wave id", "<Balance><wave id=\"one\"/></Balance>", "attribute 'id' 'one' is not a 32-bit integer",
         false},
        {"zombie type 3",
         "<Balance><wave id=\"7\"><moneyMultiplier>1</moneyMultiplier><damageMultiplier>1</damageMultiplier>"
         "<healthMultiplier>1</healthMultiplier><zombies><zombie type=\"3\" count=\"1\"/></zombies></wave></Balance>",
         "wave 7 (wave element 1), zombie entry 1: zombie type 3 is outside 0..2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BalanceSettings::Reset();
        fs::remove(dir / "balancesettings-new.xml");
        if (c.text) writeBalance(c.text);
        log.clear();

        EXPECT_FALSE(BalanceSettings::GetSettings());
        EXPECT_TRUE(log.containsError(c.error)) << (log.errors().empty() ? "no error" : log.errors().back());
        EXPECT_TRUE(log.containsError("balancesettings-new")) << "the error names the resource";
        EXPECT_FALSE(log.contains("成功"));
        EXPECT_EQ(log.contains("失败"), c.failLine);
        EXPECT_TRUE(log.contains("加载？"));
    }
}

TEST_F(BalanceSettingsTest, RecordsBeforeAFaultStay) {
    writeBody(wave(0, "1", "1", "1") + "<plank><plankHealth>80</plankHealth></plank>" +
              item(1, "100", "10") + item(2, "lots", "10") + item(3, "300", "30"));
    EXPECT_FALSE(BalanceSettings::GetSettings());
    EXPECT_EQ(BalanceSettings::waves.size(), 1u);
    EXPECT_EQ(BalanceSettings::plankHealth, 80);
    ASSERT_EQ(BalanceSettings::items.size(), 1u);
    EXPECT_EQ(BalanceSettings::items[0].id, 1);
    EXPECT_TRUE(log.containsError("item 2 (item element 2): element 'priceItem' 'lots'"));
}

TEST_F(BalanceSettingsTest, SecondLoadAppendsButAnswersTheSame) {
    writeBody(wave(0, "1", "1", "1", "<zombies><zombie type=\"0\" count=\"3\"/></zombies>") + item(6, "0", "50"));
    ASSERT_TRUE(BalanceSettings::GetSettings());
    ASSERT_TRUE(BalanceSettings::GetSettings());
    EXPECT_EQ(BalanceSettings::waves.size(), 2u);
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(0, 0), 3);
    EXPECT_EQ(BalanceSettings::GetItemsSettings(6, 1), 50);

    BalanceSettings::Reset();
    EXPECT_TRUE(BalanceSettings::waves.empty());
    EXPECT_TRUE(BalanceSettings::items.empty());
    EXPECT_EQ(BalanceSettings::plankHealth, 0);
    EXPECT_EQ(BalanceSettings::fileName, "balancesettings-new");
    EXPECT_FALSE(BalanceSettings::xmlDoc.first_child());
}

// The shipped balance file: every wave the game asks for, every catalogue item, rising difficulty.
TEST_F(BalanceSettingsTest, TheGamesBalanceFileIsComplete) {
    zf::TextResources::setRoot(zf::TextResources::defaultRoot(nullptr));
    ASSERT_TRUE(BalanceSettings::GetSettings()) << zf::TextResources::root();
    EXPECT_TRUE(log.errors().empty());

    std::set<int> waveIds, itemIds;
    for (const auto& w : BalanceSettings::waves) waveIds.insert(w.id);
    for (const auto& i : BalanceSettings::items) itemIds.insert(i.id);
    for (int id = 0; id <= 10; ++id) EXPECT_TRUE(waveIds.count(id)) << "wave " << id;
    for (int id = 1; id <= 31; ++id) EXPECT_TRUE(itemIds.count(id)) << "item " << id;
    EXPECT_GT(BalanceSettings::plankHealth, 0);

    // The tutorial wave holds only the weakest kind; later waves never get easier.
    EXPECT_GT(BalanceSettings::GetZombiesSettings(0, 0), 0);
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(0, 1) + BalanceSettings::GetZombiesSettings(0, 2), 0);
    auto total = [](int wave) {
        return BalanceSettings::GetZombiesSettings(wave, 0) + BalanceSettings::GetZombiesSettings(wave, 1) +
               BalanceSettings::GetZombiesSettings(wave, 2);
    };
    for (int id = 1; id <= 10; ++id) {
        SCOPED_TRACE("wave " + std::to_string(id));
        EXPECT_GE(total(id), total(id - 1));
        for (int type = 0; type < 3; ++type)
            EXPECT_GE(BalanceSettings::GetMultiplierSettings(id, type), BalanceSettings::GetMultiplierSettings(id - 1, type));
    }
    for (int type = 0; type < 3; ++type) EXPECT_GT(BalanceSettings::GetZombiesSettings(10, type), 0);
    EXPECT_EQ(BalanceSettings::GetItemsSettings(6, 0), 0) << "the default melee weapon is free";
    for (int id = 1; id <= 31; ++id) EXPECT_GE(BalanceSettings::GetItemsSettings(id, 0), 0) << "item " << id;
}

} // namespace
