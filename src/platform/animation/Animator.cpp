/*
 * Plays a shared controller's state machine on one object. Each frame it moves the layers'
 * playback times, starts transitions, writes the blended pose to the bones and only then tells the
 * listeners what happened. Notices and clip events gather in pending_ during the step and go out
 * last, because a handler may play another state, swap the controller or disable the object.
 * Attaching a controller rebuilds the per-animator data and restarts playback, while bones are
 * looked up later, just before the first pose. Two snapshots of recent playback let a bone's
 * velocity be worked out when it is asked for.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationWorld.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(Animator);

namespace {
const std::string kNoName;
/// A frame that jumps this many loops of a clip still fires each pass, but no more.
constexpr double kMaxLoopPassesPerFrame = 64;

/// Each curve of a state's clip with the bone it keys, at the clip's time `time` seconds into the
/// state (wrapped if the clip loops, else held at its end).
template <class Visit>
void forEachCurveAt(const AnimatorState& s, double time, Visit visit) {
    // In a 2 s clip, 5 s into the state samples at 1 s when it loops and at 2 s when it does not.
    // The bone number passed on indexes the controller's bone list, which bones_ and the pose
    // arrays follow.
    if (!s.clip) return;
    const double length = s.length();
    const float t = static_cast<float>(s.loop ? std::fmod(time, length) : std::min(time, length));
    const auto& curves = s.clip->curves();
    for (size_t c = 0; c < curves.size() && c < s.curveBones.size(); ++c)
        visit(static_cast<size_t>(s.curveBones[c]), curves[c], t);
}
} // namespace

// A copy shares the controller data but starts afresh in the default states, with its own
// behaviour clones. Parameters, playback and the registration are not taken over, and loadedName_
// is, so the controller is not loaded a second time.
Animator::Animator(const Animator& other)
    : Component(other), controller(other.controller), speed(other.speed), loadedName_(other.loadedName_) {
    if (other.data_) attach(other.data_);
}

// AnimationWorld holds a plain pointer, which would dangle if the animator went without leaving
// the list.
Animator::~Animator() {
    if (registeredWith_) registeredWith_->remove(*this);
}

void Animator::declareFields(FieldVisitor& fields) {
    fields.field("controller", controller);
    fields.field("speed", speed);
}

void Animator::awake() { ensureController(); }

void Animator::onEnable() {
    ensureController();
    // The first enabling does not restart, because attaching already did; a second restart would
    // wipe parameters set and states played in between. Each later enabling begins again from the
    // default states.
    if (everEnabled_ && data_) restart();
    everEnabled_ = true;
    registeredWith_ = &world().system<AnimationWorld>();
    registeredWith_->add(*this);
}

void Animator::onDisable() {
    if (registeredWith_) registeredWith_->remove(*this);
    registeredWith_ = nullptr;
    // Whatever was queued but not yet delivered is dropped, so it cannot reach handlers after a
    // later enabling.
    pending_.clear();
}

// ---- Controller -------------------------------------------------------------------------------

void Animator::ensureController() {
    // Runs every frame as well, so a new name written to the field takes effect at the next
    // advance. Emptying the field does not detach the controller in use.
    if (controller.empty() || controller == loadedName_) return;
    // The name is noted before loading, so a controller that fails to load is not tried again
    // every frame.
    loadedName_ = controller;
    attach(AnimatorController::load(controller));
}

void Animator::setController(std::shared_ptr<AnimatorController> data) {
    if (data && !data->finalized()) data->finalize();
    // The cast picks the overload for const data; without it this function would call itself.
    setController(std::shared_ptr<const AnimatorController>(std::move(data)));
}

void Animator::setController(std::shared_ptr<const AnimatorController> data) {
    if (data && !data->finalized()) {
        Log::error(data->where() + ": given to an animator before finalize(); it is not played");
        data = nullptr;
    }
    // Both names are set together, or ensureController would see a difference and load a
    // controller by name over the one given here.
    controller = loadedName_ = data ? data->name() : std::string();
    attach(std::move(data));
}

void Animator::attach(std::shared_ptr<const AnimatorController> data) {
    data_ = std::move(data);
    // A dispatch that is under way compares this number and drops its remaining notices, whose
    // layer and state numbers belong to the old controller.
    ++generation_;
    behaviours_.clear();
    bones_.clear();
    restPosition_.clear();
    restRotation_.clear();
    // Rest poses follow the controller's bone list, so a new controller takes them again from
    // wherever the bones stand at its first bind.
    restTaken_.clear();
    bound_ = false;
    if (data_)
        for (const auto& layer : data_->layers()) {
            // Indexed by layer, then state, then position. The prototypes belong to the shared
            // controller, so each animator clones them to keep its own behaviour state.
            auto& perState = behaviours_.emplace_back(layer.states.size());
            for (size_t s = 0; s < layer.states.size(); ++s)
                for (const auto& prototype : layer.states[s].behaviours) perState[s].push_back(prototype->clone());
        }
    restart();
}

// Resets parameters and playback but keeps the behaviour clones and the rest poses, so values a
// behaviour stored in itself survive a disable and enable. The dirty flag gets the first pose
// written even while the game is paused.
void Animator::restart() {
    parameters_.reset(data_.get());
    layers_.clear();
    pending_.clear();
    poseDirty_ = true;
    bound_ = false; // a re-enabled object may have had its children changed meanwhile
    snapshots_ = 0; // a new life does not move on from the last one's poses
    if (!data_) return;
    for (const auto& layer : data_->layers()) {
        LayerPlayback& lp = layers_.emplace_back();
        lp.weight = layer.weight;
        lp.current.state = layer.defaultIndex;
    }
    // The Enter notices are only queued here and go out with the next dispatch, so no handler runs
    // while the animator is being set up.
    for (int l = 0; l < layerCount(); ++l)
        if (layers_[static_cast<size_t>(l)].current.state >= 0)
            notify(NoticeKind::Enter, l, layers_[static_cast<size_t>(l)].current);
}

// The lookup itself waits for the next advance. Until then boneVelocity answers zero.
void Animator::rebind() { bound_ = false; }

// Resolves the controller's bone paths below this object. A path that finds nothing leaves a null
// entry, which the pose writers skip.
void Animator::bind() {
    bound_ = true;
    const auto& paths = data_->bones();
    bones_.assign(paths.size(), nullptr);
    // Resized rather than reset: on a later bind the clips have already moved the bones, so the
    // rest pose taken first must stay. A bone that appears only later has its rest pose taken
    // then.
    restPosition_.resize(paths.size(), Vec3(0));
    restRotation_.resize(paths.size(), Quat(1, 0, 0, 0));
    restTaken_.resize(paths.size(), 0);
    for (size_t i = 0; i < paths.size(); ++i) {
        Transform* bone = paths[i].empty() ? &transform() : transform().find(paths[i]);
        bones_[i] = bone;
        if (bone && !restTaken_[i]) {
            // The pose before any clip moved it: what a cross-fade leaves a bone that only one side animates.
            restPosition_[i] = bone->localPosition();
            restRotation_[i] = bone->localRotation();
            restTaken_[i] = 1;
        }
        if (bone) continue;
        // Finds the first clip that keys the bone, just to name it in the message.
        std::string clipName;
        for (const auto& layer : data_->layers())
            for (const auto& state : layer.states)
                if (clipName.empty() && state.clip)
                    for (const auto& curve : state.clip->curves())
                        if (curve.bone == paths[i]) clipName = state.clip->name();
        report("bone:" + paths[i], data_->where() + ": clip \"" + clipName + "\" animates bone \"" + paths[i] +
                                       "\", which \"" + gameObject().path() +
                                       "\" does not have; that bone stays still");
    }
}

// ---- Parameters -------------------------------------------------------------------------------

void Animator::report(const std::string& key, const std::string& message) const {
    // The shared controller remembers the key, so a crowd of animators with the same mistake logs
    // it once.
    if (data_ && data_->firstReport(key)) Log::error(message);
}

// Gives the parameter's index, or -1 when the name or type does not fit; setters then do nothing
// and getters return false or 0. The key joins operation and name, so SetBool and GetBool on the
// same missing name are each reported.
int Animator::parameterFor(std::string_view name, AnimatorParameterType type, const char* operation) const {
    if (!data_) return -1; // the missing controller was reported when it failed to load
    const int index = data_->parameterIndex(name);
    const std::string key = std::string(operation) + ":" + std::string(name);
    if (index < 0) {
        report(key, data_->where() + ": " + operation + "(\"" + std::string(name) +
                        "\"): no such parameter; ignored (reported once)");
        return -1;
    }
    const auto actual = data_->parameters()[static_cast<size_t>(index)].type;
    // GetBool may look at a trigger, which shares the flag field with bools, but SetBool may not
    // set one.
    const bool readsTrigger = type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger &&
                              std::string_view(operation) == "GetBool";
    if (actual != type && !readsTrigger) {
        report(key, data_->where() + ": " + operation + "(\"" + std::string(name) +
                        "\"): the parameter has another type; ignored (reported once)");
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = parameterFor(name, AnimatorParameterType::Bool, "SetBool"); i >= 0) parameters_.at(i).flag = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = parameterFor(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && parameters_.at(i).flag;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = parameterFor(name, AnimatorParameterType::Float, "SetFloat"); i >= 0) parameters_.at(i).number = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = parameterFor(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? parameters_.at(i).number : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int i = parameterFor(name, AnimatorParameterType::Int, "SetInteger"); i >= 0) parameters_.at(i).integer = value;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = parameterFor(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? parameters_.at(i).integer : 0;
}

// The flag stays up across frames until a transition consumes it, ResetTrigger clears it or the
// animator restarts.
void Animator::SetTrigger(std::string_view name) {
    if (int i = parameterFor(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) parameters_.at(i).flag = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = parameterFor(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
        parameters_.at(i).flag = false;
}

// ---- States -----------------------------------------------------------------------------------

const AnimatorState& Animator::stateOf(int layer, int state) const {
    return data_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
}

// A speed of 2 with a parameter of -1 gives -2 and therefore 0: the state stands still. NaN and
// infinity freeze it too.
float Animator::stateSpeed(const AnimatorState& state) const {
    float multiplier = 1;
    if (state.speedParameterIndex >= 0) multiplier = parameters_.at(state.speedParameterIndex).number;
    const float s = state.speed * multiplier;
    return std::isfinite(s) && s > 0 ? s : 0.0f; // clips do not play backwards
}

AnimatorStateInfo Animator::infoOf(int layer, const Playing& playing) const {
    AnimatorStateInfo info;
    if (!data_ || !validLayer(layer) || playing.state < 0) return info;
    const AnimatorState& s = stateOf(layer, playing.state);
    info.name = s.name;
    info.length = s.length();
    // Not wrapped for loops: 5 s into a 2 s clip gives 2.5, that is two full passes and a half.
    info.normalizedTime = static_cast<float>(playing.time / s.length());
    info.speed = stateSpeed(s);
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    return validLayer(layer) ? infoOf(layer, layers_[static_cast<size_t>(layer)].current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    return validLayer(layer) ? infoOf(layer, layers_[static_cast<size_t>(layer)].next) : AnimatorStateInfo{};
}

// A valid next state is what marks a running cross-fade. Until it ends, the current state is still
// the outgoing one, so currentStateName and isInState do not yet answer with the incoming state. A
// transition without duration never shows here.
bool Animator::IsInTransition(int layer) const {
    return validLayer(layer) && layers_[static_cast<size_t>(layer)].next.state >= 0;
}

const std::string& Animator::currentStateName(int layer) const {
    if (!validLayer(layer)) return kNoName;
    const int s = layers_[static_cast<size_t>(layer)].current.state;
    return s < 0 ? kNoName : stateOf(layer, s).name;
}

bool Animator::isInState(std::string_view stateName, int layer) const {
    const std::string& name = currentStateName(layer);
    return !name.empty() && name == stateName;
}

float Animator::GetLayerWeight(int layer) const {
    return validLayer(layer) ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

// NaN and infinity count as 0. Layer 0 stores its weight, but blend treats that layer as full. The
// dirty flag makes the change visible even when no time passes.
void Animator::SetLayerWeight(int layer, float weight) {
    if (!validLayer(layer)) return;
    layers_[static_cast<size_t>(layer)].weight = std::clamp(std::isfinite(weight) ? weight : 0.0f, 0.0f, 1.0f);
    poseDirty_ = true;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!data_) return;
    int state = -1;
    // A negative layer searches from the bottom layer up and takes the first one that has the
    // state.
    if (layer < 0) {
        for (int l = 0; l < layerCount() && state < 0; ++l)
            if ((state = data_->stateIndex(l, stateName)) >= 0) layer = l;
    } else {
        state = data_->stateIndex(layer, stateName);
    }
    if (state < 0) {
        report("Play:" + std::to_string(layer) + ":" + std::string(stateName),
               data_->where() + ": Play(\"" + std::string(stateName) + "\"" +
                   (layer >= 0 ? ", layer " + std::to_string(layer) : std::string()) +
                   "): no such state; ignored (reported once)");
        return;
    }
    LayerPlayback& lp = layers_[static_cast<size_t>(layer)];
    // Play cuts a running cross-fade short: both of its states have been entered, so both get an
    // Exit before the new state's Enter.
    if (lp.next.state >= 0) notify(NoticeKind::Exit, layer, lp.next);
    if (lp.current.state >= 0) notify(NoticeKind::Exit, layer, lp.current);
    lp.next = Playing{};
    const float start = std::isfinite(normalizedTime) && normalizedTime > 0 ? normalizedTime : 0.0f;
    // The start is a fraction of the state's length: 0.5 in a 2 s state starts at 1 s.
    lp.current = Playing{state, static_cast<double>(start) * stateOf(layer, state).length()};
    notify(NoticeKind::Enter, layer, lp.current);
    poseDirty_ = true;
    // Handlers run before Play returns. When Play is called from a handler, its notices go out
    // ahead of those still waiting in the outer dispatch.
    dispatch();
}

// ---- Frame step -------------------------------------------------------------------------------

void Animator::advance(float deltaTime) {
    // The order matters: bones are bound before a pose is written, the snapshot records the
    // playback just shown, and handlers come last so that they cannot change the layers in the
    // middle of the step.
    ensureController();
    if (!data_ || !data_->usable()) return;
    if (!bound_) bind();
    const float step = deltaTime * (std::isfinite(speed) && speed > 0 ? speed : 0.0f);
    if (step > 0)
        for (int l = 0; l < layerCount(); ++l) stepLayer(l, step);
    // Without a step or a change the bones are left alone, so a frozen animator costs little and
    // does not overwrite what others do to them.
    if (step > 0 || poseDirty_) writePose();
    poseDirty_ = false;
    // Tests the frame time and not the scaled step: an animator at speed 0 still takes snapshots,
    // so its bones' velocity falls to that of the object alone.
    if (deltaTime > 0) keepSnapshot(deltaTime);
    dispatch();
}

// Moves one state on and queues the events it passed. The returned start time lets stepLayer see
// which exit times this frame crossed.
double Animator::advanceState(int layer, Playing& playing, float deltaTime) {
    const AnimatorState& s = stateOf(layer, playing.state);
    const double from = playing.time;
    const double to = from + static_cast<double>(deltaTime) * stateSpeed(s);
    playing.time = to;
    // A state that did not move stays fresh, so an event at its start still fires once it begins
    // to run. The Update notice goes out either way.
    if (to > from) {
        // (from, to]; the first step of a state also takes its start, so an event at 0 fires.
        const bool fresh = playing.fresh;
        playing.fresh = false;
        auto passed = [&](double at) { return (at > from || (fresh && at == from)) && at <= to; };
        static const std::vector<AnimationEvent> kNoEvents;
        const auto& events = s.clip ? s.clip->events() : kNoEvents;
        const double length = s.length();
        // A 1 s loop going from 0.9 to 2.3 with an event at 0.25 has first pass 0 and 2 further
        // passes. The candidates are 0.25, 1.25 and 2.25, and the last two lie inside the step, so
        // the event fires twice, in order.
        const double firstPass = s.loop ? std::floor(from / length) : 0;
        const double passes = s.loop ? std::min(std::floor(to / length) - firstPass, kMaxLoopPassesPerFrame) : 0;
        // Counted in integers: at huge times adding 1 to a double pass number would not move it.
        for (int k = 0; k <= static_cast<int>(passes); ++k)
            for (const auto& e : events)
                if (passed((firstPass + k) * length + e.time))
                    pending_.push_back({NoticeKind::Event, layer, playing.state, &e, {}});
    }
    notify(NoticeKind::Update, layer, playing);
    return from;
}

void Animator::stepLayer(int layer, float deltaTime) {
    LayerPlayback& lp = layers_[static_cast<size_t>(layer)];
    if (lp.current.state < 0) return;
    double previous = 0;
    if (lp.next.state >= 0) {
        // Both sides of the fade keep running, so the outgoing state can still fire events while
        // it fades.
        advanceState(layer, lp.current, deltaTime);
        previous = advanceState(layer, lp.next, deltaTime);
        lp.fadeElapsed += deltaTime;
        if (lp.fadeElapsed < lp.fadeDuration) return; // a cross-fade is not interrupted
        // The finished fade makes the incoming state current with the time it has already played.
        // The code then goes on to look for a transition out of it in the same frame, using that
        // state's own start time.
        notify(NoticeKind::Exit, layer, lp.current);
        lp.current = lp.next;
        lp.next = Playing{};
    } else {
        previous = advanceState(layer, lp.current, deltaTime);
    }

    const AnimatorLayer& data = data_->layers()[static_cast<size_t>(layer)];
    const AnimatorState& state = stateOf(layer, lp.current.state);
    const double length = state.length();
    auto holds = [&](const AnimatorTransition& t) {
        if (!parameters_.holds(t)) return false;
        if (!t.hasExitTime) return true;
        const double now = lp.current.time / length;
        // An exit time of 1 or more counts from entering the state: 2.5 waits for two and a half
        // loops and stays met from then on.
        if (!state.loop || t.exitTime >= 1) return now >= t.exitTime;
        // A looping state passes an exit time below 1 once per loop: only a frame that passes it counts.
        const double before = previous / length;
        // The mark is the first passing point after the frame's start. With exit time 0.75, a
        // frame from 1.6 to 1.8 gets mark 1.75 and passes it, while one starting exactly at 1.75
        // must wait for 2.75.
        const double mark = t.exitTime + std::max(0.0, std::floor(before - t.exitTime) + 1);
        return mark <= now;
    };
    // Transitions from any state come before the state's own, and within each list the first that
    // holds wins. A layer starts at most one per frame.
    for (int index : data.anyState) {
        const AnimatorTransition& t = data.transitions[static_cast<size_t>(index)];
        // Otherwise a condition that stays true would restart the state again and again.
        if (t.destination == lp.current.state && !t.canTransitionToSelf) continue;
        if (holds(t)) return startTransition(layer, t);
    }
    for (int index : state.transitions) {
        const AnimatorTransition& t = data.transitions[static_cast<size_t>(index)];
        if (holds(t)) return startTransition(layer, t);
    }
}

void Animator::startTransition(int layer, const AnimatorTransition& t) {
    // Triggers are used up as soon as the transition is chosen, so layers stepped later in this
    // frame no longer see them.
    parameters_.consumeTriggers(t);
    LayerPlayback& lp = layers_[static_cast<size_t>(layer)];
    // The offset is a fraction of the destination's length: 0.25 into a 2 s state starts at 0.5 s.
    const Playing incoming{t.destination, static_cast<double>(t.offset) * stateOf(layer, t.destination).length()};
    // A switch without duration skips the fade, which also keeps fadeDuration above 0 whenever
    // blend divides by it.
    if (t.duration <= 0) {
        notify(NoticeKind::Exit, layer, lp.current);
        lp.current = incoming;
    } else {
        lp.next = incoming;
        lp.fadeElapsed = 0;
        lp.fadeDuration = t.duration;
    }
    // In a fade the new state's Enter comes before the old state's Exit, which waits until the
    // fade ends; in an instant switch Exit comes first.
    notify(NoticeKind::Enter, layer, incoming);
}

// ---- Pose -------------------------------------------------------------------------------------

void Animator::Pose::reset(size_t bones) {
    // Only the flags are cleared. Old values remain in the arrays, so an entry counts only where
    // its flag is set.
    position.resize(bones);
    rotation.resize(bones);
    hasPosition.assign(bones, 0);
    hasRotation.assign(bones, 0);
}

void Animator::sample(int layer, const Playing& playing, Pose& out) const {
    out.reset(bones_.size());
    forEachCurveAt(stateOf(layer, playing.state), playing.time, [&](size_t bone, const BoneCurve& curve, float t) {
        if (!curve.position.empty()) {
            out.position[bone] = curve.positionAt(t);
            out.hasPosition[bone] = 1;
        }
        if (!curve.rotation.empty()) {
            out.rotation[bone] = curve.rotationAt(t);
            out.hasRotation[bone] = 1;
        }
    });
}

// Reads layer 0 only, so it fits just the single-layer case that writePose picks it for.
void Animator::writeKeysToBones(const Playing& playing) {
    forEachCurveAt(stateOf(0, playing.state), playing.time, [&](size_t bone, const BoneCurve& curve, float t) {
        Transform* to = bones_[bone];
        if (!to) return;
        const bool moves = !curve.position.empty(), turns = !curve.rotation.empty();
        if (moves && turns)
            to->setLocalPositionAndRotation(curve.positionAt(t), curve.rotationAt(t));
        else if (moves)
            to->setLocalPosition(curve.positionAt(t));
        else if (turns)
            to->setLocalRotation(curve.rotationAt(t));
    });
}

void Animator::writePose() {
    // One layer playing one state, the common case: its keys go straight to the bones, without
    // a pose in between (the pose buffers of a crowd of animators do not stay in the cache).
    if (layerCount() == 1 && layers_[0].current.state >= 0 && layers_[0].next.state < 0) {
        writeKeysToBones(layers_[0].current);
        return;
    }
    // Bones that no playing state keys are not written and keep the transform they have.
    blend(layers_, pose_);
    for (size_t b = 0; b < bones_.size(); ++b) {
        Transform* bone = bones_[b];
        if (!bone) continue;
        if (pose_.hasPosition[b] && pose_.hasRotation[b])
            bone->setLocalPositionAndRotation(pose_.position[b], pose_.rotation[b]);
        else if (pose_.hasPosition[b])
            bone->setLocalPosition(pose_.position[b]);
        else if (pose_.hasRotation[b])
            bone->setLocalRotation(pose_.rotation[b]);
    }
}

// Builds the pose from the bottom layer up, each layer mixed over the result so far. The layers
// are a parameter so that boneVelocity can rebuild a past pose from a snapshot. layerPose_ and
// fadePose_ are scratch space, so out must be neither of them.
void Animator::blend(const std::vector<LayerPlayback>& layers, Pose& out) {
    const size_t bones = bones_.size();
    out.reset(bones);
    for (int l = 0; l < static_cast<int>(layers.size()); ++l) {
        const LayerPlayback& lp = layers[static_cast<size_t>(l)];
        const float weight = l == 0 ? 1.0f : lp.weight;
        if (lp.current.state < 0 || weight <= 0) continue;
        if (l == 0 && lp.next.state < 0) {
            sample(l, lp.current, out); // nothing below it and no fade: its pose is taken as is
            continue;
        }
        sample(l, lp.current, layerPose_);
        if (lp.next.state >= 0) {
            sample(l, lp.next, fadePose_);
            // 0.1 s into a 0.4 s fade gives 0.25, a quarter of the way to the incoming state.
            const float f = std::clamp(lp.fadeElapsed / lp.fadeDuration, 0.0f, 1.0f);
            for (size_t b = 0; b < bones; ++b) {
                // A bone that only one side animates fades from or to its rest pose.
                if (layerPose_.hasPosition[b] || fadePose_.hasPosition[b]) {
                    const Vec3 a = layerPose_.hasPosition[b] ? layerPose_.position[b] : restPosition_[b];
                    const Vec3 z = fadePose_.hasPosition[b] ? fadePose_.position[b] : restPosition_[b];
                    layerPose_.position[b] = glm::mix(a, z, f);
                    layerPose_.hasPosition[b] = 1;
                }
                if (layerPose_.hasRotation[b] || fadePose_.hasRotation[b]) {
                    const Quat a = layerPose_.hasRotation[b] ? layerPose_.rotation[b] : restRotation_[b];
                    const Quat z = fadePose_.hasRotation[b] ? fadePose_.rotation[b] : restRotation_[b];
                    layerPose_.rotation[b] = glm::slerp(a, z, f);
                    layerPose_.hasRotation[b] = 1;
                }
            }
        }
        for (size_t b = 0; b < bones; ++b) {
            if (layerPose_.hasPosition[b]) {
                // Where no lower layer keyed the bone, the layer mixes with the rest pose: weight
                // 0.25 with 0 below and 4 in the layer gives 1.
                const Vec3 below = out.hasPosition[b] ? out.position[b] : restPosition_[b];
                out.position[b] =
                    weight >= 1 ? layerPose_.position[b] : glm::mix(below, layerPose_.position[b], weight);
                out.hasPosition[b] = 1;
            }
            if (layerPose_.hasRotation[b]) {
                const Quat below = out.hasRotation[b] ? out.rotation[b] : restRotation_[b];
                out.rotation[b] =
                    weight >= 1 ? layerPose_.rotation[b] : glm::slerp(below, layerPose_.rotation[b], weight);
                out.hasRotation[b] = 1;
            }
        }
    }
}

// ---- Bone motion ------------------------------------------------------------------------------

void Animator::keepSnapshot(float frameTime) {
    // A few dozen bytes a frame: the limbs' motion is worked out from it only when asked.
    std::swap(before_, written_);
    // After the swap the older snapshot's storage is overwritten, so before_ holds the previous
    // frame and written_ this one.
    written_.layers = layers_;
    transform().worldPlacement(written_.position, written_.rotation);
    written_.frameTime = frameTime;
    // Stops at 2, since a velocity needs just two snapshots to compare.
    snapshots_ = std::min(snapshots_ + 1, 2);
}

bool Animator::placementAt(const Snapshot& shot, const Pose& pose, const Transform& bone, Vec3& position,
                           Quat& rotation) const {
    // Walking up the parents without meeting this object means the bone is not below it, and the
    // answer is false.
    std::vector<const Transform*> chain; // from the bone up to, not including, this object
    for (const Transform* t = &bone; t != &transform(); t = t->parent()) {
        if (!t) return false;
        chain.push_back(t);
    }
    // Snapshots hold no scale, so the object's present scale stands in for both moments.
    Mat4 world = glm::translate(Mat4(1.0f), shot.position) * glm::mat4_cast(shot.rotation) *
                 glm::scale(Mat4(1.0f), transform().lossyScale());
    rotation = shot.rotation;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform& t = **it;
        const auto index = std::find(bones_.begin(), bones_.end(), &t) - bones_.begin();
        const auto b = static_cast<size_t>(index);
        // A bone outside the controller's list gets the index bones_.size() and uses its present
        // local transform, which then adds no motion of its own.
        const bool animated = b < bones_.size();
        const Vec3 p = animated && pose.hasPosition[b] ? pose.position[b] : t.localPosition();
        const Quat q = animated && pose.hasRotation[b] ? pose.rotation[b] : t.localRotation();
        world = world * glm::translate(Mat4(1.0f), p) * glm::mat4_cast(q) * glm::scale(Mat4(1.0f), t.localScale());
        // The rotation is multiplied up separately because the matrix also carries scale, from
        // which a clean rotation could not simply be read.
        rotation = rotation * q;
    }
    position = Vec3(world[3]);
    return true;
}

// Compares the bone's world placement in the last two snapshots, so the object's own movement is
// included. Both results stay zero when there are too few snapshots, the bones are not bound or
// the bone lies elsewhere.
void Animator::boneVelocity(const Transform& bone, Vec3& linear, Vec3& angular) {
    linear = angular = Vec3(0, 0, 0);
    if (snapshots_ < 2 || !(written_.frameTime > 0) || !data_ || !bound_) return;
    Pose now, before;
    blend(written_.layers, now);
    blend(before_.layers, before);
    Vec3 from, to;
    Quat fromTurn, toTurn;
    if (!placementAt(before_, before, bone, from, fromTurn) || !placementAt(written_, now, bone, to, toTurn)) return;
    const float dt = written_.frameTime;
    linear = (to - from) / dt;
    // The turn from the old to the new orientation, in world axes.
    Quat turn = glm::normalize(toTurn * glm::inverse(fromTurn));
    if (turn.w < 0) turn = -turn; // the short way round
    const Vec3 axis(turn.x, turn.y, turn.z);
    const float s = glm::length(axis);
    // The quaternion holds half the angle: a turn of 0.1 rad in 0.02 s gives atan2 = 0.05, doubled
    // and divided by the time to 5 rad/s. For tiny turns the vector part is already nearly half
    // the angle times the axis, which avoids dividing by a length near zero.
    angular = s > 1e-6f ? axis / s * (2 * std::atan2(s, turn.w) / dt) : axis * (2 / dt);
}

// ---- Events and behaviours --------------------------------------------------------------------

void Animator::notify(NoticeKind kind, int layer, const Playing& playing) {
    // The shared controller tells whether the state has behaviours: no look at this animator's copies.
    if (stateOf(layer, playing.state).behaviours.empty()) return;
    // The state's info is taken now, so the handler sees the time at which it happened even if
    // playback has moved on by delivery.
    pending_.push_back({kind, layer, playing.state, nullptr, infoOf(layer, playing)});
}

void Animator::dispatch() {
    if (pending_.empty()) return;
    const auto keep = data_; // events point into its clips
    const int generation = generation_;
    // The notices move to a local list because handlers can queue more through Play, which would
    // disturb a loop over pending_.
    std::vector<Notice> due;
    due.swap(pending_);
    for (const Notice& n : due) {
        // Checked before each notice: once a handler has changed the controller or disabled the
        // animator, the rest are dropped.
        if (generation_ != generation || !isActiveAndEnabled()) return;
        if (n.kind == NoticeKind::Event) {
            if (!MessageRegistry::send(gameObject(), n.event->function, n.event->argument))
                report("event:" + n.event->function, keep->where() + ": event \"" + n.event->function +
                                                         "\" of state \"" + stateOf(n.layer, n.state).name +
                                                         "\": no component of \"" + gameObject().path() +
                                                         "\" handles it; ignored (reported once)");
            continue;
        }
        auto& list = behaviours_[static_cast<size_t>(n.layer)][static_cast<size_t>(n.state)];
        for (size_t i = 0; i < list.size() && generation_ == generation; ++i) {
            StateBehaviour& b = *list[i];
            switch (n.kind) {
            case NoticeKind::Enter: b.onStateEnter(*this, n.info, n.layer); break;
            case NoticeKind::Update: b.onStateUpdate(*this, n.info, n.layer); break;
            case NoticeKind::Exit: b.onStateExit(*this, n.info, n.layer); break;
            case NoticeKind::Event: break;
            }
        }
    }
    // The buffer goes back, so that the next frame's notices need no allocation.
    due.clear();
    // Notices queued meanwhile, such as the Enter from a handler that disables and enables the
    // object again, must not be lost, so the swap waits for an empty queue.
    if (pending_.empty()) pending_.swap(due);
}

} // namespace zf
