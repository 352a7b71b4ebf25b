/*
 * Caps the spin of dynamic bodies before Bullet turns velocities into poses, and skips broadphase
 * boxes that cannot have changed.
 */
#include "platform/physics/SpinLimitedDynamicsWorld.h"

#include <cmath>

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "platform/physics/BulletObjects.h"
#include "platform/physics/Rigidbody.h"

namespace zf {

void SpinLimitedDynamicsWorld::integrateTransforms(btScalar timeStep) {
    // The solver has set this step's velocities; the poses follow from them next.
    for (int i = 0, n = m_nonStaticRigidBodies.size(); i < n; ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        // This check must come first: the user pointer is read as a Rigidbody below.
        if (!body.isActive() || body.isStaticOrKinematicObject() || body.getUserIndex() != kBodyObject) continue;
        const btVector3 spin = body.getAngularVelocity();
        const btScalar limit = static_cast<const Rigidbody*>(body.getUserPointer())->spinLimit();
        const btScalar squared = spin.length2();
        // Scaling keeps the axis: a spin of 14 under a limit of 7 is multiplied by 0.5. A zero
        // spin cannot exceed the limit, so nothing divides by zero.
        if (squared > limit * limit) body.setAngularVelocity(spin * (limit / std::sqrt(squared)));
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

void SpinLimitedDynamicsWorld::updateAabbs() {
    for (int i = 0, n = m_collisionObjects.size(); i < n; ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        if (o->isStaticOrKinematicObject()) {
            // The stored revision matches once the box is up to date.
            if (o->getUpdateRevisionInternal() == o->getUserIndex3()) continue;
            o->setUserIndex3(o->getUpdateRevisionInternal());
        }
        updateSingleAabb(o);
    }
}

} // namespace zf
