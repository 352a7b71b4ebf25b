/*
 * Turns controller and clip JSON into objects an animator can play. parse() reads parameters
 * first, then inline clips, then layers, because conditions look up parameter types and states
 * look up clips by name; finalize() comes last and resolves the names. Most wrong values are
 * logged and replaced by a default, while an item that cannot be understood is left out, so the
 * rest of the file still loads. loadClip() reads clips that are assets of their own and keeps the
 * results, failures included, in one cache until clearClipCache().
 */
#include "platform/animation/ControllerFile.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/animation/BehaviourFieldReader.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/services/TextResources.h"

namespace zf {
namespace {

using json = nlohmann::json;

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

bool isFloat(const json& value) { return JsonText::isFloat(value); }

// A stream drops trailing zeros, so 0.5 is logged as 0.5, where std::to_string would give
// 0.500000.
std::string shortNumber(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

/// Reads members of JSON objects with defaults; every wrong member is logged under one prefix
/// (the file and the item being read) and replaced by its default.
class MemberReader {
public:
    explicit MemberReader(std::string where) : where_(std::move(where)) {}

    const std::string& where() const { return where_; }
    // Each level copies and extends the prefix, giving for example: animations/Zombie.json:
    // controller "Zombie": layer "Base": state "Walk". The nested reader does not depend on its
    // parent's lifetime.
    MemberReader nested(const std::string& item) const { return MemberReader(where_ + ": " + item); }
    void error(const std::string& why) const { Log::error(where_ + ": " + why); }

    float number(const json& object, const char* key, float fallback) const {
        auto it = object.find(key);
        if (it == object.end()) return fallback;
        if (!isFloat(*it)) {
            wrong(key, "a number", shortNumber(fallback));
            return fallback;
        }
        return it->get<float>();
    }
    int integer(const json& object, const char* key, int fallback) const {
        auto it = object.find(key);
        if (it == object.end()) return fallback;
        // The range is tested on the double before get<int>() narrows the value: 2147483648 is a
        // valid JSON integer but one more than an int holds. A null or a 2.0 is not an integer
        // here and gives the fallback.
        if (!it->is_number_integer() || it->get<double>() < std::numeric_limits<int>::min() ||
            it->get<double>() > std::numeric_limits<int>::max()) {
            wrong(key, "an integer", std::to_string(fallback));
            return fallback;
        }
        return it->get<int>();
    }
    bool flag(const json& object, const char* key, bool fallback) const {
        auto it = object.find(key);
        if (it == object.end()) return fallback;
        if (!it->is_boolean()) {
            wrong(key, "true or false", fallback ? "true" : "false");
            return fallback;
        }
        return it->get<bool>();
    }
    std::string text(const json& object, const char* key, const std::string& fallback = {}) const {
        auto it = object.find(key);
        if (it == object.end()) return fallback;
        if (!it->is_string()) {
            wrong(key, "a string", quoted(fallback));
            return fallback;
        }
        return it->get<std::string>();
    }
    /// The array member, or nullptr when absent (silently) or not an array (logged).
    const json* array(const json& object, const char* key) const {
        auto it = object.find(key);
        if (it == object.end()) return nullptr;
        if (!it->is_array()) {
            error(quoted(key) + " must be a list; ignored");
            return nullptr;
        }
        return &*it;
    }
    // Logs nothing itself; the caller gets nullopt for any wrong shape and can name the key
    // concerned.
    std::optional<Vec3> vector(const json& value) const {
        if (!value.is_array() || value.size() != 3) return std::nullopt;
        for (const auto& e : value)
            if (!isFloat(e)) return std::nullopt;
        return Vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
    }

private:
    void wrong(const char* key, const char* expected, const std::string& fallback) const {
        error(quoted(key) + " must be " + expected + "; using " + fallback);
    }
    std::string where_;
};

/// Reads "position" or "rotation" keys of a curve; adds each good key through add.
template <class Add>
void readKeys(const MemberReader& r, const json& curve, const char* channel, Add add) {
    const json* keys = r.array(curve, channel);
    if (!keys) return;
    for (size_t i = 0; i < keys->size(); ++i) {
        const json& k = (*keys)[i];
        // contains() has to come before the lookup: the JSON is const, and operator[] on a const
        // object must not be given a missing key. An entry that is not an object leaves value
        // empty, which ends the next test before "time" is looked up.
        const auto value = k.is_object() && k.contains("value") ? r.vector(k["value"]) : std::nullopt;
        if (!value || !k.contains("time") || !isFloat(k["time"])) {
            r.error(std::string(channel) + " key " + std::to_string(i) +
                    " needs {\"time\": seconds, \"value\": [x, y, z]}; left out");
            continue;
        }
        add(k["time"].get<float>(), *value);
    }
}

// Gives nullptr only when the data is not an object. A bad length, curve or event costs just that
// part, and the clip is still returned.
std::shared_ptr<AnimationClip> readClip(const json& data, const std::string& name, const MemberReader& parent) {
    const MemberReader r = parent.nested("clip " + quoted(name));
    if (!data.is_object()) {
        r.error("must be an object; the clip is left out");
        return nullptr;
    }
    float length = r.number(data, "length", 1);
    // Written as "not more than 0" so that a NaN would be caught as well, which a test for length
    // <= 0 would let through. Normalized time is seconds over clip length, so the length must not
    // be 0.
    if (!(length > 0)) {
        r.error("\"length\" must be more than 0 seconds; using 1");
        length = 1;
    }
    auto clip = std::make_shared<AnimationClip>(name, length, r.flag(data, "loop", false));
    if (const json* curves = r.array(data, "curves"))
        for (size_t i = 0; i < curves->size(); ++i) {
            const json& c = (*curves)[i];
            if (!c.is_object() || !c.contains("bone") || !c["bone"].is_string()) {
                r.error("curve " + std::to_string(i) + " needs a \"bone\" path; left out");
                continue;
            }
            const std::string bone = c["bone"].get<std::string>();
            const MemberReader cr = r.nested("bone " + quoted(bone));
            BoneCurve& curve = clip->curve(bone);
            // Either channel may be missing and then adds no keys. Rotation values are three Euler
            // angles, not a quaternion, and so go through addEuler().
            readKeys(cr, c, "position", [&](float t, const Vec3& v) { curve.addPosition(t, v); });
            readKeys(cr, c, "rotation", [&](float t, const Vec3& v) { curve.addEuler(t, v); });
        }
    if (const json* events = r.array(data, "events"))
        for (size_t i = 0; i < events->size(); ++i) {
            const json& e = (*events)[i];
            const std::string function = e.is_object() ? r.text(e, "function") : std::string();
            // An entry that is not an object has an empty function name, and that test comes
            // first, so "time" is not looked up on it.
            if (function.empty() || !e.contains("time") || !isFloat(e["time"])) {
                r.error("event " + std::to_string(i) + " needs a \"time\" and a \"function\"; left out");
                continue;
            }
            // The name is checked while the clip is read, so a misspelt one shows up in the log
            // before the clip plays. It also means operations must be registered before clips are
            // loaded, or their events are left out.
            if (!MessageRegistry::known(function)) {
                r.error("event " + std::to_string(i) + ": " + quoted(function) +
                        " is not an operation of any component; left out");
                continue;
            }
            const float time = e["time"].get<float>();
            // Both ends count as inside: in a clip of 1 s, an event at 1 passes silently and one
            // at 1.2 is reported. The event is kept either way, and addEvent() receives the time
            // as read.
            if (time < 0 || time > clip->length())
                r.error("event " + quoted(function) + " at " + shortNumber(time) +
                        " s lies outside the clip; moved to its nearest end");
            AnimationEvent& event = clip->addEvent(time, function);
            const MemberReader er = r.nested("event " + quoted(function));
            event.argument.text = er.text(e, "string");
            event.argument.number = er.number(e, "float", 0);
            event.argument.integer = er.integer(e, "int", 0);
        }
    return clip;
}

// Maps the full asset path to its clip; a null clip records a load that failed. The map is created
// on first use, so it does not depend on the order in which globals are initialized.
std::map<std::string, std::shared_ptr<const AnimationClip>>& clipCache() {
    static std::map<std::string, std::shared_ptr<const AnimationClip>> cache;
    return cache;
}

// The match is exact, including case: "Bool" gives nullopt, and the parameter is left out.
std::optional<AnimatorParameterType> parameterType(const std::string& s) {
    if (s == "bool") return AnimatorParameterType::Bool;
    if (s == "float") return AnimatorParameterType::Float;
    if (s == "int") return AnimatorParameterType::Int;
    if (s == "trigger") return AnimatorParameterType::Trigger;
    return std::nullopt;
}

void readParameters(AnimatorController& c, const json& doc, const MemberReader& r) {
    const json* list = r.array(doc, "parameters");
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& p = (*list)[i];
        const std::string name = p.is_object() ? r.text(p, "name") : std::string();
        const MemberReader pr = r.nested("parameter " + quoted(name));
        const auto type = p.is_object() ? parameterType(pr.text(p, "type")) : std::nullopt;
        if (name.empty() || !type) {
            r.error("parameter " + std::to_string(i) + (name.empty() ? "" : " (" + quoted(name) + ")") +
                    " needs a \"name\" and a \"type\" (bool, float, int or trigger); left out");
            continue;
        }
        AnimatorParameter& added = c.addParameter(name, *type);
        // The default goes into the member that conditions read for this type. A trigger takes
        // none, so a "default" given for one is ignored.
        switch (*type) {
        case AnimatorParameterType::Bool: added.defaultValue.flag = pr.flag(p, "default", false); break;
        case AnimatorParameterType::Float: added.defaultValue.number = pr.number(p, "default", 0); break;
        case AnimatorParameterType::Int: added.defaultValue.integer = pr.integer(p, "default", 0); break;
        case AnimatorParameterType::Trigger: break;
        }
    }
}

void readBehaviours(AnimatorState& state, const json& data, const MemberReader& r) {
    const json* list = r.array(data, "behaviours");
    if (!list) return;
    for (const json& b : *list) {
        const std::string type = b.is_object() ? r.text(b, "type") : std::string();
        auto behaviour = StateBehaviourRegistry::create(type);
        if (!behaviour) {
            r.error("behaviour " + quoted(type) + " is not a known state behaviour; left out");
            continue;
        }
        // The fields are filled in before the behaviour is stored, because the state keeps it as a
        // const prototype that animators copy.
        BehaviourFieldReader fields(b, r.where() + ": behaviour " + quoted(type));
        behaviour->declareFields(fields);
        fields.reportUnknownKeys();
        state.behaviours.push_back(std::move(behaviour));
    }
}

void readStates(AnimatorLayer& layer, const json& data, const MemberReader& r,
                const std::map<std::string, std::shared_ptr<const AnimationClip>>& inlineClips) {
    const json* list = r.array(data, "states");
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& s = (*list)[i];
        if (!s.is_object()) {
            r.error("state " + std::to_string(i) + " must be an object; left out");
            continue;
        }
        const std::string name = r.text(s, "name");
        const MemberReader sr = r.nested("state " + quoted(name));
        std::shared_ptr<const AnimationClip> clip;
        if (const std::string clipName = sr.text(s, "clip"); !clipName.empty()) {
            // A clip in the same file wins over an asset of that name. An inline clip that could
            // not be read is not in the map, so its name is then tried as an asset.
            if (auto it = inlineClips.find(clipName); it != inlineClips.end())
                clip = it->second;
            else
                clip = ControllerFile::loadClip(clipName, sr.where());
            // The state is added even without its clip. It then counts as an empty state of 1 s,
            // so transitions that name it still find it and its exit time can still be reached.
            if (!clip)
                sr.error("clip " + quoted(clipName) + " is neither in this file nor the asset animations/clips/" +
                         clipName + ".json; the state holds still");
        }
        AnimatorState& state = layer.addState(name, clip, sr.number(s, "speed", 1));
        // The state's own value is the fallback: without "loop" in the data, what addState() set
        // stays in force.
        state.loop = sr.flag(s, "loop", state.loop);
        state.speedParameter = sr.text(s, "speedParameter");
        readBehaviours(state, s, sr);
    }
}

// With no mode given, the parameter's type decides: Set for a trigger, IsTrue for a bool. When
// known comes back false, the returned IsTrue is only a filler and must not be used. A named mode
// is not compared with the type here, so "greater" on a bool is still known; whether a condition
// suits its parameter is for finalize() to check.
ConditionMode conditionMode(const std::string& mode, std::optional<AnimatorParameterType> type, bool& known) {
    known = true;
    if (mode.empty()) {
        if (type == AnimatorParameterType::Trigger) return ConditionMode::Set;
        if (type == AnimatorParameterType::Bool) return ConditionMode::IsTrue;
        known = !type; // float and int need a comparison; an unknown parameter is reported later
        return ConditionMode::IsTrue;
    }
    if (mode == "true") return ConditionMode::IsTrue;
    if (mode == "false") return ConditionMode::IsFalse;
    if (mode == "greater") return ConditionMode::Greater;
    if (mode == "less") return ConditionMode::Less;
    if (mode == "equals") return ConditionMode::Equals;
    if (mode == "notEqual") return ConditionMode::NotEqual;
    if (mode == "trigger") return ConditionMode::Set;
    known = false;
    return ConditionMode::IsTrue;
}

/// False when the transition cannot be read at all (reported).
bool readTransition(AnimatorController& c, AnimatorLayer& layer, const json& t, size_t index, const MemberReader& r) {
    if (!t.is_object()) {
        r.error("transition " + std::to_string(index) + " must be an object; left out");
        return false;
    }
    const bool anyState = r.flag(t, "anyState", false);
    const std::string from = r.text(t, "from");
    const std::string to = r.text(t, "to");
    const MemberReader tr = r.nested(
        "transition " + (anyState ? std::string("from any state") : "from " + quoted(from)) + " to " + quoted(to));
    // Exactly one source must be given. With anyState true and from "Idle" both sides are true,
    // and with anyState false and no from both are false; either way they are equal and the
    // transition is refused.
    if (anyState == !from.empty() || to.empty()) {
        tr.error("needs a \"to\" state and either a \"from\" state or \"anyState\": true; left out");
        return false;
    }
    // The reference points into layer.transitions and stays good only while nothing is added to or
    // removed from that list. Both pop_back() calls below end its life, so each is followed
    // directly by a return.
    AnimatorTransition& added = anyState ? layer.addAnyStateTransition(to) : layer.addTransition(from, to);
    added.hasExitTime = tr.flag(t, "hasExitTime", false);
    added.exitTime = tr.number(t, "exitTime", 1);
    added.duration = tr.number(t, "duration", 0);
    added.offset = tr.number(t, "offset", 0);
    added.canTransitionToSelf = tr.flag(t, "canTransitionToSelf", false);
    const json* conditions = tr.array(t, "conditions");
    if (!conditions) return true;
    for (const json& k : *conditions) {
        const std::string parameter = k.is_object() ? tr.text(k, "parameter") : std::string();
        if (parameter.empty()) {
            tr.error("a condition needs a \"parameter\"; the transition is left out");
            // The whole transition goes, not just the condition: with one test fewer it would
            // start in cases the data meant to exclude.
            layer.transitions.pop_back();
            return false;
        }
        const int p = c.parameterIndex(parameter);
        // An unknown parameter has index -1 and so no type. conditionMode() lets an empty mode
        // pass in that case, and finalize() later reports the unknown name.
        const auto type = p < 0 ? std::nullopt : std::optional(c.parameters()[static_cast<size_t>(p)].type);
        bool known = true;
        const std::string modeName = tr.text(k, "mode");
        const ConditionMode mode = conditionMode(modeName, type, known);
        if (!known) {
            tr.error(
                "condition on " + quoted(parameter) + ": mode " + quoted(modeName) +
                " is not one of true, false, greater, less, equals, notEqual, trigger; the transition is left out");
            layer.transitions.pop_back();
            return false;
        }
        added.when(parameter, mode, tr.number(k, "threshold", 0));
    }
    return true;
}

void readLayers(AnimatorController& c, const json& doc, const MemberReader& r,
                const std::map<std::string, std::shared_ptr<const AnimationClip>>& inlineClips) {
    const json* list = r.array(doc, "layers");
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& l = (*list)[i];
        if (!l.is_object()) {
            r.error("layer " + std::to_string(i) + " must be an object; left out");
            continue;
        }
        // The fallback name uses the position in the list, counted from 0, so an unnamed third
        // layer becomes "Layer 2".
        const std::string name = r.text(l, "name", "Layer " + std::to_string(i));
        const MemberReader lr = r.nested("layer " + quoted(name));
        // This reference lasts until the next addLayer(), so the layer is filled completely before
        // the loop moves on.
        AnimatorLayer& layer = c.addLayer(name, lr.number(l, "weight", 1));
        layer.defaultState = lr.text(l, "defaultState");
        readStates(layer, l, lr, inlineClips);
        // The result of readTransition() can be dropped: on false it has already logged the reason
        // and left no transition behind in the layer.
        if (const json* transitions = lr.array(l, "transitions"))
            for (size_t k = 0; k < transitions->size(); ++k) readTransition(c, layer, (*transitions)[k], k, lr);
    }
}

} // namespace

