#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zf {

/// Reading the game's JSON files (scenes, templates, animation controllers, sound recipes): one
/// parse for all of them that never throws and refuses nesting deeper than any asset needs, so a
/// hostile file cannot exhaust the stack of the readers that walk the document.
class JsonText {
public:
    /// Arrays and objects nest at most this deep (the shipped files nest at most 14).
    static constexpr int kMaxDepth = 200;

    /// The document, or nullopt with a readable reason in error (with the line and column).
    static std::optional<nlohmann::json> parse(std::string_view text, std::string& error);

    /// A number that converts to a float without overflow (1e300 does not).
    static bool isFloat(const nlohmann::json& value);
    /// A whole number from low to high; nullopt for anything else (also 2^64 - 1).
    static std::optional<long long> integerIn(const nlohmann::json& value, long long low, long long high);
};

} // namespace zf
