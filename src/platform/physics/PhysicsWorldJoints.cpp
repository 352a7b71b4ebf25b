// Joints: their Bullet constraints are made, kept out of Bullet while they act on nothing, and
// dropped when a side goes.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace zf {

void PhysicsWorld::syncJoint(Joint& j) {
    j.syncedConnected_ = j.connectedBody;
    j.syncedEpoch_ = stateEpoch_;
    // The object's body changes only when bodies are made or destroyed.
    if (j.ownGeneration_ != Rigidbody::generation_) {
        j.ownBody_ = j.gameObject().getComponent<Rigidbody>();
        j.ownGeneration_ = Rigidbody::generation_;
    }
    Rigidbody* own = j.ownBody_;
    Rigidbody* other = j.connectedBody;
    auto built = [this](const Rigidbody* b) { return b->physics_ == this && (b->inWorld_ || b->parked_); };
    const bool ownReady = own && built(own);
    // A joint whose connected body was removed stays off rather than pinning the bone to the world.
    const bool otherReady = other ? built(other) && other != own : !j.hadConnectedBody_;
    const bool wanted = ownReady && otherReady;
    if (j.constraint_ && (!wanted || j.builtOwn_ != own || j.builtOther_ != other)) dropConstraint(j);
    if (!wanted) return;
    if (!j.constraint_) {
        // The frames come from the bodies' poses in Bullet.
        if (own->parked_) writeParkedPose(*own);
        if (other && other->parked_) writeParkedPose(*other);
        buildJoint(j, *own, other);
    }
    if (!j.constraint_) {
        j.syncedEpoch_ = 0; // try again next time
        return;
    }

    // Between two kinematic bodies (or a kinematic one and the world) a constraint does nothing:
    // it stays out of Bullet until a side goes dynamic, keeping the frames it was made with.
    const bool acts = !own->builtKinematic_ || (other && !other->builtKinematic_);
    if (acts == j.inBullet_) return;
    if (acts) {
        unpark(*own);
        if (other) unpark(*other);
        dynamics_->addConstraint(j.constraint_.get(), true); // linked bones pass through each other
        j.inBullet_ = true;
        ++own->bulletJoints_;
        if (other) ++other->bulletJoints_;
        own->body_->activate(true);
    } else {
        takeOutOfBullet(j);
        parkIfIdle(*own);
        if (other) parkIfIdle(*other);
    }
}

void PhysicsWorld::buildJoint(Joint& j, Rigidbody& ownBody, Rigidbody* other) {
    Rigidbody* own = &ownBody;
    const btTransform ownPose = own->body_->getWorldTransform();
    const Transform& t = j.transform();
    const btVector3 pivotWorld = toBt(t.transformPoint(j.anchor));
    Vec3 axis = t.rotation() * j.axis;
    if (glm::length(axis) < 1e-6f) axis = t.rotation() * kRight;
    const btVector3 axisWorld = toBt(glm::normalize(axis));
    btVector3 y, z;
    btPlaneSpace1(axisWorld, y, z);
    btMatrix3x3 basisWorld(axisWorld.x(), y.x(), z.x(), axisWorld.y(), y.y(), z.y(), axisWorld.z(), y.z(), z.z());
    const btTransform frameWorld(basisWorld, pivotWorld);
    const btTransform frameInOwn = ownPose.inverse() * frameWorld;
    const btTransform frameInOther = other ? other->body_->getWorldTransform().inverse() * frameWorld : frameWorld;
    j.constraint_ = j.buildConstraint(*own->body_, other ? other->body_.get() : nullptr, frameInOwn, frameInOther);
    if (!j.constraint_) return;
    j.builtOwn_ = own;
    j.builtOther_ = other;
    j.hadConnectedBody_ = other != nullptr;
    own->builtJoints_.push_back(&j);
    if (other) other->builtJoints_.push_back(&j);
}

void PhysicsWorld::takeOutOfBullet(Joint& j) {
    if (!j.inBullet_) return;
    if (dynamics_) dynamics_->removeConstraint(j.constraint_.get());
    j.inBullet_ = false;
    if (j.builtOwn_) --j.builtOwn_->bulletJoints_;
    if (j.builtOther_) --j.builtOther_->bulletJoints_;
}

void PhysicsWorld::dropConstraint(Joint& j) {
    if (!j.constraint_) return;
    takeOutOfBullet(j);
    for (Rigidbody* b : {j.builtOwn_, j.builtOther_})
        if (b) b->builtJoints_.erase(std::remove(b->builtJoints_.begin(), b->builtJoints_.end(), &j), b->builtJoints_.end());
    j.constraint_.reset();
    j.builtOwn_ = j.builtOther_ = nullptr;
}

} // namespace zf
