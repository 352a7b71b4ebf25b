#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorParameters.h"
#include "platform/animation/AnimatorStateInfo.h"
#include "platform/core/Component.h"

namespace zf {

class AnimationWorld;
class Transform;

/// Plays an animator controller on its object: parameters, the state of every layer, cross-fades,
/// the bone poses (local position and rotation of the child objects the clips name, by path under
/// this object), key-frame events and state behaviours.
///
/// The AnimationWorld system steps it once per frame after the components' frame steps, by the game
/// frame time times `speed`: at time scale 0 or speed 0 nothing moves, no transition starts and no
/// event fires. Each step, per layer: the playing states advance and their passed events are
/// collected; a running cross-fade goes on, else the first transition that holds starts (any-state
/// transitions first, then the current state's, in data order), using up the triggers it tested.
/// Then the pose is written, and last the events and behaviour calls are made, in the order they
/// happened: they may set parameters, Play, or disable this animator (the rest are then dropped).
///
/// Key-frame events call MessageRegistry operations on this object's components. An event fires once
/// each time the playhead passes its time: also when one frame jumps past it, and once per loop pass.
/// During a cross-fade the outgoing state keeps firing its events until the fade ends, so an event
/// near the end of a clip (a reload's "bullets are in") is not lost to the fade; Play cuts at once.
///
/// Enabling the animator again (its object re-activated) starts afresh from the default states with
/// the default parameter values, so a panel shown again opens from the start.
class Animator : public Component {
    ZF_COMPONENT(Animator)
public:
    Animator() = default;
    /// Copies the fields and the controller; the copy plays from the start on its own bones.
    Animator(const Animator& other);
    ~Animator() override;

    /// Name of the controller asset (assets/animations/<controller>.json); changing it loads the new
    /// one on the next frame.
    std::string controller;
    /// Playback speed [Limit: >= 0; less counts as 0].
    float speed = 1;

    void declareFields(FieldVisitor& fields) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    /// Plays a controller built in code (finalized here when needed); restarts from the defaults.
    void setController(std::shared_ptr<AnimatorController> data);
    void setController(std::shared_ptr<const AnimatorController> data);
    void setController(std::nullptr_t) { setController(std::shared_ptr<const AnimatorController>()); }
    /// The controller playing, nullptr when there is none (or it failed to load).
    const AnimatorController* runtimeController() const { return data_.get(); }

    // ---- Parameters (unknown names or wrong types: reported once per controller, ignored) ----
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition uses it or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // ---- States -------------------------------------------------------------------------------
    /// Jumps at once to a state: layer -1 means the first layer that has it; normalizedTime 0 is its
    /// start. Cancels a running cross-fade. An unknown state is reported once and ignored.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    /// The state a layer plays (the outgoing one during a cross-fade); empty info for a bad layer.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The incoming state of a cross-fade; empty info when there is none.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    /// Name of the current state of a layer ("" when none).
    const std::string& currentStateName(int layer = 0) const;
    bool isInState(std::string_view stateName, int layer = 0) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }
    float GetLayerWeight(int layer) const;
    /// [Limit: 0..1] share of the layer over the layers below (layer 0 always counts fully).
    void SetLayerWeight(int layer, float weight);

    /// Finds the bones again. Bones are looked up by path on the first frame after the controller
    /// is set or the animator enabled; call this after adding, removing or renaming children under
    /// an animator that stays enabled.
    void rebind();
    /// One frame step of deltaTime seconds of game time (called by AnimationWorld).
    void advance(float deltaTime);

    /// How a bone under this object moved over the last frame step, in world terms: linear [m/s]
    /// and angular [rad/s] velocity, from the pose that step wrote and the one before it, each
    /// carried by where this object stood then. Zero for a bone elsewhere, and until two frame
    /// steps have passed since the start. A ragdoll's limbs start with it: no pose history is kept
    /// per bone.
    void boneVelocity(const Transform& bone, Vec3& linear, Vec3& angular);

private:
    struct Playing {
        int state = -1;
        double time = 0; ///< seconds into the state, growing past the clip length
        bool fresh = true; ///< not stepped yet: events at the start time still fire
    };
    struct LayerPlayback {
        Playing current;
        Playing next; ///< the incoming state while a cross-fade runs
        float fadeElapsed = 0;
        float fadeDuration = 0;
        float weight = 1;
    };
    enum class NoticeKind { Event, Enter, Update, Exit };
    struct Notice {
        NoticeKind kind;
        int layer;
        int state;
        const AnimationEvent* event; ///< for events
        AnimatorStateInfo info;      ///< for behaviours
    };
    struct Pose {
        std::vector<Vec3> position;
        std::vector<Quat> rotation;
        std::vector<char> hasPosition, hasRotation;
        void reset(size_t bones);
    };

    void ensureController();
    void attach(std::shared_ptr<const AnimatorController> data);
    void restart();
    void bind();
    void stepLayer(int layer, float deltaTime);
    double advanceState(int layer, Playing& playing, float deltaTime);
    void startTransition(int layer, const AnimatorTransition& t);
    void writePose();
    /// The pose the layers give the bones (bones no state keys are left unset).
    void blend(const std::vector<LayerPlayback>& layers, Pose& out);
    /// Layer 0's state at `playing`, written to the bones as its clip has it.
    void writeKeysToBones(const Playing& playing);
    void sample(int layer, const Playing& playing, Pose& out) const;
    void notify(NoticeKind kind, int layer, const Playing& playing);
    void dispatch();

    const AnimatorState& stateOf(int layer, int state) const;
    float stateSpeed(const AnimatorState& state) const;
    AnimatorStateInfo infoOf(int layer, const Playing& playing) const;
    int parameterFor(std::string_view name, AnimatorParameterType type, const char* operation) const;
    bool validLayer(int layer) const { return layer >= 0 && layer < layerCount(); }
    void report(const std::string& key, const std::string& message) const;

    std::shared_ptr<const AnimatorController> data_;
    std::string loadedName_; ///< the `controller` value data_ stands for
    AnimatorParameters parameters_;
    std::vector<LayerPlayback> layers_;
    /// Per layer, per state: this animator's own copies of the behaviour prototypes.
    std::vector<std::vector<std::vector<std::unique_ptr<StateBehaviour>>>> behaviours_;
    std::vector<Transform*> bones_; ///< by controller bone index; nullptr when missing
    std::vector<Vec3> restPosition_;
    std::vector<Quat> restRotation_;
    std::vector<char> restTaken_;
    bool bound_ = false;
    bool poseDirty_ = true;
    bool everEnabled_ = false;
    int generation_ = 0; ///< grows when the controller is replaced (stops a stale dispatch)
    std::vector<Notice> pending_;
    Pose pose_, layerPose_, fadePose_;
    /// What a frame step left: the playback that posed the bones and where this object stood.
    struct Snapshot {
        std::vector<LayerPlayback> layers;
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        float frameTime = 0; ///< game seconds since the frame step before
    };
    void keepSnapshot(float frameTime);
    /// Where the bone stood in world terms at a snapshot posed as `pose`; false if it is not ours.
    bool placementAt(const Snapshot& shot, const Pose& pose, const Transform& bone, Vec3& position,
                     Quat& rotation) const;
    Snapshot written_, before_; ///< the last frame step's and the one before it
    int snapshots_ = 0;         ///< frame steps kept since the start, up to 2
    AnimationWorld* registeredWith_ = nullptr;
};

} // namespace zf
