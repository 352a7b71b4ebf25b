/*
 * Tests loading, checking and looking up game balance data by feeding small XML texts to the
 * loader and reading the results back. A typical test writes a balance file under a private
 * resource root, loads it, then checks the static records, the lookups by id and the captured log
 * lines. The loaded data is static and a load appends to it, so loops that load once per case
 * reset it first. A value that cannot be read makes the load answer false, while a number that
 * reads but is out of range is replaced and the load still succeeds.
 */
#include "balance/BalanceSettings.h"

#include "platform/core/Log.h"
#include "platform/services/TextResources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;
using zf::BalanceSettings;

namespace {

// Gives each test an empty directory as the resource root, cleared balance data and its own log
// capture. The reset is needed on both sides because BalanceSettings keeps its data in static
// members, which outlive the fixture.
class BalanceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/zf-balance-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        zf::TextResources::setRoot(dir);
        BalanceSettings::Reset();
    }
    void TearDown() override {
        BalanceSettings::Reset();
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void writeBalance(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a load reads it. Binary mode writes the text unchanged, which matters where a test
        // compares the logged text or an offset with it.
        std::ofstream(dir / "balancesettings-new.xml", std::ios::binary) << text;
    }
    /// A balance file whose root holds `body`.
    void writeBody(const std::string& body) {
        writeBalance("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Balance>\n" + body + "</Balance>\n");
    }

    // The arguments go into the XML unescaped, so a test can pass blanks, bad numbers or nested
    // elements as a value. Money, damage and health are multiplier types 0, 1 and 2 in the
    // lookups.
    static std::string wave(int id, const char* money, const char* damage, const char* health,
                            const std::string& zombies = "") {
        return "<wave id=\"" + std::to_string(id) + "\"><moneyMultiplier>" + money +
               "</moneyMultiplier><damageMultiplier>" + damage + "</damageMultiplier><healthMultiplier>" +
               health + "</healthMultiplier>" + zombies + "</wave>\n";
    }
    // The price answers to type 0 and the unit price to type 1 of GetItemsSettings. Both are
    // strings so that malformed numbers can be written too.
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
        wave(1, " +1.25 ", "1.5\n", "\t2e0", "<zombies><zombie type=\"2\" count=\"4\"/><zombie type=\"1\" count=\" +2 \"/></zombies>") +
        "<unknown><wave id=\"9\"/></unknown>\n" + item(6, "0", "50") + "</Balance>\n";
    writeBalance(text);

    ASSERT_TRUE(BalanceSettings::GetSettings());
    // The whole list is compared, so the order counts: two lines before the text, the text itself
    // in one entry, then the success line. An added or missing log line fails the test.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"加载？", "加载？66666666666666666", text, "成功"}));
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(BalanceSettings::textXml, text);

    ASSERT_EQ(BalanceSettings::waves.size(), 2u) << "only direct children of the root are read";
    EXPECT_EQ(BalanceSettings::waves[0].id, 0);
    EXPECT_EQ(BalanceSettings::waves[1].id, 1);
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(0, 0), 3);
    // Wave 0 lists only type 0; a type that is not listed has a count of 0.
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(0, 1), 0);
    // Wave 1 lists type 2 before type 1, so the count goes to the slot named by the type attribute
    // and not by position. The blanks and the plus sign in " +2 " are accepted.
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(1, 1), 2);
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(1, 2), 4);
    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(0, 1), 0.5f);
    // Factors may carry surrounding blanks, line breaks, tabs, a plus sign or an exponent: " +1.25
    // " reads as 1.25 and a tab followed by "2e0" as 2.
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

    // A wave without a zombies element is valid and holds none of any type.
    for (int type = 0; type < 3; ++type) EXPECT_EQ(BalanceSettings::GetZombiesSettings(2, type), 0);
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(4, 1), 6) << "a type given twice keeps the later count";

    // Duplicate id 3: every lookup answers with the second record, whose slots start fresh.
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(3, 0), 0);
    // The second record for id 3 has two zombies elements and both are read: type 2 gets 8 from
    // the first and type 1 gets 7 from the other. The 5 of type 0 belongs to the earlier record
    // and does not carry over.
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(3, 1), 7);
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(3, 2), 8);
    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(3, 0), 2.1f);
    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(3, 1), 2.2f);
    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(3, 2), 2.3f);
    EXPECT_EQ(BalanceSettings::GetItemsSettings(10, 0), 200);
    EXPECT_EQ(BalanceSettings::GetItemsSettings(10, 1), 20);

    // A type outside 0 to 2 answers with the neutral factor 1, whether it is too large or
    // negative.
    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(3, 7), 1.0f);
    EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(3, -1), 1.0f);
    // Type 2 is neither of the two prices, so the answer is 1 even though the item exists.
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
    // Drops the lines written by the load, so the counts below come from the lookups alone.
    log.clear();

    for (int type = 0; type < 3; ++type) BalanceSettings::GetZombiesSettings(0, type);
    EXPECT_EQ(log.count("3获取个数"), 3) << "a wave start writes three lines";
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.errors().empty());

    struct Query { int index, type; const char* error; };
    // One query has an unknown wave and two have a type just past either end of 0 to 2. Unlike the
    // multiplier and price lookups, which answer such queries without an error in the test above,
    // the zombie lookup answers 0 and logs an error, in addition to its usual line.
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
    // The load answers true although nothing was read, so the return value alone does not tell
    // that there are waves. The error line and the empty list do.
    EXPECT_TRUE(BalanceSettings::GetSettings());
    EXPECT_TRUE(BalanceSettings::waves.empty());
    EXPECT_TRUE(log.containsError("root element is 'Settings'"));
}

