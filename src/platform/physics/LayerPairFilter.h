#pragma once
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace zf {

class PhysicsWorld;

/// Which pairs the simulation looks at: layers that collide, at least one dynamic body, never
/// trigger volumes (they are tested on their own after each step), never two colliders of one body.
class LayerPairFilter final : public btOverlapFilterCallback {
public:
    explicit LayerPairFilter(const PhysicsWorld& physics) : physics_(physics) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    const PhysicsWorld& physics_;
};

} // namespace zf
