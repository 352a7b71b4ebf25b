/*
 * Turns a landing finger or a mouse click into one ray from the main camera and acts on the first
 * collider it meets, chosen by the object's tag. In each frame update passes at most one point to
 * TapAt. TapAt writes damage and push to a standing zombie's health, pushes the ragdoll of a
 * fallen one, or raises a barrel's flag, and leaves the rest to those components.
 */
#include "ui/MenuTouchScript.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/PointerInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "ui/MenuDamageManager.h"
#include "weapons/ExplosiveBarrelScript.h"
#include "zombies/RagdollZombie.h"

namespace zf {

ZF_REGISTER_COMPONENT(MenuTouchScript);

namespace {
constexpr float kTapPush = 2500; // the fall's push along the ray [N]
constexpr int32_t kTapDamage = 100;
} // namespace

void MenuTouchScript::declareFields(FieldVisitor& f) {
    f.field("enemyImpactTemplate", enemyImpactTemplate);
    f.field("platform", platform);
    f.field("damageManager", damageManager);
}

void MenuTouchScript::start() {
    // Input handling reads the enum; the string is only its name, so changing it does not alter
    // behaviour.
    platform_ = runtimePlatform();
    platform = runtimePlatformName(platform_);
}

void MenuTouchScript::update() {
    const PointerInput* pointer = world().findSystem<PointerInput>();
    if (!pointer) return;
    // Only the first finger counts, in the frame it lands: a second one beside it does nothing.
    const auto& touches = pointer->touches();
    // The else keeps a touch and a mouse press in the same frame from counting as two taps.
    if (!touches.empty() && touches.front().began) TapAt(touches.front().position, pointer->screenSize());
    else if (!isPhone(platform_) && pointer->mouseButtonDown()) TapAt(pointer->mousePosition(), pointer->screenSize());
}

bool MenuTouchScript::TapAt(Vec2 screenPoint, Vec2 screenSize) {
    const Camera* camera = Camera::main(world());
    if (!camera) return false;
    Vec3 origin, direction;
    camera->screenPointToRay(screenPoint, screenSize, origin, direction);
    RaycastHit hit;
    if (!world().system<PhysicsWorld>().Raycast(origin, direction, hit)) return false;

    GameObject& object = hit.collider->gameObject();
    if (object.tag == "Enemy") {
        if (enemyImpactTemplate) world().instantiate(*enemyImpactTemplate, hit.point, lookRotation(hit.normal));
        // The zombie's own health, wherever the diorama keeps it.
        auto* health = object.getComponentInParent<MenuDamageManager>();
        if (!health) return true;
        damageManager = health;
        // A fallen zombie takes no more damage; the push goes straight to its ragdoll, on every
        // further tap.
        if (health->isDead) {
            if (health->ragdollZombie) health->ragdollZombie->RagdollForce(direction * kTapPush);
        } else {
            health->ApplyDamage(kTapDamage);
            health->damageForce = direction * kTapPush;
            // Clears the mark an earlier explosion may have left, so this hit counts as a push
            // along the ray.
            health->damageExplosion = false;
        }
    } else if (object.tag == "ExplosiveBarrel") {
        if (auto* barrel = object.getComponentInParent<ExplosiveBarrelScript>()) barrel->explode = true;
    }
    return true;
}

} // namespace zf