TEST_F(BalanceSettingsTest, SeveralPlanksLastOneStands) {
    // Plank health is a single value and not a list, so each plank element overwrites the one
    // before: 100, then 250.
    writeBody("<plank><plankHealth>100</plankHealth></plank><plank><plankHealth>250</plankHealth></plank>");
    ASSERT_TRUE(BalanceSettings::GetSettings());
    EXPECT_EQ(BalanceSettings::plankHealth, 250);
}

TEST_F(BalanceSettingsTest, NumberParsing) {
    // The value is what the lookup returns after loading, so a negative price that parses is
    // listed as 0 and not as the number in the text.
    struct Case { const char* text; bool parses; int32_t value; };
    // Once surrounding blanks are dropped, the whole text has to be one decimal integer that fits
    // 32 bits: 2147483647 reads and 2147483648 does not. At most one sign is allowed. The text is
    // joined across CDATA sections and nested elements while comments are skipped, so the row with
    // the comment reads 12345 and its 9 does not count.
    const std::vector<Case> integers = {
        {"42", true, 42},          {"  7 \n", true, 7},       {"+15", true, 15},
        {"2147483647", true, std::numeric_limits<int32_t>::max()},
        // A price below zero reads, then is made 0.
        {"-3", true, 0},           {"-2147483648", true, 0},
        {"1<![CDATA[2]]>3", true, 123}, // the whole text content counts
        {"1<a>2<b>3</b><c/></a>4<!-- 9 -->5", true, 12345},
        {"12abc", false, 0},       {"2147483648", false, 0},  {"-2147483649", false, 0},
        {"", false, 0},            {"   ", false, 0},        {"1.5", false, 0},
        {"+-1", false, 0},         {"++1", false, 0},        {"0x10", false, 0},
        {"1 2", false, 0},
    };
    for (const auto& c : integers) {
        SCOPED_TRACE(std::string("integer '") + c.text + "'");
        // Without the reset, the item from an earlier case would still answer the lookup for id 1
        // and would fill the list that has to be empty after a failure.
        BalanceSettings::Reset();
        log.clear();
        writeBody(item(1, c.text, "5"));
        EXPECT_EQ(BalanceSettings::GetSettings(), c.parses);
        if (c.parses) {
            EXPECT_EQ(BalanceSettings::GetItemsSettings(1, 0), c.value);
        } else {
            // The error has to name the element at fault, and an item whose price cannot be read
            // is not kept in part.
            EXPECT_TRUE(log.containsError("priceItem"));
            EXPECT_TRUE(BalanceSettings::items.empty());
        }
    }

    struct FloatCase { const char* text; bool parses; float value; };
    // Decimals follow the same whole-text rule. The separator is a point, so "1,5" is refused
    // instead of being cut to 1, and an exponent needs digits before it, so "e5" fails while "1e2"
    // reads as 100.
    const std::vector<FloatCase> decimals = {
        {"1.5", true, 1.5f},   {" 0.25 ", true, 0.25f}, {"+2", true, 2.0f},   {".5", true, 0.5f},
        {"1e2", true, 100.0f}, {"1,5", false, 0},       {"1.5x", false, 0},   {"", false, 0},
        {"--1", false, 0},     {"e5", false, 0},
    };
    for (const auto& c : decimals) {
        SCOPED_TRACE(std::string("decimal '") + c.text + "'");
        BalanceSettings::Reset();
        log.clear();
        writeBody(wave(5, "1", "1", c.text));
        EXPECT_EQ(BalanceSettings::GetSettings(), c.parses);
        if (c.parses) {
            // The text under test is the health factor of the wave, which is multiplier type 2.
            EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(5, 2), c.value);
        } else {
            EXPECT_TRUE(log.containsError("healthMultiplier"));
            EXPECT_TRUE(BalanceSettings::waves.empty());
        }
    }
}

