/*
 * Slows the pad's look while a sphere cast along the object's forward axis first meets a collider
 * on a target layer. At start it installs assisted as the look filter of a PlayerInput, taking one
 * among its parents before any other in the world. The cast runs only after the pad, component and
 * setting checks pass.
 */
#include "platform/input/AimAssist.h"

#include <algorithm>

#include "platform/core/FieldLimits.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/PlayerInput.h"
#include "platform/input/PlayerSettings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace zf {

ZF_REGISTER_COMPONENT(AimAssist);

void AimAssist::declareFields(FieldVisitor& f) {
    f.field("targetLayers", targetLayers);
    f.field("range", range, FieldLimits::atLeast(0.001));
    f.field("radius", radius, FieldLimits::atLeast(0));
    f.field("slowdown", slowdown, FieldLimits::between(0, 1));
}

void AimAssist::start() {
    input_ = gameObject().getComponentInParent<PlayerInput>();
    if (!input_) input_ = world().findObjectOfType<PlayerInput>();
    if (input_) input_->setLookFilter([this](Vec2 look, bool padLook) { return assisted(look, padLook); });
}

void AimAssist::onDestroy() {
    // The filter holds a raw this pointer, so it must not outlive the component.
    if (input_) input_->setLookFilter(nullptr);
}

bool AimAssist::onTarget() {
    // Walls stop the search: a target behind one is not in view.
    RaycastHit hit;
    const Vec3 origin = transform().position();
    if (!world().system<PhysicsWorld>().SphereCast(origin, std::max(radius, 0.0f), transform().forward(), hit,
                                                   std::max(range, 0.001f)))
        return false;
    // Masking keeps the shift count within 0 to 31. With the default mask 1 << 9, layer 9 leaves
    // 1, while layer 8 leaves 2, whose lowest bit is 0.
    return hit.collider && ((targetLayers >> (hit.collider->gameObject().layer & 31)) & 1);
}

Vec2 AimAssist::assisted(Vec2 look, bool padLook) {
    if (!padLook || !isActiveAndEnabled() || !world().system<PlayerSettings>().on(PlayerSettings::Value::AimAssist))
        return look;
    return onTarget() ? look * std::clamp(slowdown, 0.0f, 1.0f) : look;
}

} // namespace zf
