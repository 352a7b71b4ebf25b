/*
 * Swaps a body between animated and limp by switching its rigid bodies, colliders, agent and
 * animator together. InitializeBones() has to run first, because the other methods work on the
 * lists and pointers it gathers and skip whatever is null. RagdollEnable() and RagdollDisable()
 * are then opposites that share those lists.
 */
#include "zombies/RagdollZombie.h"

#include "platform/animation/Animator.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace zf {

ZF_REGISTER_COMPONENT(RagdollZombie);

namespace {

// Walks the object and then its children in depth, so parents come before their descendants; the
// dynamic_cast also accepts types derived from T.
template <class T>
void collect(GameObject& o, std::vector<T*>& out) {
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : o.transform().children()) collect(child->gameObject(), out);
}

} // namespace

GameObject* RagdollZombie::FindDeep(GameObject& root, const std::string& name) {
    if (root.name == name) return &root;
    for (Transform* child : root.transform().children())
        if (GameObject* found = FindDeep(child->gameObject(), name)) return found;
    return nullptr;
}

void RagdollZombie::InitializeBones() {
    GameObject& self = gameObject();
    // Cleared first, so that a repeated call does not list a bone twice.
    bonesRB.clear();
    bonesColliders.clear();
    collect(self, bonesRB);
    std::vector<BoxCollider*> boxes;
    collect(self, boxes);
    bonesColliders.assign(boxes.begin(), boxes.end());
    capsuleCollider = self.getComponent<CapsuleCollider>();
    GameObject* head = FindDeep(self, "Head");
    headCollider = head ? head->getComponent<CapsuleCollider>() : nullptr;
    rootRB = self.getComponent<Rigidbody>();
    _anim = self.getComponent<Animator>();
    _agent = self.getComponent<NavAgent>();
}

void RagdollZombie::SetKinematicBones(bool active) {
    for (Rigidbody* rb : bonesRB)
        if (rb) rb->isKinematic = active;
}

void RagdollZombie::SetColliderBones(bool active) {
    for (Collider* c : bonesColliders)
        if (c) c->setEnabled(active);
}

void RagdollZombie::RagdollEnable() {
    // A second call would overwrite the velocities of limbs that are already falling.
    if (isRagdolled) return;
    isRagdolled = true;
    SetKinematicBones(false);
    // The limbs fall on with the motion the animation last gave them: a runner pitches forward.
    const bool animated = _anim && _anim->isActiveAndEnabled();
    // The velocities are read before the animator is switched off at the end of this method.
    for (Rigidbody* rb : bonesRB) {
        if (!rb || rb == rootRB) continue;
        Vec3 linear(0, 0, 0), angular(0, 0, 0);
        if (animated) _anim->boneVelocity(rb->transform(), linear, angular);
        rb->setVelocity(linear);
        rb->setAngularVelocity(angular);
    }
    SetColliderBones(true);
    if (capsuleCollider) capsuleCollider->setEnabled(false);
    if (headCollider) headCollider->setEnabled(false);
    // Has to follow SetKinematicBones(false), which freed the root as well because bonesRB
    // includes it.
    if (rootRB) rootRB->isKinematic = true; // the root stays put; the limbs fall
    if (_agent) _agent->setEnabled(false);
    if (_anim) _anim->setEnabled(false);
}

// Works without a check of isRagdolled, as a fresh body needs this set-up too while the flag is
// still false.
void RagdollZombie::RagdollDisable() {
    isRagdolled = false;
    SetKinematicBones(true);
    SetColliderBones(false);
    if (capsuleCollider) capsuleCollider->setEnabled(true);
    if (headCollider) headCollider->setEnabled(true);
    if (rootRB) rootRB->isKinematic = true;
    if (_agent) _agent->setEnabled(true);
    if (_anim) _anim->setEnabled(true);
}

void RagdollZombie::RagdollForce(float, const Vec3&, float, float) {
    if (capsuleCollider) capsuleCollider->setEnabled(false);
}

void RagdollZombie::RagdollForce(const Vec3&) {
    if (capsuleCollider) capsuleCollider->setEnabled(false);
}

} // namespace zf