TEST_F(BalanceSettingsTest, BrokenFilesAnswerFalseWithAnError) {
    // The error is matched as a fragment, so a row can give just the part that matters. The
    // failure line is a separate signal: it is expected where the text holds no document at all,
    // and not for a missing resource, bad XML or bad records.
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
        // Well-formed XML only: the parser alone would let each of these through.
        {"comment broken by two dashes",
         "<Balance>\n<item id=\"1\"><priceItem>5</priceItem><priceUnit>1</priceUnit></item>\n"
         "<!-- cheaper -- > <item id=\"2\"><priceItem>5</priceItem><priceUnit>1</priceUnit></item> -->\n</Balance>",
         "not well-formed XML at line 3 (offset 83): a comment holds '--'", false},
        {"comment ending in three dashes", "<Balance><!-- old ---></Balance>", "a comment holds '--'", false},
        {"second root element", "<Balance/>\n<Balance><plank><plankHealth>5</plankHealth></plank></Balance>",
         "line 2 (offset 12): a second root element 'Balance'", false},
        {"text after the root", "<Balance/>\nleft over", "text outside the root element", false},
        {"text before the root", "stray <Balance/>", "text outside the root element", false},
        {"attribute given twice", "<Balance><item id=\"1\" id=\"2\"/></Balance>", "attribute 'id' of 'item' is given twice",
         false},
        {"bare ampersand", "<Balance><plank><plankHealth>5 & 6</plankHealth></plank></Balance>", "a bare '&'", false},
        {"undefined entity", "<Balance><item id=\"&one;\"/></Balance>", "the undefined reference '&one;'", false},
        {"undefined entity with a dash", "<Balance>&my-price;</Balance>", "the undefined reference '&my-price;'", false},
        {"ampersand before a later reference", "<Balance>5 & 6 &amp; 7</Balance>", "a bare '&'", false},
        {"reference to character 0", "<Balance>&#0;</Balance>", "the bad character reference '&#0;'", false},
        {"reference to no number", "<Balance>&#x;</Balance>", "the bad character reference '&#x;'", false},
        {"'<' in an attribute", "<Balance><item id=\"<1\"/></Balance>", "attribute 'id' of 'item' holds a '<'", false},
        {"']]>' in text", "<Balance>]]></Balance>", "']]>' in text", false},
        {"control character", "<Balance>\x01</Balance>", "control character 1", false},
        {"declaration after a comment", "<!-- a --><?xml version=\"1.0\"?><Balance/>",
         "the XML declaration is not at the very start", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BalanceSettings::Reset();
        // The file of the previous case has to go, because a case without text expects the
        // resource to be missing.
        fs::remove(dir / "balancesettings-new.xml");
        if (c.text) writeBalance(c.text);
        // Cleared just before the load, so every line checked below belongs to this case.
        log.clear();

        EXPECT_FALSE(BalanceSettings::GetSettings());
        // On a mismatch the last logged error is printed, which shows what the loader complained
        // about instead.
        EXPECT_TRUE(log.containsError(c.error)) << (log.errors().empty() ? "no error" : log.errors().back());
        EXPECT_TRUE(log.containsError("balancesettings-new")) << "the error names the resource";
        EXPECT_FALSE(log.contains("成功"));
        EXPECT_EQ(log.contains("失败"), c.failLine);
        // The first load line is expected in every case, even when the resource is missing, so it
        // cannot be used as a sign that a file was found.
        EXPECT_TRUE(log.contains("加载？"));
    }
}