// The reason doubles as the result, so why must be empty on entry; text left from an earlier call
// would make a good name fail. Subfolders are allowed: "enemies/walk" passes, while
// "enemies/../walk" is refused even though it leads back into the folder. Only a whole piece equal
// to ".." counts, so "walk..fast" passes. A backslash is refused because it separates folders on
// some platforms and is an ordinary character on others.
bool ControllerFile::acceptableName(std::string_view name, std::string& why) {
    const std::filesystem::path path{std::string(name)};
    if (name.empty())
        why = "the name is empty";
    else if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        why = "the name contains a NUL byte or a backslash";
    else if (path.is_absolute() || path.has_root_path())
        why = "names are relative to the asset folder";
    else
        for (const auto& piece : path)
            if (piece == "..") why = "names may not contain \"..\"";
    return why.empty();
}

std::shared_ptr<AnimatorController> ControllerFile::parse(std::string_view text, const std::string& name,
                                                          const std::string& file) {
    std::string why;
    // The parsed document has to live until the layers are read, since the readers below work on
    // references into it.
    const std::optional<json> parsed = JsonText::parse(text, why);
    if (!parsed || !parsed->is_object()) {
        Log::error(file + ": controller " + quoted(name) +
                   (!parsed ? " is not valid JSON (" + why + ")" : std::string(" is not a JSON object")) +
                   "; animators using it stay still");
        return nullptr;
    }
    const json& doc = *parsed;
    auto controller = std::make_shared<AnimatorController>(name, file);
    const MemberReader r(controller->where());
    readParameters(*controller, doc, r);

    // The map is only needed while the file is read. States share ownership of the clips they use,
    // so those clips outlive it, and an inline clip that no state names is released with it.
    std::map<std::string, std::shared_ptr<const AnimationClip>> inlineClips;
    if (auto it = doc.find("clips"); it != doc.end()) {
        if (!it->is_object())
            r.error("\"clips\" must be an object of clips by name; ignored");
        else
            for (auto c = it->begin(); c != it->end(); ++c)
                if (auto clip = readClip(c.value(), c.key(), r)) inlineClips[c.key()] = std::move(clip);
    }
    readLayers(*controller, doc, r, inlineClips);
    // The result is not checked: a controller in which nothing can play is still returned. nullptr
    // is kept for text that is not a JSON object.
    controller->finalize();
    return controller;
}

