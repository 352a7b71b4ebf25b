#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btCompoundShape;
class btRigidBody;

namespace zf {

class Collider;
class Joint;
class PhysicsWorld;

/// How AddForce and AddTorque use their value.
enum class ForceMode {
    Force,          ///< continuous, in newtons: acts over the next physics step, scaled by mass
    Acceleration,   ///< continuous, ignores mass
    Impulse,        ///< instant change of momentum, scaled by mass
    VelocityChange, ///< instant change of velocity, ignores mass
};

/// Puts its object under physics. A dynamic body is moved by the simulation and writes its pose
/// back to the object after every physics step; a kinematic body follows its object (moved by
/// code, animation or navigation) and pushes dynamic bodies out of its way.
/// The body owns every solid collider on its object and on descendants that have no body of
/// their own. Its centre of mass is the object's origin.
/// Angular velocities are in radians per second.
class Rigidbody final : public Component {
    ZF_COMPONENT(Rigidbody)
public:
    /// Fast enough for a tumbling prop, slow enough that a thrown grenade does not roll away.
    static constexpr float kDefaultMaxAngularVelocity = 7;
    /// The spin limit in force: maxAngularVelocity, or the default when that is negative or NaN.
    float spinLimit() const { return maxAngularVelocity >= 0 ? maxAngularVelocity : kDefaultMaxAngularVelocity; }

    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass = 1;            ///< kilograms [Limit: > 0]
    float drag = 0;            ///< linear damping per second [Limit: >= 0]
    float angularDrag = 0.05f; ///< angular damping per second [Limit: >= 0]
    float maxAngularVelocity = kDefaultMaxAngularVelocity; ///< fastest spin, rad/s, held every step [Limit: >= 0]
    bool useGravity = true;
    bool isKinematic = false;

    /// A kinematic body's is that of its move in the last step; one without shapes, kept out of the
    /// simulation, has none. Going limp, a body keeps what was set after isKinematic was cleared.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// A force given in the body's own axes.
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    /// A push away from an explosion: full force at the centre falling linearly to 0 at radius
    /// (nothing beyond it; a radius of 0 or less pushes with the full force at any distance).
    /// The push points from the centre lowered by upwardsModifier toward the body, so a positive
    /// modifier lifts bodies.
    void AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    Vec3 position() const;
    Quat rotation() const;
    /// Places body and object at once (a teleport for dynamic bodies).
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    /// Moves a kinematic body for the next step: it sweeps there and pushes what is in the way.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);
    /// Turns body and object to look along the velocity (nothing when it is zero); rockets use it.
    void lookAlongVelocity();

    bool isSleeping() const;
    void WakeUp();
    void Sleep();

    /// In the physics world right now (active and enabled).
    bool isInPhysicsWorld() const;
    /// The colliders that make up its compound at the last physics step.
    const std::vector<Collider*>& colliders() const { return members_; }

    void declareFields(FieldVisitor& fields) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    void applyTorque(const Vec3& torque, ForceMode mode);

    static inline uint64_t generation_ = 0; // grows whenever a Rigidbody is made or destroyed
    // The physics world's state epoch when what its joints depend on last changed (in the world,
    // parked, kinematic): a joint looks again only when one of its bodies changed.
    uint64_t stateStamp_ = 0;

    // What each physics step reads of every body comes first, next to the settings above: a step
    // goes through a thousand bodies or more.
    // Settings the Bullet body was last configured with.
    bool builtKinematic_ = false, builtGravity_ = true;
    bool compoundDirty_ = true;
    bool inWorld_ = false; // in the Bullet world
    // Built but kept out of Bullet: kinematic, without shapes and without a joint that acts, it
    // touches nothing (a living zombie's limb bones). Its moves are not followed while parked.
    bool parked_ = false;
    int builtLayer_ = -1;
    float builtMass_ = -1, builtDrag_ = -1, builtAngularDrag_ = -1;
    float builtMaxAngularVelocity_ = kDefaultMaxAngularVelocity; // a bad value is reported once
    uint64_t syncedVersion_ = ~uint64_t(0); // transform version the body last matched
    int foreignMembers_ = 0; // members on other objects (descendants), as of the last rebuild
    std::unique_ptr<btRigidBody> body_;

    PhysicsWorld* physics_ = nullptr;
    size_t physicsSlot_ = 0; // its place in the physics world's list
    std::unique_ptr<btCompoundShape> compound_;
    int bulletJoints_ = 0;        // joints in the Bullet world that hold it
    std::vector<Joint*> builtJoints_; // joints whose constraint was made with it
    std::vector<Collider*> members_;
    Vec3 velocityBeforeStep_{0, 0, 0};
};

} // namespace zf
