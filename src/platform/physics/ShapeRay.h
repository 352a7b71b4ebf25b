#pragma once
// Exact ray tests for the simple shapes most colliders are: what a ray meets on a capsule, a
// sphere or a box is worked out in closed form instead of by Bullet's iterative convex cast.
#include <LinearMath/btVector3.h>

class btCollisionObject;

namespace zf {

enum class ShapeRayAnswer {
    NotSimple, // another shape, or a scaled one: ask Bullet
    Miss,      // the ray does not enter the shape (a ray starting inside it enters nothing)
    Hit,
};

/// Where the segment from `from` to `to` first enters the shape of `o` (a capsule, sphere or box,
/// alone or as the one child of a compound): the fraction of the segment and the outward normal
/// there, in world space; `child` is the compound child index, or -1 for a shape of its own.
ShapeRayAnswer simpleShapeRay(const btCollisionObject& o, const btVector3& from, const btVector3& to,
                              btScalar& fraction, btVector3& normal, int& child);

} // namespace zf