TEST_F(BalanceSettingsTest, WellFormedOdditiesAreRead) {
    // A byte order mark, the declaration, a document type, comments, processing instructions,
    // references and CDATA are all XML.
    writeBalance("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE Balance>\n<!-- a - b -->\n"
                 "<?tool keep?>\n<Balance note=\"&lt;&amp;&gt;&apos;&quot;\">\n"
                 "<item id=\"&#49;\"><priceItem>&#x32;0<!----></priceItem><priceUnit><![CDATA[ 7 ]]></priceUnit></item>\n"
                 "</Balance>\n<!-- after -->\n");
    ASSERT_TRUE(BalanceSettings::GetSettings()) << (log.errors().empty() ? "" : log.errors().back());
    // The price is built from a character reference and plain text: hexadecimal 32 is the
    // character 2, followed by 0, and the empty comment adds nothing. The id is a reference as
    // well, 49 being the character 1, so the lookup for item 1 also checks references in
    // attributes.
    EXPECT_EQ(BalanceSettings::GetItemsSettings(1, 0), 20);
    // Blanks inside a CDATA section are dropped like any others, so " 7 " reads as 7.
    EXPECT_EQ(BalanceSettings::GetItemsSettings(1, 1), 7);
    EXPECT_TRUE(log.errors().empty());
}

// Nesting deep enough to exhaust the stack of a recursive walk is refused; nesting within the
// limit is read with its whole text.
TEST_F(BalanceSettingsTest, DeepNestingIsRefusedAndShallowNestingRead) {
    // Wraps the inner text in the given number of nested elements. It builds both halves in a
    // loop, so the test itself does not recurse at 100000 levels.
    auto nested = [](int levels, const std::string& inner) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += "<n>";
            close += "</n>";
        }
        return open + inner + close;
    };
    // Balance, wave and the multiplier's element are three levels.
    const int fits = BalanceSettings::kMaxNesting - 3;
    struct Case { int levels; bool reads; };
    // The first two cases pin the limit from both sides. The third is far beyond it and shows that
    // the check itself copes with such depth, since a crash there would end the whole test run.
    for (const Case c : {Case{fits, true}, {fits + 1, false}, {100000, false}}) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels inside the value");
        BalanceSettings::Reset();
        log.clear();
        // The text is handed over directly, without a file. The nested string is a temporary, but
        // it lives until the end of the full expression, so the pointer passed to wave stays valid
        // during the call.
        BalanceSettings::GetSettingsFromText("<Balance>" + wave(2, "1", "1", nested(c.levels, "2.5").c_str()) +
                                             "</Balance>");
        if (c.reads) {
            EXPECT_TRUE(log.errors().empty());
            EXPECT_FLOAT_EQ(BalanceSettings::GetMultiplierSettings(2, 2), 2.5f);
        } else {
            EXPECT_TRUE(log.containsError("elements nest deeper than " + std::to_string(BalanceSettings::kMaxNesting)));
            // The wave with the nested value is not kept, although its first two multipliers are
            // good.
            EXPECT_TRUE(BalanceSettings::waves.empty());
        }
    }
}

