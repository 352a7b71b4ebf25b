#include "platform/services/LocationAnswer.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace zf {
using nlohmann::json;

namespace {

constexpr const char* kPrefix = "Location lookup: ";

/// A member as text: a JSON text as it is, a number as written; nullopt for anything else.
std::optional<std::string> memberText(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end()) {
        Log::error(std::string(kPrefix) + "the answer has no member \"" + name + "\"");
        return std::nullopt;
    }
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    Log::error(std::string(kPrefix) + "the answer's member \"" + name + "\" is not a text or a number (JSON " +
               it->type_name() + ")");
    return std::nullopt;
}

} // namespace

std::optional<LocationAnswer> LocationAnswer::parse(std::string_view text) {
    try {
        // Parsing and dropping a JSON value walk it without recursion, so any depth is safe here.
        const json answer = json::parse(text.begin(), text.end());
        if (!answer.is_object()) {
            Log::error(std::string(kPrefix) + "the answer is a JSON " + answer.type_name() + ", not an object");
            return std::nullopt;
        }
        LocationAnswer parsed;
        for (auto [name, out] : {std::pair{"city", &parsed.city}, std::pair{"pro", &parsed.pro},
                                 std::pair{"region", &parsed.region}}) {
            std::optional<std::string> member = memberText(answer, name);
            if (!member) return std::nullopt;
            *out = std::move(*member);
        }
        return parsed;
    } catch (const json::exception& e) {
        Log::error(std::string(kPrefix) + "the answer is not JSON: " + e.what());
    } catch (const std::exception& e) {
        Log::error(std::string(kPrefix) + "the answer could not be read: " + e.what());
    }
    return std::nullopt;
}

} // namespace zf
