#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

class Animator;
class Transform;

/// A zombie's jolt when it is hit: the spine bends away from the blow (a head shot snaps the head
/// back as well) and eases back into the animation over `duration`. It is for the eye only: laid
/// over the animator's pose while a picture is read from the scene (World::beginPicture) and taken
/// off right after, so the physics, and with it every shot, blow, attack and the simulator's bot,
/// only ever sees the animation's pose. Off while the body is a ragdoll (the animator is off then).
class HitFlinch : public Component {
    ZF_COMPONENT(HitFlinch)
public:
    enum class Part { Body, Head };

    /// Seconds of game time the reaction takes to fade out. [Limit: 0.05..2]
    float duration = 0.35f;
    /// The spine's bend away from a body hit, at the hit. [Unit: degrees] [Limit: 0..45]
    float bodyAngle = 16;
    /// The head's snap back from a head shot, at the hit. [Unit: degrees] [Limit: 0..60]
    float headAngle = 32;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

    /// Starts the reaction again at full strength; `direction` is the way the blow travels (world;
    /// its vertical part is ignored). A hit straight from above or below bends nothing.
    void Flinch(const Vec3& direction, Part part);
    /// 1 at the hit, falling to 0 at its end.
    float weight() const { return weight_; }
    bool flinching() const { return weight_ > 0; }
    /// Lays the present bend over the animation's pose, and puts the animation's pose back (done
    /// around every picture).
    void bendForPicture();
    void putBack();

    class BentPoses;

private:
    /// A bone the reaction bends: the rotation the animation gave it and the one written over it.
    struct Bent {
        Transform* bone = nullptr;
        Quat animated{1, 0, 0, 0};
        Quat written{1, 0, 0, 0};
        bool bent = false;
    };
    void bend(Bent& b, float degrees);
    static void putBack(Bent& b);

    Animator* animator_ = nullptr;
    BentPoses* poses_ = nullptr;
    bool listed_ = false; ///< in poses_' list of flinching bodies
    Bent spine_, head_;
    Vec3 axis_{0, 0, 0}; ///< world axis of the bend (horizontal, across the blow)
    Part part_ = Part::Body;
    float elapsed_ = 0;
    float weight_ = 0;
};

} // namespace zf
