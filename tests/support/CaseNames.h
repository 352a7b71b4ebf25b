#pragma once
#include <cctype>
#include <concepts>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace zf::test {

// Readable parameterised tests. A case record prints as its name (its `name` or `what` field),
// in test listings and in failure lines, instead of its bytes; CaseName names each case after
// what it prints. A file whose records live in an unnamed namespace makes them printable there
// with `using test::PrintTo;`, and records without such a field get a PrintTo of their own.

template <class Case>
requires requires(const Case& c) {
    { c.name } -> std::convertible_to<const char*>;
}
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

template <class Case>
requires requires(const Case& c) {
    { c.what } -> std::convertible_to<const char*>;
} &&(!requires(const Case& c) { c.name; }) void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

/// Names a case after its printed value: letters and digits kept, a minus sign before a digit
/// spelt out, every other run of characters one underscore (test names take nothing else).
struct CaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        const std::string text = ::testing::PrintToString(info.param);
        std::string name;
        for (size_t i = 0; i < text.size(); ++i) {
            const auto ch = static_cast<unsigned char>(text[i]);
            const bool minus =
                ch == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
            if (std::isalnum(ch)) name += text[i];
            else if (minus) name += name.empty() || name.back() == '_' ? "minus" : "_minus";
            else if (!name.empty() && name.back() != '_') name += '_';
        }
        while (!name.empty() && name.back() == '_') name.pop_back();
        return name.empty() ? std::to_string(info.index) : name;
    }
};

} // namespace zf::test
