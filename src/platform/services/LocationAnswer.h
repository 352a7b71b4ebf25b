#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zf {

/// The IP-geolocation service's answer: a JSON object whose members "city", "pro" (province) and
/// "region" name where the player is. Only logged, never used to decide anything.
struct LocationAnswer {
    std::string city;
    std::string pro;
    std::string region;

    /// The three members of an answer text. A member may be a text or a number (kept as its JSON
    /// text). Text that is not a JSON object, or lacks a member, or holds one of another kind,
    /// logs one error line naming the fault and gives nullopt. Never throws.
    static std::optional<LocationAnswer> parse(std::string_view text);
};

} // namespace zf