std::shared_ptr<const AnimationClip> ControllerFile::loadClip(std::string_view name, const std::string& requestedBy) {
    std::string why;
    if (!acceptableName(name, why)) {
        Log::error(requestedBy + ": clip name \"" + std::string(name) + "\" refused: " + why);
        return nullptr;
    }
    const std::string asset = "animations/clips/" + std::string(name);
    // The key contains the asset root, so after a change of root the same name is read afresh
    // instead of giving the clip of the former folder.
    const std::string key = (TextResources::root() / asset).string();
    auto& cache = clipCache();
    // A hit may be nullptr, for a load that failed before. The reason is not logged again, but
    // readStates() still reports the missing clip for each state that asks for it.
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::shared_ptr<const AnimationClip> clip;
    // When there is no text, clip stays null and this function adds no message of its own; the
    // caller learns of it from the nullptr.
    if (const auto text = TextResources::load(asset)) {
        std::string parseError;
        if (const std::optional<json> data = JsonText::parse(*text, parseError))
            clip = readClip(*data, std::string(name), MemberReader(asset + ".json"));
        else
            Log::error(asset + ".json: not valid JSON (" + parseError + "); the clip is not loaded");
    }
    cache[key] = clip; // a missing or broken clip is not read again
    return clip;
}

// Clips in use stay alive through the states that share them. Remembered failures go as well, so a
// file that was missing or broken is tried again on the next request.
void ControllerFile::clearClipCache() { clipCache().clear(); }

} // namespace zf
