#include "zombies/HitFlinch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/System.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "zombies/RagdollZombie.h"

namespace zf {

ZF_REGISTER_COMPONENT(HitFlinch);

/// The bodies flinching this frame: bent for the picture only.
class HitFlinch::BentPoses : public System {
public:
    explicit BentPoses(World&) {}
    void beginFrame() override {
        for (HitFlinch* f : bent) f->listed_ = false;
        bent.clear();
    }
    void beforePicture() override {
        for (HitFlinch* f : bent) f->bendForPicture();
    }
    void afterPicture() override {
        for (HitFlinch* f : bent) f->putBack();
    }
    std::vector<HitFlinch*> bent;
};

namespace {
// Share of the bend the other bone takes: the head follows a body hit, the spine a head shot.
constexpr float kHeadFollowsBody = 0.5f, kSpineFollowsHead = 0.3f;
} // namespace

void HitFlinch::declareFields(FieldVisitor& f) {
    f.field("duration", duration, FieldLimits::between(0.05, 2));
    f.field("bodyAngle", bodyAngle, FieldLimits::between(0, 45));
    f.field("headAngle", headAngle, FieldLimits::between(0, 60));
}

void HitFlinch::awake() {
    GameObject& self = gameObject();
    animator_ = self.getComponent<Animator>();
    poses_ = &world().system<BentPoses>();
    if (GameObject* spine = RagdollZombie::FindDeep(self, "Spine")) spine_.bone = &spine->transform();
    if (GameObject* head = RagdollZombie::FindDeep(self, "Head")) head_.bone = &head->transform();
}

void HitFlinch::Flinch(const Vec3& direction, Part part) {
    const Vec3 across = glm::cross(kUp, Vec3(direction.x, 0, direction.z));
    const float length = glm::length(across);
    if (!(length > 1e-4f)) return;
    axis_ = across / length; // turning up about it tips the top along the blow
    part_ = part;
    elapsed_ = 0;
    weight_ = 1;
}

void HitFlinch::lateUpdate() {
    if (!animator_ || !animator_->isActiveAndEnabled()) {
        weight_ = 0; // a ragdoll's bones are the physics' now: nothing is laid over them
        return;
    }
    if (weight_ <= 0) return;
    elapsed_ += world().clock().deltaTime();
    const float left = std::clamp(1 - elapsed_ / duration, 0.0f, 1.0f);
    weight_ = left * left; // a jolt at once, easing out
    if (weight_ <= 0) return;
    if (!listed_ && poses_) {
        poses_->bent.push_back(this);
        listed_ = true;
    }
}

void HitFlinch::bendForPicture() {
    if (weight_ <= 0 || !animator_ || !animator_->isActiveAndEnabled()) return;
    const bool headShot = part_ == Part::Head;
    bend(spine_, weight_ * (headShot ? bodyAngle * kSpineFollowsHead : bodyAngle));
    bend(head_, weight_ * (headShot ? headAngle : bodyAngle * kHeadFollowsBody));
}

void HitFlinch::onDisable() { putBack(); }

void HitFlinch::onDestroy() {
    putBack();
    if (listed_ && poses_) std::erase(poses_->bent, this);
    listed_ = false;
}

void HitFlinch::putBack() {
    putBack(spine_);
    putBack(head_);
}

void HitFlinch::bend(Bent& b, float degrees) {
    if (!b.bone) return;
    // The bone holds the animation's pose here: the bend only ever lasts through one picture.
    b.animated = b.bone->localRotation();
    const Quat parent = b.bone->parent() ? b.bone->parent()->rotation() : Quat(1, 0, 0, 0);
    const Vec3 localAxis = glm::inverse(parent * b.animated) * axis_;
    b.bone->setLocalRotation(b.animated * glm::angleAxis(glm::radians(degrees), localAxis));
    b.written = b.bone->localRotation(); // as stored, so that putBack knows its own bend
    b.bent = true;
}

void HitFlinch::putBack(Bent& b) {
    if (!b.bent) return;
    // Exactly as it was: the physics must find the animation's pose, not one a rounding away.
    if (b.bone && b.bone->localRotation() == b.written) b.bone->restoreLocalRotation(b.animated);
    b.bent = false;
}

} // namespace zf
