// The location service's answer: its three members read from a JSON object, and every broken
// answer turned into one error line and no result, never an exception.
#include "platform/services/LocationAnswer.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace zf {
namespace {

// A number is accepted and handed back as text: region 8 becomes "8". Members the parser does not
// ask for, such as "ip" and the nested "extra", do not disturb it.
TEST(LocationAnswerTest, ReadsTheThreeMembersOfAnAnswer) {
    LogCapture log;
    const auto answer = LocationAnswer::parse(
        R"({"ip": "203.0.113.7", "city": "Zürich", "pro": "ZH", "region": 8, "extra": [1, {"a": null}]})");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->city, "Zürich");
    EXPECT_EQ(answer->pro, "ZH");
    EXPECT_EQ(answer->region, "8");
    EXPECT_TRUE(log.errors().empty());
}

// An empty text is a value, unlike a missing member, which is refused in the test below.
TEST(LocationAnswerTest, EmptyTextsAreAnswersToo) {
    const auto answer = LocationAnswer::parse(R"({"city": "", "pro": "", "region": ""})");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->city, "");
}

TEST(LocationAnswerTest, ABrokenAnswerLogsOneErrorAndGivesNothing) {
    struct Case {
        const char* text;
        const char* error; ///< a part of the one error line
    };
    // The cases follow the order in which an answer can fail: text that does not parse (including
    // a number too large for a double and bytes that are not UTF-8), JSON that is not an object,
    // an object lacking a member, and a member of the wrong kind.
    const Case cases[] = {
        {"", "not JSON"},
        {"<html>502 Bad Gateway</html>", "not JSON"},
        {R"({"city": "Bern", "pro": "BE", "region": "Mittelland")", "not JSON"},
        {R"({"city": "Bern", "pro": "BE", "region": "x"} trailing)", "not JSON"},
        {R"({"city": 1e999, "pro": "BE", "region": "x"})", "not JSON"},
        {"{\"city\": \"\xff\xfe\", \"pro\": \"BE\", \"region\": \"x\"}", "not JSON"},
        {R"(["Bern", "BE", "Mittelland"])", "not an object"},
        {R"("Bern")", "not an object"},
        {"null", "not an object"},
        {R"({"pro": "BE", "region": "Mittelland"})", "no member \"city\""},
        {R"({"city": "Bern", "region": "Mittelland"})", "no member \"pro\""},
        {R"({"city": "Bern", "pro": "BE"})", "no member \"region\""},
        {R"({"city": null, "pro": "BE", "region": "x"})", "\"city\" is not a text or a number (JSON null)"},
        {R"({"city": "Bern", "pro": ["BE"], "region": "x"})", "\"pro\" is not a text or a number (JSON array)"},
        {R"({"city": "Bern", "pro": "BE", "region": {"name": "x"}})", "\"region\" is not a text or a number (JSON object)"},
        {R"({"city": "Bern", "pro": "BE", "region": true})", "\"region\" is not a text or a number (JSON boolean)"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count of one below belongs to this case alone.
        LogCapture log;
        EXPECT_FALSE(LocationAnswer::parse(c.text).has_value()) << c.text;
        // Must stop the test on failure, since the next lines call front(), which needs at least
        // one element.
        ASSERT_EQ(log.errors().size(), 1u) << c.text;
        EXPECT_TRUE(log.containsError("Location lookup: ")) << log.errors().front();
        EXPECT_TRUE(log.containsError(c.error)) << c.text << " -> " << log.errors().front();
    }
}

TEST(LocationAnswerTest, DeeplyNestedAnswersAreReadWithoutRunningOutOfStack) {
    // 200000 arrays inside each other; a parser that calls itself once per level could use up the
    // stack here.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    LogCapture log;
    EXPECT_FALSE(LocationAnswer::parse(deep).has_value());
    EXPECT_TRUE(log.containsError("not an object"));

    // The same nesting sits in a member that is not asked for, so the answer is still complete and
    // has to be returned.
    const std::string member = R"({"city": "a", "pro": "b", "region": "c", "junk": )" + deep + "}";
    EXPECT_TRUE(LocationAnswer::parse(member).has_value());
}

} // namespace
} // namespace zf
