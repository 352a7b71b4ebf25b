#pragma once
#include <cstdint>

#include "platform/physics/Collider.h"

namespace zf {

/// Which sides of the capsule touched something during the last Move (bit flags).
enum CollisionFlags : uint32_t {
    CollisionNone = 0,
    CollisionSides = 1,
    CollisionAbove = 2,
    CollisionBelow = 4,
};

/// The player's upright capsule, moved only by Move: it slides along walls, climbs steps up to
/// stepOffset, walks up slopes up to slopeLimit and is stopped by every solid collider whose layer
/// collides with its own. It is a collider too: trigger volumes see it, casts hit it, and dynamic
/// bodies bump into it. Gravity and jumps are the caller's: pass them in the motion (or use
/// SimpleMove, which keeps a vertical speed under the world's gravity).
class CharacterController final : public Collider {
    ZF_COMPONENT(CharacterController)
public:
    float radius = 0.5f;     ///< [Limit: > 0]
    float height = 2.0f;     ///< full height, caps included [Limit: >= 2 * radius]
    float stepOffset = 0.3f; ///< highest step climbed without jumping [Limit: >= 0]
    float slopeLimit = 45;   ///< steepest walkable slope in degrees [Limit: 0 .. 90]
    float skinWidth = 0.02f; ///< gap kept to what it touches [Limit: > 0]
    /// Vertical speed kept by SimpleMove (set it to jump).
    float verticalSpeed = 0;

    /// Moves by motion (world units, this frame), stopping and sliding at what is in the way.
    uint32_t Move(const Vec3& motion);
    /// Moves at the given horizontal speed for this frame's time, with gravity acting on
    /// verticalSpeed (reset when the capsule stands on the ground).
    uint32_t SimpleMove(const Vec3& speed);

    bool isGrounded() const { return (flags_ & CollisionBelow) != 0; }
    uint32_t collisionFlags() const { return flags_; }
    /// What the last Move achieved, per second of frame time.
    Vec3 velocity() const { return velocity_; }

    void declareFields(FieldVisitor& fields) override;

protected:
    ShapeKey shapeKey() const override;
    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, std::string& problem) const override;
    void appendLocalGeometry(TriangleSoup& out, const Mat4& toWorld) const override {}
    bool canJoinBody() const override { return false; }
    bool isMovedByCode() const override { return true; }

private:
    uint32_t flags_ = CollisionNone;
    Vec3 velocity_{0, 0, 0};
};

} // namespace zf
