#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace zf {

class PhysicsWorld;
class Rigidbody;

/// Ties the body on its own object to connectedBody (or to a fixed point in the world when
/// connectedBody is none from the start). The constraint exists while both bodies are in the
/// physics world and is taken away with either; a joint whose connected body was removed stays
/// off until it is given a body again.
class Joint : public Component {
    // What each physics step reads of every joint, next to connectedBody: a step goes through
    // thousands of them, nearly all unchanged.
    uint64_t syncedEpoch_ = 0;      // the bodies' state it was last brought in line with
    Rigidbody* syncedConnected_ = nullptr;

public:
    ~Joint() override;

    Rigidbody* connectedBody = nullptr;
    /// The pivot, in the object's local space.
    Vec3 anchor{0, 0, 0};
    /// The main axis of the joint, in the object's local space.
    Vec3 axis{1, 0, 0};

    bool isConnected() const { return constraint_ != nullptr; }

    void declareFields(FieldVisitor& fields) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    Joint();
    Joint(const Joint& other);
    btTypedConstraint* constraint() const { return constraint_.get(); }
    /// The Bullet constraint for the two frames; each frame has its origin at the pivot and its
    /// x axis along the joint's axis, in its body's space. other is nullptr for the fixed world.
    virtual std::unique_ptr<btTypedConstraint> buildConstraint(btRigidBody& own, btRigidBody* other,
                                                               const btTransform& frameInOwn,
                                                               const btTransform& frameInOther) const = 0;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    size_t physicsSlot_ = 0; // its place in the physics world's list
    std::unique_ptr<btTypedConstraint> constraint_;
    Rigidbody* builtOwn_ = nullptr;
    Rigidbody* builtOther_ = nullptr;
    bool hadConnectedBody_ = false;
    bool inBullet_ = false;         // the constraint is in the Bullet world (one side is dynamic)
    Rigidbody* ownBody_ = nullptr;  // the object's body as last looked up
    uint64_t ownGeneration_ = ~uint64_t(0); // Rigidbody::generation_ at that lookup
};

} // namespace zf
