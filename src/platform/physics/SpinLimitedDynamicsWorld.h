#pragma once
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace zf {

/// Bullet's world with every dynamic body's spin held to its Rigidbody's limit right before the
/// step moves the bodies: neither a torque nor the contacts' friction turns a body faster (a
/// thrown grenade would otherwise spin thousands of times a second and roll off the level).
///
/// The step refreshes the broadphase boxes of dynamic bodies only: fixed and kinematic objects
/// move only when the physics world places them, and it refreshes their boxes then. A crowd of
/// kinematic zombies standing at a barricade costs the broadphase nothing.
class SpinLimitedDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override;

protected:
    void integrateTransforms(btScalar timeStep) override;
};

} // namespace zf
