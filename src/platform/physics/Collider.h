#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/StaticGeometry.h"
#include "platform/physics/Bounds.h"

class btCollisionObject;
class btCollisionShape;

namespace zf {

class PhysicsWorld;
class Rigidbody;

/// The shape of an object for physics: solid (bodies rest on it, casts hit it) or a trigger
/// volume (reports what enters, stays and leaves, never blocks). A collider follows its object's
/// world placement and lossy scale. Non-trigger colliders on an object with a Rigidbody, or on a
/// child object without a body of its own, belong to that body; the others are fixed geometry
/// that may still be moved by moving their object.
///
/// Values that make no shape (a zero or negative size or radius, an empty mesh) are reported in
/// the error log with the object's path, and the collider stays out of the physics world until
/// its values are fixed.
class Collider : public Component, public StaticGeometryProvider {
public:
    ~Collider() override;

    bool isTrigger = false;
    /// Offset of the shape from the object's origin, in the object's local space.
    Vec3 center{0, 0, 0};

    // The surface it offers in contacts. A contact multiplies the two surfaces' values (rolling
    // friction: each side's with the other's friction). A body takes its surface from the collider
    // on its own object, or its first one, for all the colliders that make it up.
    static constexpr float kDefaultFriction = 0.5f;
    float friction = kDefaultFriction; ///< sliding friction coefficient, 0 = ice [Limit: >= 0; a contact's product caps at 10]
    float rollingFriction = 0; ///< lever arm in metres of the torque that brakes rolling, per newton of contact force [Limit: >= 0]
    float restitution = 0;     ///< share of the speed into a surface it bounces back with, 0 = dead stop [Limit: 0 to 1]

    /// The body this collider moves with: on its own object or its nearest ancestor (nullptr if none).
    Rigidbody* attachedRigidbody() const;
    /// The world box around the shape (an empty box at the object's origin while it has no shape).
    Bounds bounds() const;
    /// The world box around the shape as its values make it, also while the collider is out of
    /// the physics world (an inactive area's floor); nothing when the values make no shape or
    /// the shape has no surface of its own (character capsules).
    std::optional<Bounds> shapeBounds() const;
    const std::string& tag() const;
    int layer() const;
    /// In the physics world right now (active, enabled and a valid shape).
    bool isInPhysicsWorld() const;
    /// Where the shape sits in the world: the object's placement moved by center (scaled).
    /// Character capsules stay upright whatever their object's rotation.
    void worldFrame(Vec3& position, Quat& rotation) const;

    void declareFields(FieldVisitor& fields) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    /// Fixed geometry for the navigation mesh: only for static objects and solid colliders.
    void appendStaticGeometry(TriangleSoup& out) const override;

protected:
    Collider();
    Collider(const Collider& other);

    /// The values a shape is made from; a change makes the physics world rebuild it.
    using ShapeKey = std::array<float, 10>;
    virtual ShapeKey shapeKey() const = 0;
    /// The shape for the given world scale (center excluded), or nullptr with the reason.
    virtual std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, std::string& problem) const = 0;
    /// Triangles in the object's local space, placed by toWorld (which includes the scale).
    virtual void appendLocalGeometry(TriangleSoup& out, const Mat4& toWorld) const = 0;
    /// Mesh shapes and character capsules stay objects of their own instead of joining a body.
    virtual bool canJoinBody() const { return true; }
    /// Moved by code rather than fixed (character capsules).
    virtual bool isMovedByCode() const { return false; }

private:
    friend class PhysicsWorld;
    friend class CharacterController;

    PhysicsWorld* physics_ = nullptr;          // registered with (while enabled and active)
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_; // own Bullet object when not in a body
    bool objectInWorld_ = false;
    Rigidbody* body_ = nullptr;                 // the body whose compound holds the shape
    ShapeKey builtKey_{};
    Vec3 builtScale_{0, 0, 0};
    bool shapeTried_ = false;                   // built (or found invalid) for builtKey_/builtScale_
    uint64_t seenVersion_ = ~uint64_t(0);
    size_t physicsSlot_ = 0; // its place in the physics world's list
    int seenLayer_ = -1;
    std::array<float, 3> builtSurface_{-1, -1, -1}; // friction, rollingFriction, restitution last applied
    bool seenTrigger_ = false;
    Rigidbody* nearestBody_ = nullptr;          // attachedRigidbody() as last looked up
    uint64_t ownerEpoch_ = 0;
    uint64_t ownerGeneration_ = 0;              // Rigidbody::generation_ at that lookup
};

} // namespace zf
