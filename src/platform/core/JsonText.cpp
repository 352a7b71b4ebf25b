/*
 * Parses JSON text under a nesting limit and checks numbers before they are narrowed. nlohmann's
 * SAX parser drives DepthLimitedBuilder, which places each value in the innermost open container
 * and stops the parse by returning false. On failure, parse() picks its message from what the
 * builder recorded, and for a nesting error it rescans the text to find the position. The builder
 * writes into a root that parse() owns and hands out only on success.
 */
#include "platform/core/JsonText.h"

#include <cmath>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

namespace zf {
namespace {
using nlohmann::json;

/// Builds the document like nlohmann's own parser, but stops at the first container nested
/// deeper than kMaxDepth, and keeps where each error happened (number overflows included).
class DepthLimitedBuilder {
public:
    explicit DepthLimitedBuilder(json& root) : root_(root) {}

    bool null() { return put(nullptr) != nullptr; }
    bool boolean(bool v) { return put(v) != nullptr; }
    bool number_integer(json::number_integer_t v) { return put(v) != nullptr; }
    bool number_unsigned(json::number_unsigned_t v) { return put(v) != nullptr; }
    bool number_float(json::number_float_t v, const json::string_t&) { return put(v) != nullptr; }
    bool string(json::string_t& v) { return put(std::move(v)) != nullptr; }
    bool binary(json::binary_t& v) { return put(json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    // Held until the value arrives; a nested object may overwrite it, since that object's own slot
    // was already filled under the old key.
    bool key(json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string&, const json::exception& e) {
        position_ = position;
        error_ = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 3: ..." reads better without the tag.
        if (auto tagEnd = error_.find("] "); error_.rfind("[json.exception.", 0) == 0 && tagEnd != std::string::npos)
            error_.erase(0, tagEnd + 2);
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    const std::string& error() const { return error_; }
    std::size_t position() const { return position_; }

private:
    // Places a value at the root, at the end of an open array or under the last key, and returns
    // its address. That is never null, so the scalar events always let the parse go on.
    json* put(json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // A repeated key overwrites: {"a":1,"a":2} leaves 2.
        json& slot = parent[key_];
        slot = std::move(value);
        return &slot;
    }
    bool open(json container) {
        // Checked before pushing, so kMaxDepth containers may be open at once and the next one
        // ends the parse.
        if (open_.size() >= static_cast<size_t>(JsonText::kMaxDepth)) {
            tooDeep_ = true;
            return false;
        }
        open_.push_back(put(std::move(container)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    json& root_;
    std::vector<json*> open_; // an array's open element is its last, so later pushes never move it
    std::string key_;
    bool tooDeep_ = false;
    std::string error_;
    std::size_t position_ = 0;
};

/// Where the first container deeper than the limit opens (strings skipped).
std::size_t tooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Counts as open() does, so this is the same bracket that stopped the builder.
            if (++depth > JsonText::kMaxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

/// "line L, column C" of a byte offset (1-based, as editors count).
std::string lineAndColumn(std::string_view text, std::size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}
} // namespace

std::optional<json> JsonText::parse(std::string_view text, std::string& error) {
    json root;
    DepthLimitedBuilder builder(root);
    const bool ok = json::sax_parse(text, &builder);
    if (ok) return root;
    // Asked first: a stop for depth makes no parse_error call, so error() would be empty.
    if (builder.tooDeep())
        error = "arrays and objects nest deeper than " + std::to_string(kMaxDepth) + " levels (near " +
                lineAndColumn(text, tooDeepAt(text)) + ")";
    else if (builder.error().find("line ") != std::string::npos)
        error = builder.error(); // the parser's own message already says where
    else
        error = builder.error() + " (near " + lineAndColumn(text, builder.position()) + ")";
    return std::nullopt;
}

bool JsonText::isFloat(const json& value) {
    if (!value.is_number()) return false;
    // Read as double, so 1e39 is seen to exceed the float range of about 3.4e38 before any
    // narrowing.
    const double d = value.get<double>();
    return std::isfinite(d) && std::abs(d) <= std::numeric_limits<float>::max();
}

std::optional<long long> JsonText::integerIn(const json& value, long long low, long long high) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<json::number_unsigned_t>();
        // A negative high would turn into a huge unsigned number, so it is ruled out first; once v
        // is at most high, the cast to long long cannot overflow.
        if (high < 0 || v > static_cast<json::number_unsigned_t>(high) || static_cast<long long>(v) < low)
            return std::nullopt;
        return static_cast<long long>(v);
    }
    // Numbers written like 5.0 are stored as floats and end here, even when they are whole.
    if (!value.is_number_integer()) return std::nullopt;
    const auto v = value.get<json::number_integer_t>();
    if (v < low || v > high) return std::nullopt;
    return v;
}

} // namespace zf