// Values out of their limits are said with their record and replaced; reading goes on.
TEST_F(BalanceSettingsTest, ValuesOutOfTheirLimitsAreMadeSafe) {
    // One above the limit, which is the smallest count that gets cut. The table below also spells
    // out 100000, 100001 and 1000 as digits, so a change to either limit has to be made there as
    // well.
    const std::string big = std::to_string(BalanceSettings::kMaxZombiesPerType + 1);
    // The value is a function and not a number because the table is built before any record is
    // loaded; it is called after the load of its own case.
    struct Case {
        const char* name;
        std::string record;
        std::function<double()> value;
        double expected;
        const char* error; ///< nullptr: accepted as it is
    };
    // The inner lambda captures the type by copy, since it is called long after this function has
    // returned.
    auto count = [](int type) { return [type] { return double(BalanceSettings::GetZombiesSettings(3, type)); }; };
    auto factor = [](int type) { return [type] { return double(BalanceSettings::GetMultiplierSettings(3, type)); }; };
    auto zombies = [](const std::string& n) {
        return "<zombies><zombie type=\"1\" count=\"" + n + "\"/></zombies>";
    };
    // Negative counts, prices and plank health become 0, and a count above the limit becomes the
    // limit. A factor that is negative, not a number or infinite becomes the neutral 1, but a
    // finite one that is too large becomes 1000. The line between the last two is the range of a
    // double: 1e400 does not fit and gives 1, while 1e60 is too large for a float only and gives
    // 1000. Zero and the limits themselves are accepted without an error.
    const std::vector<Case> cases = {
        {"negative zombie count", wave(3, "1", "1", "1", zombies("-4")), count(1), 0,
         "wave 3 (wave element 1), zombie entry 1: zombie count -4 is negative; 0 used"},
        {"too many zombies", wave(3, "1", "1", "1", zombies(big)), count(1), BalanceSettings::kMaxZombiesPerType,
         "zombie count 100001 is above the limit 100000"},
        {"the most zombies", wave(3, "1", "1", "1", zombies("100000")), count(1), 100000, nullptr},
        {"negative money factor", wave(3, "-0.25", "1", "1"), factor(0), 1,
         "wave 3 (wave element 1): moneyMultiplier '-0.25' is not a usable factor (0 to 1000); 1 used"},
        {"damage factor not a number", wave(3, "1", "nan", "1"), factor(1), 1, "damageMultiplier 'nan' is not a usable"},
        {"infinite health factor", wave(3, "1", "1", "inf"), factor(2), 1, "healthMultiplier 'inf' is not a usable"},
        {"minus infinity", wave(3, "1", "-inf", "1"), factor(1), 1, "damageMultiplier '-inf' is not a usable"},
        {"beyond a double", wave(3, "1", "1", "1e400"), factor(2), 1, "healthMultiplier '1e400' is not a usable"},
        {"health factor that overflows 32 bits", wave(3, "1", "1", "3e9"), factor(2), BalanceSettings::kMaxMultiplier,
         "healthMultiplier '3e9' is above the largest factor 1000"},
        {"huge float", wave(3, "1e60", "1", "1"), factor(0), BalanceSettings::kMaxMultiplier, "above the largest factor"},
        {"the largest factor", wave(3, "1", "1000", "1"), factor(1), 1000, nullptr},
        {"zero factor", wave(3, "0", "1", "1"), factor(0), 0, nullptr},
        {"negative plank health", "<plank><plankHealth>-5</plankHealth></plank>",
         [] { return double(BalanceSettings::plankHealth); }, 0, "plank element 1: plankHealth -5 is negative; 0 used"},
        {"negative item price", item(3, "-100", "5"), [] { return double(BalanceSettings::GetItemsSettings(3, 0)); }, 0,
         "item 3 (item element 1): priceItem -100 is negative; 0 used"},
        {"negative unit price", item(3, "100", "-1"), [] { return double(BalanceSettings::GetItemsSettings(3, 1)); }, 0,
         "priceUnit -1 is negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BalanceSettings::Reset();
        log.clear();
        // A record after the bad one shows that reading went on.
        writeBody(c.record + item(9, "1", "1"));
        // A replaced value does not fail the load, unlike a text that is no number.
        ASSERT_TRUE(BalanceSettings::GetSettings());
        EXPECT_DOUBLE_EQ(c.value(), c.expected);
        EXPECT_EQ(BalanceSettings::GetItemsSettings(9, 0), 1);
        if (c.error) {
            EXPECT_TRUE(log.containsError(c.error)) << (log.errors().empty() ? "no error" : log.errors().back());
            // One bad value gives exactly one error, so neither the good record after it nor the
            // lookups add another.
            EXPECT_EQ(log.errors().size(), 1u);
        } else {
            EXPECT_TRUE(log.errors().empty()) << log.errors().front();
        }
    }
}

TEST_F(BalanceSettingsTest, StandInForAMissingWaveId) {
    // Ids 0, 3 and 5 are left out on purpose, and id 2 appears twice and out of order, so the
    // answer cannot depend on the waves being sorted or unique.
    writeBody(wave(1, "1", "1", "1") + wave(2, "1", "1", "1") + wave(4, "1", "1", "1") + wave(2, "1", "1", "1") +
              wave(6, "1", "1", "1"));
    ASSERT_TRUE(BalanceSettings::GetSettings());
    struct Case { int32_t id; bool has; int32_t standIn; };
    for (const Case c : {Case{0, false, 1}, {1, true, 1}, {3, false, 2}, {5, false, 4}, {7, false, 6}, {10, false, 6},
                         {-3, false, 1}, {std::numeric_limits<int32_t>::max(), false, 6}}) {
        SCOPED_TRACE("wave id " + std::to_string(c.id));
        EXPECT_EQ(BalanceSettings::HasWave(c.id), c.has);
        if (!c.has) {
            EXPECT_EQ(BalanceSettings::StandInWaveId(c.id), c.standIn);
        }
    }
    BalanceSettings::Reset();
    EXPECT_FALSE(BalanceSettings::HasWave(0));
    EXPECT_FALSE(BalanceSettings::StandInWaveId(0).has_value()) << "no waves, nothing to stand in";
}

TEST_F(BalanceSettingsTest, RecordsBeforeAFaultStay) {
    // The second of three items has a price that is no number. Reading stops there, so item 3 is
    // not loaded even though it is valid.
    writeBody(wave(0, "1", "1", "1") + "<plank><plankHealth>80</plankHealth></plank>" +
              item(1, "100", "10") + item(2, "lots", "10") + item(3, "300", "30"));
    EXPECT_FALSE(BalanceSettings::GetSettings());
    // A load that answers false does not roll back: the wave, the plank health and the first item
    // remain usable. Code that needs a clean state after a failure has to call Reset.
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
    // Both copies of wave 0 are in the list. The answers stay the same because a lookup uses the
    // later of two records with one id, and the copies are equal.
    EXPECT_EQ(BalanceSettings::waves.size(), 2u);
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(0, 0), 3);
    EXPECT_EQ(BalanceSettings::GetItemsSettings(6, 1), 50);

    BalanceSettings::Reset();
    EXPECT_TRUE(BalanceSettings::waves.empty());
    EXPECT_TRUE(BalanceSettings::items.empty());
    EXPECT_EQ(BalanceSettings::plankHealth, 0);
    // Reset also leaves the resource name at its standard value and the parsed document empty, so
    // the next load starts as the first one did.
    EXPECT_EQ(BalanceSettings::fileName, "balancesettings-new");
    EXPECT_FALSE(BalanceSettings::xmlDoc.first_child());
}

