#pragma once
#include "platform/core/Math.h"

namespace zf {

class Collider;
class Rigidbody;

/// The nearest thing a ray or a swept sphere met.
struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;             ///< along the cast, from its origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; ///< the collider's body, nullptr for fixed geometry
};

} // namespace zf
