#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace zf {

class Collider;
class Rigidbody;

/// One point where two colliders touch.
struct ContactPoint {
    Vec3 point{0, 0, 0};
    /// Points away from the other collider, toward the one that receives the callback.
    Vec3 normal{0, 1, 0};
};

/// What a component learns when its object's body starts touching another collider.
struct Collision {
    Collider* collider = nullptr;   ///< the other collider
    Rigidbody* rigidbody = nullptr; ///< the other collider's body, nullptr for fixed geometry
    std::vector<ContactPoint> contacts;
    /// Velocity of the receiving body relative to the other one, just before they met.
    Vec3 relativeVelocity{0, 0, 0};
};

} // namespace zf
