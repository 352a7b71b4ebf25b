#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/System.h"
#include "platform/physics/RaycastHit.h"

struct btDbvtBroadphase;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
struct btDbvtNode;
class btOverlapFilterCallback;
class btSequentialImpulseConstraintSolver;

namespace zf {

class Collider;
class Component;
class GameObject;
class Joint;
class Rigidbody;
class TouchCallback;
class World;

/// Whether a query reports trigger volumes.
enum class QueryTriggers { Ignore, Collide };

/// Every layer but layer 2, the layer that rays ignore.
inline constexpr int32_t DefaultRaycastLayers = ~(1 << 2);
inline constexpr int32_t AllLayers = -1;

/// The physics scene, on Bullet: steps the simulation once per fixed step (0.02 s), keeps the
/// layer collision matrix and answers ray casts, sphere casts and sphere overlaps.
///
/// Each fixed step, after the components' physics steps: the positions of fixed and kinematic
/// colliders are taken from their objects, the simulation steps, dynamic bodies write their pose
/// back to their objects, then trigger enter/stay/exit and collision enter callbacks run.
///
/// Queries ignore trigger volumes unless asked (QueryTriggers::Collide): doorway, pick-up and
/// passage volumes must never block a shot, an explosion's reach or a ground probe.
/// Queries see colliders as placed at the last physics step, plus those added or removed since;
/// call syncTransforms() after moving fixed geometry by code to query it at once.
///
/// Layers: a body uses its own object's layer for what it collides with; casts and overlaps test
/// each collider's own layer against their mask.
///
/// Triggers: a trigger volume and another collider meet when their layers collide and at least
/// one of them moves with a body (kinematic ones too) or is a character capsule; fixed geometry
/// never triggers fixed volumes. Enter comes in the step they first overlap, stay in every later
/// step, exit in the step they separate, or at once when either side is disabled, deactivated or
/// removed. Each call goes to the components of the collider's object and, when it differs, of
/// its body's object, with the other collider as argument. Collision enter works the same way for
/// solid colliders where at least one side is a dynamic body.
class PhysicsWorld : public System {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    int order() const override { return -100; } // before systems that read poses
    void fixedStep() override;

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);

    /// Whether colliders of layers a and b touch (both ways; every pair does at first).
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    /// Every layer collides with every layer again.
    void resetLayerCollisions();

    /// The nearest collider along the ray within maxDistance whose layer is in layerMask. A collider
    /// the ray starts inside is not reported (a zombie's attack ray leaves its own body).
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 int32_t layerMask = DefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    /// The first collider a sphere of radius meets when swept along direction. A collider the
    /// sphere already touches where it starts is met at distance 0 (a swing at arm's length hits).
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                    float maxDistance = std::numeric_limits<float>::infinity(),
                    int32_t layerMask = DefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    /// Every collider touching or inside the sphere, once each, in the order Bullet finds them.
    std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius, int32_t layerMask = AllLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore);

    /// Takes every collider's and body's placement from its object now (queries otherwise see the
    /// placements of the last physics step).
    void syncTransforms();

    /// Placements the last sync (a step's or a query's) took from objects into the simulation:
    /// only those of colliders and bodies whose transform changed since they were last taken.
    size_t posesTaken() const { return posesTaken_; }

    /// The physics step length in seconds.
    float stepTime() const;
    btDiscreteDynamicsWorld& bullet() { return *dynamics_; }

    // Membership, used by the components' enable and disable steps.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);

    /// The collider of a Bullet object (childIndex picks the child of a body's compound).
    static Collider* colliderOf(const btCollisionObject* object, int childIndex, const btCollisionShape* leaf);
    /// A collider that is in this world and passes the mask and trigger choice.
    bool acceptsForQuery(const Collider* c, int32_t layerMask, QueryTriggers triggers) const;
    /// Moves a collider's own Bullet object to where its object is (character capsules after Move).
    void placeStandalone(Collider& c);
    /// Brings the Bullet world up to date with membership changes since the last step.
    void syncIfDirty() {
        if (dirty_) sync();
    }

    /// A broadphase box a ray cast keeps for later, with where the ray enters it.
    struct RayStackEntry {
        const btDbvtNode* node;
        float entry;
    };

private:
    friend class Rigidbody;
    using ColliderPair = std::pair<Collider*, Collider*>;
    struct PairHash {
        size_t operator()(const ColliderPair& p) const {
            return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
        }
    };

    void sync();
    /// Closes the holes removals left in the lists, keeping their order.
    void closeHoles();
    void refilterPairs();
    static void fillHit(RaycastHit& hit, Collider* c, const Vec3& point, const Vec3& normal, float distance);
    void syncCollider(Collider& c);
    void syncBody(Rigidbody& b);
    void rebuildBody(Rigidbody& b);
    void addToBullet(Rigidbody& b);
    void parkIfIdle(Rigidbody& b);
    void unpark(Rigidbody& b);
    void writeParkedPose(Rigidbody& b);
    void syncJoint(Joint& j); // one whose bodies or connected body changed since it was looked at
    void buildJoint(Joint& j, Rigidbody& own, Rigidbody* other);
    void takeOutOfBullet(Joint& j);
    void dropConstraint(Joint& j);
    void removeStandalone(Collider& c);
    void writeBack();
    /// The bodies that are not parked, in the order of bodies_.
    const std::vector<Rigidbody*>& unparkedBodies();
    void updateTriggers();
    /// Finds what touches trigger t, as a contact test of its object would.
    void findTouching(Collider& t, TouchCallback& touching);
    void updateCollisions();
    void fireTriggerExitsOf(Collider& c);
    void wakeBodiesNear(const btCollisionObject& object);
    bool canTrigger(const Collider& c) const;
    static void deliver(Collider& receiver, const std::function<void(Component&)>& call);

    World& world_;
    Vec3 gravity_{0, -9.81f, 0};
    std::array<uint32_t, 32> layerMasks_; // bit b of entry a: layers a and b collide

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_; // its trees are walked by ray casts
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> pairFilter_;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Joint*> joints_;
    // The trigger volumes in the world as of the last sync, in the order of colliders_: the checks
    // after a step go through these, not every zombie's capsules.
    std::vector<Collider*> triggers_;
    // The bodies in Bullet, in the order of bodies_, as of the end of the last sync's body pass:
    // the step goes through these, not the thousands of parked bones, while stateEpoch_ is
    // still listedEpoch_.
    std::vector<Rigidbody*> bulletBodies_;
    uint64_t listedEpoch_ = 0;
    // A removal leaves a hole in its list, closed before the list is next gone through: a zombie's
    // death would otherwise search and shift thousands of entries per body, collider and joint.
    size_t holes_ = 0;
    bool dirty_ = false;
    uint64_t bodyEpoch_ = 1; // grows whenever a body joins or leaves
    uint64_t stateEpoch_ = 1; // grows whenever a body joins, leaves, is rebuilt, parked or unparked
    int64_t steps_ = 0;      // physics steps taken
    size_t posesTaken_ = 0;  // by the last sync
    bool stepping_ = false;  // syncing right before a step

    std::vector<RayStackEntry> rayStack_; // reused by each ray cast
    std::vector<btCollisionObject*> nearTrigger_; // reused by each trigger's search
    std::vector<ColliderPair> triggerPairs_; // overlapping at the last step, in the order found
    std::unordered_set<ColliderPair, PairHash> collisionPairs_;
};

} // namespace zf
