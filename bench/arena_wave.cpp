// A frame of a wave in the Arena: N zombies chasing the player (their logic, animation,
// physics and navigation), against the raw cost of the same agents in a bare dtCrowd (each with
// its zombie's crowd settings of the frame: size, speed, stopped to bite) and the same bodies in
// a bare Bullet world (each zombie's body and head capsules, of its size, turning the way it
// walks, and the Arena's walls, floor, player and the props the zombies push), measured side by
// side in one run. Also what 20 ragdolls falling at once add to a physics step, and the resident
// memory of the run.
//
// Counters: frame_ms and frame_p95_ms (the game), raw_ms (bare libraries: raw_crowd_ms for the
// dtCrowd, raw_bullet_ms for the Bullet world), ratio = frame / raw,
// chasing (zombies still chasing at the end), rss_mb.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <DetourCrowd.h>
#include <btBulletDynamicsCommon.h>

#include "flow/GameplaySettings.h"
#include "platform/app/StandardServices.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/services/TextResources.h"
#include "support/BareCrowd.h"
#include "zombies/DamageManager.h"
#include "zombies/EnemySpawner.h"
#include "zombies/SmartZombieAI.h"

namespace {

using namespace zf;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
const Vec3 kPlayerSpot{0, 0.95f, 14};

std::filesystem::path assetFolder() {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS")) return env;
    return ZEDFENCE_SOURCE_ASSETS;
}

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

/// A solid collider of the Arena other than the zombies' own, as a bare Bullet world holds it:
/// where it is, its shape, and its body's settings when the simulation moves it.
struct SceneSolid {
    enum class Kind { Box, Capsule, Sphere } kind = Kind::Box;
    Vec3 half{0, 0, 0};           // box
    float radius = 0, height = 0; // capsule (full height) and sphere
    int direction = 1;            // capsule axis
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float mass = 0; // 0: fixed
    float drag = 0, angularDrag = 0;
    bool useGravity = true;
};

/// The two capsules a living zombie has in the physics world, of its size: its body's on the root
/// and its head's, each with where its middle lies in the root's own axes; and how fast it turns.
struct ZombieCapsules {
    float bodyRadius = 0, bodyHeight = 0;
    Vec3 bodyCentre{0, 0, 0};
    float headRadius = 0, headHeight = 0;
    Vec3 headCentre{0, 0, 0};
    float turnSpeed = 0; // degrees per second
};

/// A capsule collider's world radius, full height and axis, from its fields and its scale.
SceneSolid capsuleSolid(const CapsuleCollider& c) {
    const Vec3 scale = glm::abs(c.transform().lossyScale());
    const int a = std::clamp(c.direction, 0, 2);
    SceneSolid solid;
    solid.kind = SceneSolid::Kind::Capsule;
    solid.direction = a;
    solid.radius = c.radius * std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
    solid.height = c.height * scale[a];
    return solid;
}

/// The Arena with its own spawn points switched off, the player standing in the yard and
/// count zombies of every kind around him, all chasing.
class ArenaRun {
public:
    explicit ArenaRun(int count)
        : folder_(std::filesystem::temp_directory_path() / ("zedfence-bench-arena-" + std::to_string(::getpid()))) {
        Log::setConsoleEnabled(false);
        ::setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
        TextResources::setRoot(assetFolder());
        GameplaySettings::ResetForTests();
        world_ = std::make_unique<World>(WorldOptions{7, true}, standardServices(folder_));
        ok_ = world_->loadSceneNow("Arena");
        if (!ok_) return;
        world_->step(kFrame);
        for (EnemySpawner* s : world_->findObjectsOfType<EnemySpawner>()) s->gameObject().setActive(false);
        player_ = world_->findWithTag("Player");
        player_->transform().setPosition(kPlayerSpot);
        const char* kinds[] = {"ZombieWalker", "ZombieRunner", "ZombieBrute", "ZombieShambler"};
        Random& random = world_->random();
        for (int i = 0; i < count; ++i) {
            GameObject* tpl = world_->findTemplate(kinds[i % 4]);
            const Vec3 at{random.range(-25.0f, 25.0f), 0, random.range(20.0f, 29.0f)};
            GameObject& z = world_->instantiate(*tpl, at, Quat(1, 0, 0, 0));
            auto* ai = z.getComponent<SmartZombieAI>();
            ai->isHumanTarget = true;
            ai->stopDistance = 1000;
            starts_.push_back(at);
            agents_.push_back(z.getComponent<NavAgent>());
        }
        world_->step(kFrame);
    }
    ~ArenaRun() {
        world_.reset();
        GameplaySettings::ResetForTests();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    bool ok() const { return ok_; }
    World& world() { return *world_; }
    void keepPlayerAlive() {
        if (auto* health = player_->getComponent<DamageManager>()) health->currentHP = health->maxHP;
    }
    const std::vector<Vec3>& starts() const { return starts_; }
    Vec3 playerPosition() const { return player_->transform().position(); }
    /// Each zombie's crowd settings as the game's crowd has them now (size, speed, stopped or not).
    void agentSettings(std::vector<dtCrowdAgentParams>& out) const {
        out.resize(agents_.size());
        for (size_t i = 0; i < agents_.size(); ++i) agents_[i]->fillCrowdParams(out[i]);
    }
    /// Every solid collider in the physics world that is not part of a zombie.
    std::vector<SceneSolid> sceneSolids() const {
        std::vector<SceneSolid> out;
        auto add = [&](const Collider& c, SceneSolid solid) {
            if (!c.isInPhysicsWorld() || c.isTrigger) return;
            const Transform* root = &c.transform();
            while (root->parent()) root = root->parent();
            if (root->gameObject().getComponent<SmartZombieAI>()) return;
            c.worldFrame(solid.position, solid.rotation);
            const Rigidbody* body = c.attachedRigidbody();
            if (body && !body->isKinematic) {
                solid.mass = body->mass;
                solid.drag = body->drag;
                solid.angularDrag = body->angularDrag;
                solid.useGravity = body->useGravity;
            }
            out.push_back(solid);
        };
        for (const BoxCollider* c : world_->findObjectsOfType<BoxCollider>()) {
            SceneSolid solid;
            solid.half = c->size * glm::abs(c->transform().lossyScale()) * 0.5f;
            add(*c, solid);
        }
        for (const CapsuleCollider* c : world_->findObjectsOfType<CapsuleCollider>()) add(*c, capsuleSolid(*c));
        for (const CharacterController* c : world_->findObjectsOfType<CharacterController>()) {
            SceneSolid solid;
            solid.kind = SceneSolid::Kind::Capsule;
            solid.radius = c->radius;
            solid.height = c->height;
            add(*c, solid);
        }
        for (const SphereCollider* c : world_->findObjectsOfType<SphereCollider>()) {
            const Vec3 scale = glm::abs(c->transform().lossyScale());
            SceneSolid solid;
            solid.kind = SceneSolid::Kind::Sphere;
            solid.radius = c->radius * std::max({scale.x, scale.y, scale.z});
            add(*c, solid);
        }
        return out;
    }
    /// Each zombie's capsules as they are placed now, in the order of the starts.
    std::vector<ZombieCapsules> zombieCapsules() const {
        std::vector<ZombieCapsules> out;
        for (const NavAgent* agent : agents_) {
            const Transform& root = agent->transform();
            const Quat toRoot = glm::inverse(root.rotation());
            auto inRoot = [&](const CapsuleCollider& c) {
                Vec3 p;
                Quat q;
                c.worldFrame(p, q);
                return toRoot * (p - root.position());
            };
            ZombieCapsules z;
            z.turnSpeed = agent->angularSpeed;
            if (const auto* body = agent->gameObject().getComponent<CapsuleCollider>()) {
                const SceneSolid s = capsuleSolid(*body);
                z.bodyRadius = s.radius;
                z.bodyHeight = s.height;
                z.bodyCentre = inRoot(*body);
            }
            if (Transform* headBone = agent->transform().findDeep("Head"))
                if (const auto* head = headBone->gameObject().getComponent<CapsuleCollider>()) {
                    const SceneSolid s = capsuleSolid(*head);
                    z.headRadius = s.radius;
                    z.headHeight = s.height;
                    z.headCentre = inRoot(*head);
                }
            out.push_back(z);
        }
        return out;
    }
    int chasing() {
        int n = 0;
        for (SmartZombieAI* ai : world_->findObjectsOfType<SmartZombieAI>()) n += ai->isHumanTarget ? 1 : 0;
        return n;
    }

private:
    std::filesystem::path folder_;
    std::unique_ptr<World> world_;
    GameObject* player_ = nullptr;
    std::vector<Vec3> starts_;
    std::vector<const NavAgent*> agents_;
    bool ok_ = false;
};

/// The same bodies in a bare Bullet world: per zombie the two kinematic capsules a living zombie
/// has in the game (its body and its head, of its size) following its agent and turning the way
/// it walks (toward the target when it stands), and the Arena's other solid colliders (fixed
/// ones fixed, the props dynamic with their game settings), stepped at 0.02 s like the game.
class BareBodies {
public:
    BareBodies(const std::vector<ZombieCapsules>& zombies, const std::vector<SceneSolid>& scene)
        : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
          zombies_(zombies), yaw_(zombies.size(), 0.0f) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        // The zombies' capsules first, two per zombie, where frame() finds them.
        for (const ZombieCapsules& z : zombies) {
            for (const auto& [radius, height] : {std::pair{z.bodyRadius, z.bodyHeight}, std::pair{z.headRadius, z.headHeight}}) {
                shapes_.push_back(std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2 * radius)));
                addBody(0, *shapes_.back(), btVector3(0, 0, 0), true);
            }
        }
        for (const SceneSolid& solid : scene) addSolid(solid);
    }
    ~BareBodies() {
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
    }
    void frame(const bench::BareCrowd& crowd, const Vec3& target) {
        accumulated_ += kFrame;
        for (size_t i = 0; i < zombies_.size(); ++i) {
            const Vec3& at = crowd.positions[i];
            const float* v = crowd.crowd->getAgent(crowd.indices[i])->vel;
            // Toward where it walks, else toward the target, at its turn rate: the yaw from +z.
            const bool walking = std::hypot(v[0], v[2]) > 0.1f;
            const float wanted = walking ? std::atan2(v[0], v[2]) : std::atan2(target.x - at.x, target.z - at.z);
            const float step = glm::radians(zombies_[i].turnSpeed) * kFrame;
            const float turn = std::remainder(wanted - yaw_[i], 2 * glm::pi<float>());
            yaw_[i] += std::clamp(turn, -step, step);
            const btQuaternion facing(btVector3(0, 1, 0), yaw_[i]);
            const btVector3 origin(at.x, at.y, at.z);
            const btTransform root(facing, origin);
            const Vec3& body = zombies_[i].bodyCentre;
            const Vec3& head = zombies_[i].headCentre;
            bodies_[2 * i]->getMotionState()->setWorldTransform(
                btTransform(facing, root(btVector3(body.x, body.y, body.z))));
            bodies_[2 * i + 1]->getMotionState()->setWorldTransform(
                btTransform(facing, root(btVector3(head.x, head.y, head.z))));
        }
        while (accumulated_ >= 0.02f) {
            world_.stepSimulation(0.02f, 0);
            accumulated_ -= 0.02f;
        }
    }