// The shipped balance file: every wave the game asks for, every catalogue item, rising difficulty.
TEST_F(BalanceSettingsTest, TheGamesBalanceFileIsComplete) {
    // Replaces the temporary root chosen in SetUp, so this has to come before the load. The next
    // test's SetUp sets its own root again.
    zf::TextResources::setRoot(zf::TextResources::defaultRoot(nullptr));
    ASSERT_TRUE(BalanceSettings::GetSettings()) << zf::TextResources::root();
    EXPECT_TRUE(log.errors().empty());

    // Sets make the check independent of the order of the records and of duplicates. Further ids
    // in the file are allowed.
    std::set<int> waveIds, itemIds;
    for (const auto& w : BalanceSettings::waves) waveIds.insert(w.id);
    for (const auto& i : BalanceSettings::items) itemIds.insert(i.id);
    for (int id = 0; id <= 10; ++id) EXPECT_TRUE(waveIds.count(id)) << "wave " << id;
    for (int id = 1; id <= 31; ++id) EXPECT_TRUE(itemIds.count(id)) << "item " << id;
    EXPECT_GT(BalanceSettings::plankHealth, 0);

    // The tutorial wave holds only the weakest kind; later waves never get easier.
    EXPECT_GT(BalanceSettings::GetZombiesSettings(0, 0), 0);
    // Negative counts become 0 on loading, so a sum of 0 means that both types are absent.
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(0, 1) + BalanceSettings::GetZombiesSettings(0, 2), 0);
    auto total = [](int wave) {
        return BalanceSettings::GetZombiesSettings(wave, 0) + BalanceSettings::GetZombiesSettings(wave, 1) +
               BalanceSettings::GetZombiesSettings(wave, 2);
    };
    // Starts at 1 because each wave is compared with the one before it. Equal values pass: the
    // totals and all three multipliers, money included, may stand still but not fall.
    for (int id = 1; id <= 10; ++id) {
        SCOPED_TRACE("wave " + std::to_string(id));
        EXPECT_GE(total(id), total(id - 1));
        for (int type = 0; type < 3; ++type)
            EXPECT_GE(BalanceSettings::GetMultiplierSettings(id, type), BalanceSettings::GetMultiplierSettings(id - 1, type));
    }
    // The last wave has to hold every type, which the totals above would not show.
    for (int type = 0; type < 3; ++type) EXPECT_GT(BalanceSettings::GetZombiesSettings(10, type), 0);
    EXPECT_EQ(BalanceSettings::GetItemsSettings(6, 0), 0) << "the default melee weapon is free";
    // An unknown item also answers 0, so this check says nothing about missing ids; the id check
    // above covers those.
    for (int id = 1; id <= 31; ++id) EXPECT_GE(BalanceSettings::GetItemsSettings(id, 0), 0) << "item " << id;
}

} // namespace
