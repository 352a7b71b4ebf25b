#pragma once
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace zf {

/// Bullet's world with every dynamic body's spin held to its Rigidbody's limit right before the
/// step moves the bodies: neither a torque nor the contacts' friction turns a body faster (a
/// thrown grenade would otherwise spin thousands of times a second and roll off the level).
class SpinLimitedDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void integrateTransforms(btScalar timeStep) override;
};

} // namespace zf
