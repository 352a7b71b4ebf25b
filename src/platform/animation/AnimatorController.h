#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/StateBehaviour.h"

namespace zf {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

/// One parameter's value; only the member of the parameter's type is used (a trigger is a flag).
struct ParameterValue {
    float number = 0;
    int integer = 0;
    bool flag = false;
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    ParameterValue defaultValue;
};

/// Bool: IsTrue/IsFalse. Float: Greater/Less. Int: Greater/Less/Equals/NotEqual. Trigger: Set.
enum class ConditionMode { IsTrue, IsFalse, Greater, Less, Equals, NotEqual, Set };

struct TransitionCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::IsTrue;
    float threshold = 0;     ///< compared with float and int parameters (ints exactly)
    int parameterIndex = -1; ///< resolved by finalize()
};

/// A way from one state (or from any state) to another. It starts when every condition holds
/// and, with hasExitTime, the source state has reached exitTime; the triggers it tested are then
/// used up. Only one transition runs at a time on a layer: a blend is never interrupted except
/// by Animator::Play.
struct AnimatorTransition {
    std::string from;        ///< source state; "" for an any-state transition
    std::string to;          ///< destination state
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    /// Normalized time of the source state (1 = its end) [Limit: >= 0]. On a looping state an
    /// exit time below 1 is passed once per loop: the transition may start only in a frame in
    /// which the playhead passes it. Otherwise it may start any time from then on.
    float exitTime = 1;
    float duration = 0;      ///< cross-fade in seconds of animation time [Limit: >= 0; 0 = cut]
    float offset = 0;        ///< normalized time the destination starts at [Limit: 0..1]
    /// Any-state only: whether it may restart the state the layer is already in.
    bool canTransitionToSelf = false;

    AnimatorTransition& when(std::string parameter, ConditionMode mode, float threshold = 0);
    AnimatorTransition& exitAt(float normalizedTime);
    AnimatorTransition& fade(float seconds);

    int source = -1;         ///< resolved by finalize(); -1 for any state
    int destination = -1;    ///< resolved by finalize()
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip; ///< none: an empty state that lasts 1 s
    float speed = 1;                           ///< [Limit: >= 0]
    bool loop = false;                         ///< taken from the clip unless the data says
    std::string speedParameter;                ///< optional float parameter multiplying speed
    /// Prototypes: every animator plays with copies of its own.
    std::vector<std::shared_ptr<const StateBehaviour>> behaviours;
    /// Adds a behaviour prototype (code-built controllers).
    AnimatorState& addBehaviour(std::shared_ptr<const StateBehaviour> behaviour);

    float length() const { return clip ? clip->length() : 1.0f; }

    int speedParameterIndex = -1;  ///< resolved by finalize()
    std::vector<int> curveBones;   ///< per curve of the clip: index into AnimatorController::bones()
    std::vector<int> transitions;  ///< indices into the layer's transitions, in order
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;              ///< [Limit: 0..1] share of this layer over the layers below
    std::string defaultState;      ///< "" = the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions; ///< from states and from any state

    /// Builders for code; the references stay valid until the next add of the same kind.
    AnimatorState& addState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr, float speed = 1);
    AnimatorTransition& addTransition(std::string from, std::string to);
    AnimatorTransition& addAnyStateTransition(std::string to);

    int defaultIndex = -1;         ///< resolved by finalize(); -1 for a layer without states
    std::vector<int> anyState;     ///< indices into transitions, in order
};

/// An animation controller: parameters, and layers of states joined by transitions. Built once
/// (from assets/animations/NAME.json through load(), or in code) and then shared read-only by every
/// Animator using it; what a single animator plays lives in the animator.
///
/// Build it, then call finalize() before handing it to an animator: names become indices, and
/// whatever does not fit (an unknown state, clip or parameter, a condition that does not suit
/// its parameter, a transition that could never end) is logged naming the file and the object
/// and left out, so the rest still plays.
class AnimatorController {
public:
    /// file names the data in error lines ("animations/Zombie.json", or "code").
    explicit AnimatorController(std::string name, std::string file = "code");

    /// The controller asset "animations/<name>.json" under the asset folder, finalized, loaded once
    /// per asset folder and then shared. nullptr (logged, also once) when the name is refused, the
    /// file is missing or it is not a JSON object.
    static std::shared_ptr<const AnimatorController> load(std::string_view name);
    /// Forgets loaded controllers and clips (tests that rewrite asset files).
    static void clearCache();

    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }

    AnimatorParameter& addParameter(std::string name, AnimatorParameterType type);
    AnimatorParameter& addBool(std::string name, bool defaultValue = false);
    AnimatorParameter& addFloat(std::string name, float defaultValue = 0);
    AnimatorParameter& addInt(std::string name, int defaultValue = 0);
    AnimatorParameter& addTrigger(std::string name);
    AnimatorLayer& addLayer(std::string name, float weight = 1);

    /// Resolves and checks everything; false (and logged) when nothing can play: no layer has a state.
    bool finalize();
    bool finalized() const { return finalized_; }
    bool usable() const { return usable_; }

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    /// Every bone path any clip animates; AnimatorState::curveBones index it.
    const std::vector<std::string>& bones() const { return bones_; }

    int parameterIndex(std::string_view name) const;
    int stateIndex(int layer, std::string_view name) const;
    /// "file: controller "name"" for error lines.
    std::string where() const;
    /// True the first time a key is given: runtime misuse (an unknown parameter, a missing bone) is
    /// reported once per controller, not once per animator and frame.
    bool firstReport(const std::string& key) const { return reported_.insert(key).second; }

private:
    void resolveParameters();
    void resolveLayer(AnimatorLayer& layer);
    bool resolveTransition(const AnimatorLayer& layer, AnimatorTransition& t);
    int boneIndex(const std::string& path);

    std::string name_;
    std::string file_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
    std::vector<std::string> bones_;
    bool finalized_ = false;
    bool usable_ = false;
    mutable std::set<std::string> reported_;
};

} // namespace zf
