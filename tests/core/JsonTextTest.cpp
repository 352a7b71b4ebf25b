// The JSON reader behind the game's asset files: errors say why and where instead of throwing,
// nesting has a limit, and numbers are checked before they are narrowed.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"

namespace zf::test {
namespace {

// Checks that the JSON reader accepts what nlohmann's parser accepts within the depth limit,
// explains a failure with its position, and reads numbers only when they fit. The parse cases pair
// a text with a fragment of the expected message, and this helper builds the deeply nested ones.
// The number cases need no text: they pass ready-made values to the two checks.
std::string nested(int depth, const char* inner = "1") {
    return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

struct TextCase {
    const char* name;
    std::string text;
    const char* error; ///< nullptr: the text parses
};

class JsonTextParseTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(JsonTextParseTest, ParsesOrSaysWhyAndWhere) {
    const TextCase& c = GetParam();
    std::string why;
    const auto doc = JsonText::parse(c.text, why);
    if (!c.error) {
        // Has to be an ASSERT: the next line dereferences the result.
        ASSERT_TRUE(doc.has_value()) << why;
        EXPECT_EQ(*doc, nlohmann::json::parse(c.text)) << "the same document as nlohmann's own parser builds";
        EXPECT_TRUE(why.empty());
        return;
    }
    EXPECT_FALSE(doc.has_value());
    EXPECT_NE(why.find(c.error), std::string::npos) << why;
    EXPECT_EQ(why.find("[json.exception"), std::string::npos) << "no library tag: " << why;
}

// Columns count from 1 and name the place where reading stopped. The truncated text has 13
// characters, so its error is at column 14, just past the end. With 100000 brackets the error is
// at column 201, the first one over the limit of 200. Brackets inside a string do not count, even
// when the string holds an escaped quote.
INSTANTIATE_TEST_SUITE_P(
    JsonText, JsonTextParseTest,
    ::testing::Values(
        TextCase{"Objects", R"({"a": [1, -2, 3.5, "x", true, null, {"b": {}}], "a2": [], "u": 18446744073709551615})",
                 nullptr},
        TextCase{"LastOfTwoEqualKeysWins", R"({"k": 1, "k": 2})", nullptr},
        TextCase{"AtTheDepthLimit", nested(JsonText::kMaxDepth), nullptr},
        TextCase{"OneDeeperThanTheLimit", nested(JsonText::kMaxDepth + 1), "nest deeper than 200"},
        TextCase{"HundredThousandDeep", nested(100000), "line 1, column 201"},
        TextCase{"BracketsInsideTextDoNotCount", "[\"" + std::string(300, '[') + "\\\"\"]", nullptr},
        TextCase{"NumberTooLargeForADouble", "{\n  \"speed\": 1e999\n}", "number overflow parsing '1e999' (near line 2"},
        TextCase{"NegativeOverflow", "[-1e400]", "number overflow"},
        TextCase{"Truncated", "{\"objects\": [", "line 1, column 14"},
        TextCase{"Empty", "", "line 1, column 1"},
        TextCase{"TrailingGarbage", "{} x", "line 1, column 4"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(JsonTextTest, NumbersAreCheckedBeforeTheyNarrow) {
    using nlohmann::json;
    struct Row {
        json value;
        bool isFloat;
        std::optional<long long> asSmallInteger; ///< integerIn(value, -10, 40)
    };
    // The values sit on both sides of each limit: 40 is the top of the range, so 41 fails, and
    // 3.4e38 is just below the largest float while -3.5e38 lies beyond it.
    const Row rows[] = {
        {json(3), true, 3},
        {json(-10), true, -10},
        {json(41), true, std::nullopt},
        {json(-11), true, std::nullopt},
        {json(2.5), true, std::nullopt},
        {json(1e300), false, std::nullopt},
        {json(-3.5e38), false, std::nullopt},
        {json(3.4e38), true, std::nullopt},
        {json(18446744073709551615ull), true, std::nullopt}, // would read as -1 through a signed cast
        {json(4294967296ull), true, std::nullopt},           // would read as 0 through a 32-bit cast
        {json("7"), false, std::nullopt},
        {json(true), false, std::nullopt},
        {json(nullptr), false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value.dump());
        EXPECT_EQ(JsonText::isFloat(row.value), row.isFloat);
        EXPECT_EQ(JsonText::integerIn(row.value, -10, 40), row.asSmallInteger);
    }
    // Converted to unsigned, the bound -1 would equal this value and wrongly let it in.
    EXPECT_EQ(JsonText::integerIn(json(18446744073709551615ull), 0, -1), std::nullopt) << "an empty range";
    // The lower bound has to hold for values stored as unsigned too.
    EXPECT_EQ(JsonText::integerIn(json(5u), 6, 9), std::nullopt) << "an unsigned value below the range";
}

} // namespace
} // namespace zf::test
