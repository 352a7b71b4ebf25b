#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

class Animator;
class Collider;
class NavAgent;
class Rigidbody;

/// Switches a zombie body between the living set-up (one capsule around the body, one on the
/// head, moved by its agent and animations) and the ragdoll (limb bones under physics).
class RagdollZombie : public Component {
    ZF_COMPONENT(RagdollZombie)
public:
    /// Every rigid body on the object and its descendants, its own included.
    std::vector<Rigidbody*> bonesRB;
    /// Every box collider on the object and its descendants (the bones).
    std::vector<Collider*> bonesColliders;
    /// The capsule collider of the object itself (the living body).
    Collider* capsuleCollider = nullptr;
    /// The capsule collider of the first descendant named "Head".
    Collider* headCollider = nullptr;
    /// The rigid body on the object itself.
    Rigidbody* rootRB = nullptr;
    /// The animator on the object itself.
    Animator* _anim = nullptr;
    /// The navigation agent on the object itself.
    NavAgent* _agent = nullptr;
    /// The body is a ragdoll (animator and agent off, bones free).
    bool isRagdolled = false;

    void InitializeBones();
    void SetKinematicBones(bool active);
    void SetColliderBones(bool active);
    /// The bones go limp, each with the velocity the animation gave it over the last frame.
    void RagdollEnable();
    void RagdollDisable();
    /// The explosion death push; like the hit push it only switches off the body capsule.
    void RagdollForce(float explosionForce, const Vec3& explosionPosition, float explosionRadius,
                      float upwardsModifier);
    void RagdollForce(const Vec3& explosionForce);

    /// Depth-first search of the object and its descendants, the object first.
    static GameObject* FindDeep(GameObject& root, const std::string& name);
};

} // namespace zf
