#pragma once
#include <vector>

#include <LinearMath/btVector3.h>

#include "platform/physics/PhysicsWorld.h"

struct btDbvtBroadphase;

namespace zf {

class RayCallback;

/// As Bullet's rayTest, but its walk through the broadphase trees goes nearer box first and skips
/// every box the ray enters beyond the nearest hit so far: a ray through a crowd tests the few
/// bodies in front, not all of them. Capsules, spheres and boxes are met exactly, in closed form;
/// other shapes through Bullet.
void castRay(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to, RayCallback& cb,
             std::vector<PhysicsWorld::RayStackEntry>& stack);

} // namespace zf
