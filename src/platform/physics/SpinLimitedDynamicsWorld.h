#pragma once
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace zf {

/// Bullet's world with every dynamic body's spin held to its Rigidbody's limit right before the
/// step moves the bodies: neither a torque nor the contacts' friction turns a body faster (a
/// thrown grenade would otherwise spin thousands of times a second and roll off the level).
///
/// The step refreshes the broadphase box of a fixed or kinematic object only when the object was
/// placed or reshaped since its last refresh (Bullet counts those in its update revision, kept
/// in the object's third user index): a crowd standing at a barricade costs the broadphase
/// nothing. The boxes are refreshed in Bullet's own order, so pairs are found as they were.
class SpinLimitedDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override;

protected:
    void integrateTransforms(btScalar timeStep) override;
};

} // namespace zf
