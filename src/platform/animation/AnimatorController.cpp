/*
 * Turns animator controller data that refers to parameters, states and bones by name into data
 * that refers to them by index, and caches the controllers loaded from assets. The builder calls
 * only collect names and values; finalize then leaves out bad entries with a logged error and
 * resolves the rest: parameters first, then for each layer its states, default state and
 * transitions. The order matters, because an index is only right once the list it points into has
 * been filtered. load has ControllerFile parse the asset's text and shares one read-only
 * controller among all callers that ask for the same asset, until clearCache.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/animation/ControllerFile.h"
#include "platform/core/Log.h"
#include "platform/services/TextResources.h"

namespace zf {
namespace {

const char* typeName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Decides which tests a condition may make on a parameter of each type. Floats get no equality
// test, so Equals on a float makes resolveTransition drop the whole transition. Any change here
// must be repeated in allowedModes, whose text tells the user what is accepted.
bool modeSuits(ConditionMode mode, AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Bool: return mode == ConditionMode::IsTrue || mode == ConditionMode::IsFalse;
    case AnimatorParameterType::Float: return mode == ConditionMode::Greater || mode == ConditionMode::Less;
    case AnimatorParameterType::Int:
        return mode == ConditionMode::Greater || mode == ConditionMode::Less || mode == ConditionMode::Equals ||
               mode == ConditionMode::NotEqual;
    case AnimatorParameterType::Trigger: return mode == ConditionMode::Set;
    }
    return false;
}

const char* allowedModes(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Bool: return "true or false";
    case AnimatorParameterType::Float: return "greater or less";
    case AnimatorParameterType::Int: return "greater, less, equals or notEqual";
    case AnimatorParameterType::Trigger: return "set";
    }
    return "?";
}

} // namespace

// ---- Builders ---------------------------------------------------------------------------------

AnimatorTransition& AnimatorTransition::when(std::string parameter, ConditionMode mode, float threshold) {
    // The parameter is kept by name only; it may be declared later, as the index is looked up in
    // finalize.
    conditions.push_back(TransitionCondition{std::move(parameter), mode, threshold});
    return *this;
}

AnimatorTransition& AnimatorTransition::exitAt(float normalizedTime) {
    // A flag of its own keeps "leave at time 0" apart from "no exit time", which resolveTransition
    // treats differently.
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
}

AnimatorTransition& AnimatorTransition::fade(float seconds) {
    duration = seconds;
    return *this;
}

AnimatorState& AnimatorLayer::addState(std::string stateName, std::shared_ptr<const AnimationClip> clip, float speed) {
    AnimatorState s;
    s.name = std::move(stateName);
    // Read before the clip is moved from on the next line. A state without a clip does not loop.
    s.loop = clip && clip->loop();
    s.clip = std::move(clip);
    s.speed = speed;
    states.push_back(std::move(s));
    // The reference points into the vector, so it is good only until the next addState on this
    // layer. The same holds for the references the other add calls return.
    return states.back();
}

AnimatorState& AnimatorState::addBehaviour(std::shared_ptr<const StateBehaviour> behaviour) {
    if (behaviour) behaviours.push_back(std::move(behaviour));
    return *this;
}

AnimatorTransition& AnimatorLayer::addTransition(std::string from, std::string to) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions.push_back(std::move(t));
    return transitions.back();
}

// An empty source name stands for any state; resolveTransition gives it source -1.
AnimatorTransition& AnimatorLayer::addAnyStateTransition(std::string to) { return addTransition("", std::move(to)); }

AnimatorController::AnimatorController(std::string name, std::string file)
    : name_(std::move(name)), file_(std::move(file)) {}

AnimatorParameter& AnimatorController::addParameter(std::string name, AnimatorParameterType type) {
    parameters_.push_back(AnimatorParameter{std::move(name), type, {}});
    return parameters_.back();
}

AnimatorParameter& AnimatorController::addBool(std::string name, bool defaultValue) {
    auto& p = addParameter(std::move(name), AnimatorParameterType::Bool);
    p.defaultValue.flag = defaultValue;
    return p;
}

AnimatorParameter& AnimatorController::addFloat(std::string name, float defaultValue) {
    auto& p = addParameter(std::move(name), AnimatorParameterType::Float);
    p.defaultValue.number = defaultValue;
    return p;
}

AnimatorParameter& AnimatorController::addInt(std::string name, int defaultValue) {
    auto& p = addParameter(std::move(name), AnimatorParameterType::Int);
    p.defaultValue.integer = defaultValue;
    return p;
}

AnimatorParameter& AnimatorController::addTrigger(std::string name) {
    return addParameter(std::move(name), AnimatorParameterType::Trigger);
}

AnimatorLayer& AnimatorController::addLayer(std::string name, float weight) {
    AnimatorLayer layer;
    layer.name = std::move(name);
    layer.weight = weight;
    layers_.push_back(std::move(layer));
    return layers_.back();
}

// ---- Lookups ----------------------------------------------------------------------------------

int AnimatorController::parameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::stateIndex(int layer, std::string_view name) const {
    // A bad layer number gives the same -1 as an unknown name, so callers need one check only.
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
    const auto& states = layers_[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string AnimatorController::where() const { return file_ + ": controller \"" + name_ + "\""; }

// ---- Finalize ---------------------------------------------------------------------------------

bool AnimatorController::finalize() {
    if (finalized_) return usable_;
    // Set before the work, so a second call returns the first result without filtering or logging
    // again. Anything added after this call stays unresolved.
    finalized_ = true;
    resolveParameters();
    if (layers_.empty()) Log::error(where() + ": has no layers; animators using it stay still");
    for (auto& layer : layers_) {
        resolveLayer(layer);
        // One layer with a default state is enough to make the controller usable; the remaining
        // layers are still resolved.
        usable_ = usable_ || layer.defaultIndex >= 0;
    }
    return usable_;
}

// Keeps the first parameter of each name and leaves out later ones and unnamed ones. Removing one
// shifts those behind it: with A, A, B the index of B goes from 2 to 1, so no index may be taken
// before this has run.
void AnimatorController::resolveParameters() {
    std::vector<AnimatorParameter> kept;
    for (auto& p : parameters_) {
        const bool duplicate = std::any_of(kept.begin(), kept.end(), [&](auto& k) { return k.name == p.name; });
        if (p.name.empty() || duplicate) {
            Log::error(where() + ": parameter \"" + p.name + "\" is " + (duplicate ? "declared twice" : "unnamed") +
                       "; the later one is ignored");
            continue;
        }
        kept.push_back(std::move(p));
    }
    parameters_ = std::move(kept);
}

// Gives each distinct path one index, shared by all states and layers of the controller. Paths are
// only ever appended, so an index handed out earlier stays right.
int AnimatorController::boneIndex(const std::string& path) {
    auto it = std::find(bones_.begin(), bones_.end(), path);
    if (it != bones_.end()) return static_cast<int>(it - bones_.begin());
    bones_.push_back(path);
    return static_cast<int>(bones_.size()) - 1;
}

// The layer must be an element of layers_, not a copy: its number is worked out from its address,
// here and in resolveTransition.
void AnimatorController::resolveLayer(AnimatorLayer& layer) {
    const std::string here = where() + ": layer \"" + layer.name + "\"";
    // NaN and infinity become full weight; finite values are clamped, so 1.5 gives 1 and -0.2
    // gives 0.
    layer.weight = std::clamp(std::isfinite(layer.weight) ? layer.weight : 1.0f, 0.0f, 1.0f);

    std::vector<AnimatorState> kept;
    for (auto& s : layer.states) {
        const bool duplicate = std::any_of(kept.begin(), kept.end(), [&](auto& k) { return k.name == s.name; });
        if (s.name.empty() || duplicate) {
            Log::error(here + ": state \"" + s.name + "\" is " + (duplicate ? "declared twice" : "unnamed") +
                       "; the later one is left out");
            continue;
        }
        kept.push_back(std::move(s));
    }
    layer.states = std::move(kept);

    for (auto& s : layer.states) {
        const std::string state = here + " state \"" + s.name + "\"";
        // Written as a negated comparison because NaN fails every comparison and so is caught as
        // well. Speed 0 is allowed.
        if (!(s.speed >= 0) || !std::isfinite(s.speed)) {
            Log::error(state + ": speed must be 0 or more; it plays at 1");
            s.speed = 1;
        }
        s.speedParameterIndex = -1;
        if (!s.speedParameter.empty()) {
            const int p = parameterIndex(s.speedParameter);
            if (p < 0 || parameters_[static_cast<size_t>(p)].type != AnimatorParameterType::Float)
                Log::error(state + ": speed parameter \"" + s.speedParameter + "\" is not a float parameter; ignored");
            else
                s.speedParameterIndex = p;
        }
        // Runs parallel to the clip's curves: entry i is the bone index of curve i. Without a clip
        // it stays empty.
        s.curveBones.clear();
        if (s.clip)
            for (const auto& c : s.clip->curves()) s.curveBones.push_back(boneIndex(c.bone));
        s.transitions.clear();
    }

    // The first state is the default unless a valid name says otherwise; -1 marks a layer that has
    // no states.
    layer.defaultIndex = layer.states.empty() ? -1 : 0;
    if (layer.states.empty()) {
        Log::error(here + ": has no states; it plays nothing");
    } else if (!layer.defaultState.empty()) {
        // stateIndex searches the layer inside layers_, which already holds the filtered states,
        // so the result fits the final list.
        const int d = stateIndex(static_cast<int>(&layer - layers_.data()), layer.defaultState);
        if (d < 0)
            Log::error(here + ": default state \"" + layer.defaultState + "\" does not exist; it starts in \"" +
                       layer.states.front().name + "\"");
        else
            layer.defaultIndex = d;
    }

    std::vector<AnimatorTransition> valid;
    for (auto& t : layer.transitions)
        if (resolveTransition(layer, t)) valid.push_back(std::move(t));
    layer.transitions = std::move(valid);
    layer.anyState.clear();
    // Done only after the bad transitions are gone, since these lists store positions in
    // layer.transitions: if the second of three was dropped, the third is stored as 1. Walking
    // upwards keeps each list in data order, which decides the transition that is tried first.
    for (size_t i = 0; i < layer.transitions.size(); ++i) {
        const int source = layer.transitions[i].source;
        (source < 0 ? layer.anyState : layer.states[static_cast<size_t>(source)].transitions)
            .push_back(static_cast<int>(i));
    }
}

// Fills in the indices of one transition and returns false, after logging the first problem found,
// when it cannot be used. The layer's states and the parameters must have been filtered before.
bool AnimatorController::resolveTransition(const AnimatorLayer& layer, AnimatorTransition& t) {
    const int layerIndex = static_cast<int>(&layer - layers_.data());
    const std::string here = where() + ": layer \"" + layer.name + "\" transition from " +
                             (t.from.empty() ? std::string("any state") : "\"" + t.from + "\"") + " to \"" + t.to +
                             "\"";
    auto drop = [&](const std::string& why) {
        Log::error(here + ": " + why + "; the transition is left out");
        return false;
    };
    t.source = t.from.empty() ? -1 : stateIndex(layerIndex, t.from);
    if (!t.from.empty() && t.source < 0) return drop("no state \"" + t.from + "\"");
    t.destination = stateIndex(layerIndex, t.to);
    // An empty target name ends here too, because unnamed states were removed earlier.
    if (t.destination < 0) return drop("no state \"" + t.to + "\"");
    for (auto& c : t.conditions) {
        c.parameterIndex = parameterIndex(c.parameter);
        if (c.parameterIndex < 0) return drop("no parameter \"" + c.parameter + "\"");
        const auto type = parameters_[static_cast<size_t>(c.parameterIndex)].type;
        if (!modeSuits(c.mode, type))
            return drop(std::string("the condition on ") + typeName(type) + " parameter \"" + c.parameter +
                        "\" can only test " + allowedModes(type));
    }
    // With nothing to wait for, such a transition has no rule for when to start.
    if (t.conditions.empty() && !t.hasExitTime) return drop("it has neither a condition nor an exit time");
    // Negative values and NaN both become 0, for the exit time and for the fade length alike.
    if (!(t.exitTime >= 0)) t.exitTime = 0;
    if (!(t.duration >= 0)) t.duration = 0;
    t.offset = std::clamp(std::isfinite(t.offset) ? t.offset : 0.0f, 0.0f, 1.0f);
    return true;
}

} // namespace zf

// ---- Assets -----------------------------------------------------------------------------------

namespace zf {
namespace {
std::map<std::string, std::shared_ptr<const AnimatorController>>& controllerCache() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    return cache;
}
} // namespace

std::shared_ptr<const AnimatorController> AnimatorController::load(std::string_view name) {
    std::string why;
    // A refused name returns before the cache is touched, so it is logged on every call.
    if (!ControllerFile::acceptableName(name, why)) {
        Log::error("animator controller name \"" + std::string(name) + "\" refused: " + why);
        return nullptr;
    }
    const std::string asset = "animations/" + std::string(name);
    // Keyed by asset folder too: tests point the folder elsewhere.
    const std::string key = (TextResources::root() / asset).string();
    auto& cache = controllerCache();
    // The stored pointer may be null: an asset that was not found is answered from here without
    // another read or log line until clearCache.
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::shared_ptr<const AnimatorController> controller;
    if (const auto text = TextResources::load(asset))
        controller = ControllerFile::parse(*text, std::string(name), asset + ".json");
    else
        Log::error(asset + ".json: no such animator controller (asset folder " + TextResources::root().string() +
                   "); animators using it stay still");
    cache[key] = controller; // failures too: every zombie of a kind would report it again
    return controller;
}

void AnimatorController::clearCache() {
    // Drops only the cache's own references; a controller that an animator still holds lives on,
    // while the next load reads the asset again.
    controllerCache().clear();
    ControllerFile::clearClipCache();
}

} // namespace zf
