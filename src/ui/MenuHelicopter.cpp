/*
 * Spins two rotors and eases an object toward a named target, then destroys the object once it is
 * near. The lookups in start replace whatever the fields held, and update copes with each of them
 * being absent.
 */
#include "ui/MenuHelicopter.h"

#include <algorithm>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(MenuHelicopter);

namespace {
constexpr float kMainRotorDegreesPerSecond = 750;
constexpr float kTailRotorDegreesPerSecond = 1000;
constexpr float kApproach = 0.2f; // share of the way left flown per second
constexpr float kArrival = 5;     // metres from the point at which it is gone
} // namespace

void MenuHelicopter::declareFields(FieldVisitor& f) {
    f.field("rotorMain", rotorMain);
    f.field("rotorTail", rotorTail);
    f.field("point", point);
}

void MenuHelicopter::start() {
    auto descendant = [this](const char* name) {
        Transform* found = transform().findDeep(name);
        return found ? &found->gameObject() : nullptr;
    };
    rotorMain = descendant("Rotor_Main");
    rotorTail = descendant("Rotor_Tail");
    point = world().find("HelicopterPoint");
    if (!rotorMain || !rotorTail)
        Log::error("MenuHelicopter on " + gameObject().path() +
                   " has no \"Rotor_Main\" or \"Rotor_Tail\"; that rotor stands");
    if (!point) Log::error("MenuHelicopter on " + gameObject().path() + " finds no \"HelicopterPoint\"; it hovers");
}

void MenuHelicopter::update() {
    const float dt = world().clock().deltaTime();
    if (rotorMain) rotorMain->transform().rotate({0, kMainRotorDegreesPerSecond * dt, 0});
    if (rotorTail) rotorTail->transform().rotate({kTailRotorDegreesPerSecond * dt, 0, 0});
    if (!point) return;
    Transform& t = transform();
    const Vec3 aim = point->transform().position();
    // Each step covers a share of what is left, so the gap shrinks without closing and needs the
    // arrival radius to end the flight. With 40 m left and dt at 0.02 s the step is 40 * 0.004 =
    // 0.16 m; the cap at 1 stops a frame longer than 5 s from overshooting.
    if (glm::distance(t.localPosition(), aim) > kArrival)
        t.setLocalPosition(glm::mix(t.localPosition(), aim, std::min(kApproach * dt, 1.0f)));
    else world().destroy(gameObject());
}

} // namespace zf
