/*
 * Fills a state behaviour's fields from its JSON object while the behaviour declares them one by
 * one. Each declared field goes through find(), which notes its name; the value is then checked
 * for its type, and int and float values also for their limits, before anything is written.
 * reportUnknownKeys() compares the object's keys with the noted names, so it has to run after all
 * fields are declared. The JSON object is held by reference and must outlive the reader.
 */
#include "platform/animation/BehaviourFieldReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace zf {
namespace {
bool isFloat(const nlohmann::json& v) { return JsonText::isFloat(v); }
bool isNumberArray(const nlohmann::json& v, size_t size) {
    return v.is_array() && v.size() == size && std::all_of(v.begin(), v.end(), isFloat);
}
} // namespace

BehaviourFieldReader::BehaviourFieldReader(const nlohmann::json& object, std::string where)
    : object_(object), where_(std::move(where)) {}

// Notes the name even when the key is absent or its value is bad, so a bad value is reported once
// and not again as an unknown key.
const nlohmann::json* BehaviourFieldReader::find(const char* name) {
    declared_.emplace_back(name);
    auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
}

void BehaviourFieldReader::fail(const char* name, const std::string& why) {
    ++errors_;
    Log::error(where_ + ": field \"" + name + "\": " + why + "; it keeps its default");
}

template <class Read>
void BehaviourFieldReader::read(const char* name, const char* expected, Read read) {
    // An absent field is silent; only a value that is present and turned down by the reader counts
    // as an error.
    if (const nlohmann::json* v = find(name); v && !read(*v)) fail(name, std::string("expected ") + expected);
}

void BehaviourFieldReader::field(const char* name, bool& value) {
    read(name, "true or false", [&](const nlohmann::json& v) {
        if (!v.is_boolean()) return false;
        value = v.get<bool>();
        return true;
    });
}

bool BehaviourFieldReader::admit(const char* name, double& value, const FieldLimits& limits) {
    // Keeps the number as the file gave it for the messages, whatever judge() does to value. A
    // clamped number is logged as a warning but does not add to errors_.
    const double asRead = value;
    switch (limits.judge(value)) {
    case FieldLimits::Verdict::Inside: return true;
    case FieldLimits::Verdict::Clamped:
        Log::error(where_ + ": warning: field \"" + name + "\": " + limits.outside(asRead));
        return true;
    case FieldLimits::Verdict::Refused: break;
    }
    fail(name, limits.outside(asRead));
    return false;
}

void BehaviourFieldReader::field(const char* name, int32_t& value, const FieldLimits& limits) {
    read(name, "an integer", [&](const nlohmann::json& v) {
        // The range is tested before narrowing: 3000000000 is a JSON integer but does not fit 32
        // bits. A number written 3.0 is refused too, since JSON holds it as a float.
        if (!v.is_number_integer() || v.get<double>() < std::numeric_limits<int32_t>::min() ||
            v.get<double>() > std::numeric_limits<int32_t>::max())
            return false;
        double read = v.get<double>();
        // Still returns true after a refusal, because admit() has logged it; false would report
        // the same field twice.
        if (admit(name, read, limits)) value = static_cast<int32_t>(read);
        return true;
    });
}

void BehaviourFieldReader::field(const char* name, float& value, const FieldLimits& limits) {
    read(name, "a number", [&](const nlohmann::json& v) {
        if (!isFloat(v)) return false;
        double read = v.get<double>();
        if (admit(name, read, limits)) value = static_cast<float>(read);
        return true;
    });
}

void BehaviourFieldReader::field(const char* name, std::string& value) {
    read(name, "a string", [&](const nlohmann::json& v) {
        if (!v.is_string()) return false;
        value = v.get<std::string>();
        return true;
    });
}

void BehaviourFieldReader::field(const char* name, Vec3& value) {
    read(name, "[x, y, z]", [&](const nlohmann::json& v) {
        // One wrong element refuses the whole list, so the vector is not left half written.
        if (!isNumberArray(v, 3)) return false;
        value = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        return true;
    });
}

void BehaviourFieldReader::field(const char* name, Color& value) {
    read(name, "[r, g, b, a]", [&](const nlohmann::json& v) {
        if (!isNumberArray(v, 4)) return false;
        value = Color{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
        return true;
    });
}

void BehaviourFieldReader::field(const char* name, GameObject*&) {
    // find() runs although no value is accepted: it declares the name, so the key does not show up
    // again as unknown.
    if (find(name)) fail(name, "object references cannot be set from controller data");
}

void BehaviourFieldReader::componentRef(const char* name, const ComponentRefAccess&) {
    if (find(name)) fail(name, "component references cannot be set from controller data");
}

void BehaviourFieldReader::record(const char* name, const std::function<void(FieldVisitor&)>&) {
    if (find(name)) fail(name, "records cannot be set from controller data");
}

void BehaviourFieldReader::list(const char* name, const ListAccess&) {
    if (find(name)) fail(name, "lists cannot be set from controller data");
}

void BehaviourFieldReader::reportUnknownKeys() {
    for (auto it = object_.begin(); it != object_.end(); ++it) {
        // "type" is exempt because it selects the behaviour and is read before the fields.
        if (it.key() == "type" || std::find(declared_.begin(), declared_.end(), it.key()) != declared_.end()) continue;
        ++errors_;
        Log::error(where_ + ": unknown field \"" + it.key() + "\"; ignored");
    }
}

} // namespace zf