private:
    btRigidBody& addBody(float mass, btCollisionShape& shape, const btTransform& at, bool kinematic) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        motions_.push_back(std::make_unique<btDefaultMotionState>(at));
        btRigidBody::btRigidBodyConstructionInfo info(mass, motions_.back().get(), &shape, inertia);
        bodies_.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& body = *bodies_.back();
        if (kinematic) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setActivationState(DISABLE_DEACTIVATION);
        }
        world_.addRigidBody(&body);
        return body;
    }
    btRigidBody& addBody(float mass, btCollisionShape& shape, const btVector3& at, bool kinematic) {
        btTransform t;
        t.setIdentity();
        t.setOrigin(at);
        return addBody(mass, shape, t, kinematic);
    }
    void addSolid(const SceneSolid& solid) {
        std::unique_ptr<btCollisionShape> shape;
        switch (solid.kind) {
        case SceneSolid::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(btVector3(solid.half.x, solid.half.y, solid.half.z));
            box->setMargin(std::min(0.04f, 0.2f * std::min({solid.half.x, solid.half.y, solid.half.z})));
            shape = std::move(box);
            break;
        }
        case SceneSolid::Kind::Capsule: {
            const float cylinder = std::max(0.0f, solid.height - 2 * solid.radius);
            if (solid.direction == 0) shape = std::make_unique<btCapsuleShapeX>(solid.radius, cylinder);
            else if (solid.direction == 2) shape = std::make_unique<btCapsuleShapeZ>(solid.radius, cylinder);
            else shape = std::make_unique<btCapsuleShape>(solid.radius, cylinder);
            break;
        }
        case SceneSolid::Kind::Sphere: shape = std::make_unique<btSphereShape>(solid.radius); break;
        }
        const btTransform at(btQuaternion(solid.rotation.x, solid.rotation.y, solid.rotation.z, solid.rotation.w),
                             btVector3(solid.position.x, solid.position.y, solid.position.z));
        btRigidBody& body = addBody(solid.mass, *shape, at, false);
        if (solid.mass > 0) {
            // Per-second drag as the game turns it into Bullet's damping.
            body.setDamping(1 - std::exp(-std::max(0.0f, solid.drag)), 1 - std::exp(-std::max(0.0f, solid.angularDrag)));
            if (!solid.useGravity) body.setGravity(btVector3(0, 0, 0));
        }
        shapes_.push_back(std::move(shape));
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<ZombieCapsules> zombies_;
    std::vector<float> yaw_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    float accumulated_ = 0;
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_ArenaWave(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ArenaRun arena(count);
    if (!arena.ok()) {
        state.SkipWithError("the Arena scene did not load");
        return;
    }
    // The same agents: each bare one takes its zombie's settings, at the start and after every
    // frame (a zombie runs, walks, stops to bite), outside the timed part.
    std::vector<dtCrowdAgentParams> settings;
    arena.agentSettings(settings);
    bench::BareCrowd crowd(arena.world().system<NavigationWorld>(), arena.starts(), settings);
    BareBodies bodies(arena.zombieCapsules(), arena.sceneSolids());
    std::vector<double> frames;
    Clock::duration game{}, rawCrowd{}, rawBullet{};
    for (auto _ : state) {
        arena.keepPlayerAlive();
        const auto t0 = Clock::now();
        arena.world().step(kFrame);
        const auto t1 = Clock::now();
        arena.agentSettings(settings);
        crowd.takeSettings(settings);
        const auto t1b = Clock::now();
        const Vec3 target = arena.playerPosition();
        crowd.frame(target);
        const auto t1c = Clock::now();
        bodies.frame(crowd, target);
        const auto t2 = Clock::now();
        game += t1 - t0;
        rawCrowd += t1c - t1b;
        rawBullet += t2 - t1c;
        frames.push_back(ms(t1 - t0));
    }
    std::sort(frames.begin(), frames.end());
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = ms(game) / n;
    state.counters["frame_p95_ms"] = frames[static_cast<size_t>(0.95 * static_cast<double>(frames.size() - 1))];
    const Clock::duration raw = rawCrowd + rawBullet;
    state.counters["raw_ms"] = ms(raw) / n;
    state.counters["raw_crowd_ms"] = ms(rawCrowd) / n;
    state.counters["raw_bullet_ms"] = ms(rawBullet) / n;
    state.counters["ratio"] = ms(game) / ms(raw);
    state.counters["chasing"] = arena.chasing();
    state.counters["rss_mb"] = residentMegabytes();
}
// A fixed number of frames (50 s of play): the wave goes through the same phases, from the walk
// in to the crowd at the player, in every run and on every machine, so runs compare.
BENCHMARK(BM_ArenaWave)->Arg(50)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3000);

/// One physics step with 20 zombies standing, then with the same 20 just killed and falling.
void BM_RagdollsFalling(benchmark::State& state) {
    double standing = 0, falling = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ArenaRun arena(20);
        PhysicsWorld& physics = arena.world().system<PhysicsWorld>();
        auto stepMs = [&] {
            const auto t0 = Clock::now();
            for (int i = 0; i < 50; ++i) physics.fixedStep();
            return ms(Clock::now() - t0) / 50;
        };
        standing += stepMs();
        for (DamageManager* z : arena.world().findObjectsOfType<DamageManager>())
            if (!z->isPlayer) z->ApplyDamage(1e6f);
        arena.world().step(kFrame); // deaths are carried out: the bodies go limp
        falling += stepMs();
        ++runs;
        state.ResumeTiming();
    }
    state.counters["standing_step_ms"] = standing / runs;
    state.counters["falling_step_ms"] = falling / runs;
    state.counters["added_ms"] = (falling - standing) / runs;
}
BENCHMARK(BM_RagdollsFalling)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
