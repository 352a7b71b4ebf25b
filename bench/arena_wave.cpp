// A frame of a wave in the Arena: N zombies chasing the player (their logic, animation,
// physics and navigation), against the raw cost of the same agents in a bare dtCrowd (each with
// its zombie's crowd settings of the frame: size, speed, stopped to bite) and the same bodies in
// a bare Bullet world (each zombie's body and head capsules, of its size, turning the way it
// walks, and the Arena's walls, floor, player and the props the zombies push), measured side by
// side in one run. Also what 20 ragdolls falling at once add to a physics step, and the resident
// memory of the run.
//
// The horde wave plays the Arena as a wave is played: a pool of N zombies behind its spawn
// points, spawned through them, shot dead by the player's weapon, recycled life after life once
// out of sight, and beating the planks the player keeps nailing at the doorway.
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
#include "zombies/PlankPlace.h"
#include "zombies/SmartZombieAI.h"
#include "flow/GameplayManager.h"
#include "ui/HoldTap.h"
#include "weapons/ArmControllerScript.h"

#include <nlohmann/json.hpp>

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

/// Every solid collider in the physics world that is not part of a zombie.
std::vector<SceneSolid> solidsOf(const World& world) {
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
    for (const BoxCollider* c : world.findObjectsOfType<BoxCollider>()) {
        SceneSolid solid;
        solid.half = c->size * glm::abs(c->transform().lossyScale()) * 0.5f;
        add(*c, solid);
    }
    for (const CapsuleCollider* c : world.findObjectsOfType<CapsuleCollider>()) add(*c, capsuleSolid(*c));
    for (const CharacterController* c : world.findObjectsOfType<CharacterController>()) {
        SceneSolid solid;
        solid.kind = SceneSolid::Kind::Capsule;
        solid.radius = c->radius;
        solid.height = c->height;
        add(*c, solid);
    }
    for (const SphereCollider* c : world.findObjectsOfType<SphereCollider>()) {
        const Vec3 scale = glm::abs(c->transform().lossyScale());
        SceneSolid solid;
        solid.kind = SceneSolid::Kind::Sphere;
        solid.radius = c->radius * std::max({scale.x, scale.y, scale.z});
        add(*c, solid);
    }
    return out;
}
/// Each agent's zombie's capsules as they are placed now, in the order of the agents.
std::vector<ZombieCapsules> capsulesOf(const std::vector<const NavAgent*>& agents) {
    std::vector<ZombieCapsules> out;
    for (const NavAgent* agent : agents) {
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
    std::vector<SceneSolid> sceneSolids() const { return solidsOf(*world_); }
    /// Each zombie's capsules as they are placed now, in the order of the starts.
    std::vector<ZombieCapsules> zombieCapsules() const { return capsulesOf(agents_); }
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
        for (auto& b : bodies_)
            if (b->isInWorld()) world_.removeRigidBody(b.get());
    }
    /// Zombie i's capsules leave the world (it died or left play) or come back.
    void setPresent(size_t i, bool present) {
        for (size_t b = 2 * i; b < 2 * i + 2; ++b) {
            if (bodies_[b]->isInWorld() == present) continue;
            if (present) world_.addRigidBody(bodies_[b].get());
            else world_.removeRigidBody(bodies_[b].get());
        }
    }
    void frame(const bench::BareCrowd& crowd, const Vec3& target) {
        accumulated_ += kFrame;
        for (size_t i = 0; i < zombies_.size(); ++i) {
            if (!crowd.present(i)) continue;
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

// ---- The horde wave ---------------------------------------------------------------------------

/// The pool's zombie kinds, in turn, with the spawn level that serves each.
struct PoolKind {
    const char* templateName;
    int level;
};
constexpr PoolKind kPoolKinds[] = {{"ZombieWalker", 1}, {"ZombieRunner", 2}, {"ZombieBrute", 3}, {"ZombieShambler", 1}};
/// Where the player holds the doorway: inside the room, in the barricade's nailing volume.
const Vec3 kDoorwaySpot{0, 0.95f, 4.5f};
constexpr float kSentryTurn = 90;    // the player looks around at this rate [degrees/s]
constexpr float kSightCone = 50;     // he shoots what is this close to where he looks [degrees]
constexpr float kShotReach = 35;     // [m]
constexpr int kFramesPerShot = 4;    // 15 shots a second
constexpr float kChestHeight = 1.3f; // where the shots are aimed [m above the feet]
constexpr int kWarmUpFrames = 600;   // the horde comes out and walks up before the timing
constexpr int kNailFrames = 900;     // the player nails for 15 s, then lets the horde in for 10 s
constexpr int kNailCycle = 1500;
constexpr int kSightLines = 8;       // candidates tried for a clear line of fire

/// Writes an asset folder that is the shipped one (linked) plus the scene "HordeArena": the Arena
/// with a pool of count zombies behind its three spawn points, which cover the yard, spawn
/// without waiting and have no cap on live entries; the zombies know the player from anywhere in
/// the yard; the crowd has room for all of them.
void writeHordeAssets(const std::filesystem::path& folder, int count) {
    namespace fs = std::filesystem;
    const fs::path source = assetFolder();
    fs::create_directories(folder / "scenes");
    for (const auto& entry : fs::directory_iterator(source))
        if (entry.path().filename() != "scenes" && !fs::exists(folder / entry.path().filename()))
            fs::create_symlink(entry.path(), folder / entry.path().filename());
    std::ifstream in(source / "scenes" / "Arena.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    nlohmann::json& objects = scene["objects"];
    // The Arena's own zombies give way to the pool.
    nlohmann::json kept = nlohmann::json::array();
    for (nlohmann::json& o : objects)
        if (!o.contains("template") || !o["template"].get<std::string>().starts_with("Zombie")) kept.push_back(std::move(o));
    objects = std::move(kept);
    struct Area {
        Vec3 position, scale;
    };
    const Area areas[] = {{{-15, 0.5f, 19}, {20, 1, 14}}, {{0, 0.5f, 22}, {8, 1, 10}}, {{15, 0.5f, 19}, {20, 1, 14}}};
    nlohmann::json* spawners[3] = {};
    for (nlohmann::json& o : objects) {
        if (o.contains("components"))
            for (nlohmann::json& c : o["components"])
                if (c["type"] == "NavMeshSettings") c["maxAgents"] = count + 16;
        if (o.value("name", "") != "Level_1") continue;
        for (nlohmann::json& child : o["children"]) {
            if (!child.contains("components")) continue;
            for (nlohmann::json& c : child["components"]) {
                if (c["type"] != "EnemySpawner") continue;
                const int level = c["spawnLevel"].get<int>();
                const Area& area = areas[level - 1];
                child["position"] = {area.position.x, area.position.y, area.position.z};
                child["scale"] = {area.scale.x, area.scale.y, area.scale.z};
                c["timeSpawn"] = 0;
                c["maxObject"] = 1000000;
                c["enemyObjects"] = nlohmann::json::array();
                spawners[level - 1] = &c;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        const PoolKind& kind = kPoolKinds[i % 4];
        const Area& area = areas[kind.level - 1];
        const std::string name = "Horde_" + std::to_string(i);
        objects.push_back({{"template", kind.templateName},
                           {"name", name},
                           {"active", false},
                           {"position", {area.position.x, 0, area.position.z}},
                           {"components", {{{"type", "SmartZombieAI"}, {"findRadius", 60}, {"stopDistance", 1000}}}}});
        (*spawners[kind.level - 1])["enemyObjects"].push_back(name);
    }
    std::ofstream(folder / "scenes" / "HordeArena.json") << scene.dump(1);
}

/// A benchmark's own folder (assets, saves, caches), removed at the end.
class BenchFolder {
public:
    explicit BenchFolder(const std::string& what)
        : path_(std::filesystem::temp_directory_path() /
                ("zedfence-bench-" + what + "-" + std::to_string(::getpid()))) {
        Log::setConsoleEnabled(false);
        ::setenv("XDG_CACHE_HOME", (path_ / "cache").c_str(), 1);
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// The horde scene loaded in a new World: how long the load took (the scene, its pool, the
/// navigation mesh), or a negative time when it failed.
std::unique_ptr<World> loadHorde(const std::filesystem::path& folder, double& milliseconds) {
    TextResources::setRoot(folder / "assets");
    GameplaySettings::ResetForTests();
    auto world = std::make_unique<World>(WorldOptions{7, true}, standardServices(folder / "save"));
    const auto t0 = Clock::now();
    const bool ok = world->loadSceneNow("HordeArena");
    milliseconds = ok ? std::chrono::duration<double, std::milli>(Clock::now() - t0).count() : -1;
    return world;
}

/// One zombie of the pool as the benchmark follows it.
struct PoolZombie {
    GameObject* object = nullptr;
    DamageManager* health = nullptr;
    NavAgent* agent = nullptr;
    bool alive() const { return object->activeInHierarchy() && !health->isDead; }
};

/// A real wave of the horde scene: the wave cycle starts it, the spawn points bring the pool out,
/// the player holds the doorway (nails planks for a while, then lets the horde in; looks around
/// and shoots what he has a clear line to with his weapon) and cannot die.
class HordeRun {
public:
    HordeRun(const std::filesystem::path& folder, int count) {
        writeHordeAssets(folder / "assets", count);
        double loadMs = 0;
        world_ = loadHorde(folder, loadMs);
        if (loadMs < 0) return;
        World& w = *world_;
        manager_ = w.findObjectOfType<GameplayManager>();
        player_ = w.findWithTag("Player");
        GameObject* nail = w.findIncludingInactive("NailButton");
        nailHold_ = nail ? nail->getComponent<HoldTap>() : nullptr;
        spawners_ = w.findObjectsOfType<EnemySpawner>();
        for (EnemySpawner* s : spawners_)
            for (GameObject* o : s->enemyObjects)
                pool_.push_back({o, o->getComponent<DamageManager>(), o->getComponent<NavAgent>()});
        places_ = w.findObjectsOfType<PlankPlace>();
        if (!manager_ || !player_ || !nailHold_ || pool_.size() != static_cast<size_t>(count) || places_.empty()) return;
        for (PlankPlace* p : places_)
            for (const PlankPlaces& slot : p->plankPlaces) slots_.push_back(slot.onPlace);
        // The break before the first wave, then a wave that does not run out while it is measured.
        for (int i = 0; i < 60 * 60 && !manager_->isWave; ++i) {
            play();
            w.step(kFrame);
        }
        if (!manager_->isWave) return;
        manager_->zombiesCount = {100000, 100000, 100000};
        ok_ = true;
    }
    bool ok() const { return ok_; }
    World& world() { return *world_; }
    const std::vector<PoolZombie>& pool() const { return pool_; }
    Vec3 playerPosition() const { return player_->transform().position(); }

    /// What the player does before a frame: stands at the doorway holding the nail button,
    /// turns, and every few frames shoots the nearest living zombie close to where he looks.
    void play() {
        if (auto* health = player_->getComponent<DamageManager>()) health->currentHP = health->maxHP;
        Transform& body = player_->transform();
        yaw_ += kSentryTurn * kFrame;
        body.setPositionAndRotation(kDoorwaySpot, glm::angleAxis(glm::radians(yaw_), kUp));
        nailHold_->longTap = frame_ % kNailCycle < kNailFrames;
        if (++frame_ % kFramesPerShot != 0) return;
        ArmControllerScript* weapon = activeWeapon();
        if (!weapon) return;
        // The nearest zombies close to where he looks, nearest first; he shoots the first one
        // he has a clear line to.
        const Vec3 from = weapon->transform().position();
        const Vec3 looking = body.forward();
        candidates_.clear();
        for (const PoolZombie& z : pool_) {
            if (!z.alive()) continue;
            const Vec3 chest = z.object->transform().position() + Vec3(0, kChestHeight, 0);
            const float d = glm::distance(from, chest);
            if (d >= kShotReach || d < 0.1f) continue;
            if (glm::dot(looking, (chest - from) / d) < std::cos(glm::radians(kSightCone))) continue;
            candidates_.emplace_back(d, &z);
        }
        const size_t tried = std::min<size_t>(candidates_.size(), kSightLines);
        std::partial_sort(candidates_.begin(), candidates_.begin() + static_cast<std::ptrdiff_t>(tried), candidates_.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
        PhysicsWorld& physics = world_->system<PhysicsWorld>();
        for (size_t i = 0; i < tried; ++i) {
            const PoolZombie& z = *candidates_[i].second;
            const Vec3 aim = glm::normalize(z.object->transform().position() + Vec3(0, kChestHeight, 0) - from);
            RaycastHit hit;
            if (!physics.Raycast(from, aim, hit, kShotReach, weapon->playerLayerMask) || !hit.collider) continue;
            const Transform* root = &hit.collider->transform();
            while (root->parent()) root = root->parent();
            if (&root->gameObject() != z.object) continue;
            weapon->transform().setRotation(lookRotation(aim));
            weapon->Shoot();
            ++shots_;
            return;
        }
    }
    /// Counts the planks broken and nailed since the last call.
    void countPlanks() {
        size_t k = 0;
        for (PlankPlace* p : places_)
            for (const PlankPlaces& slot : p->plankPlaces) {
                if (slot.onPlace != slots_[k]) ++(slot.onPlace ? planksNailed_ : planksBroken_);
                slots_[k++] = slot.onPlace;
            }
    }
    int alive() const {
        int n = 0;
        for (const PoolZombie& z : pool_) n += z.alive() ? 1 : 0;
        return n;
    }
    int spawns() const {
        int n = 0;
        for (const EnemySpawner* s : spawners_) n += s->currentObject;
        return n;
    }
    int kills() const { return manager_->killCount; }
    int shots() const { return shots_; }
    int planksBroken() const { return planksBroken_; }
    int planksNailed() const { return planksNailed_; }

private:
    ArmControllerScript* activeWeapon() const {
        for (ArmControllerScript* a : world_->findObjectsOfType<ArmControllerScript>())
            if (a->gameObject().activeInHierarchy() && a->enabled()) return a;
        return nullptr;
    }

    std::unique_ptr<World> world_;
    GameplayManager* manager_ = nullptr;
    GameObject* player_ = nullptr;
    HoldTap* nailHold_ = nullptr;
    std::vector<EnemySpawner*> spawners_;
    std::vector<PoolZombie> pool_;
    std::vector<PlankPlace*> places_;
    std::vector<bool> slots_;
    std::vector<std::pair<float, const PoolZombie*>> candidates_;
    float yaw_ = 0;
    int frame_ = 0, shots_ = 0, planksBroken_ = 0, planksNailed_ = 0;
    bool ok_ = false;
};

/// The bare libraries follow the wave: an agent and two capsules per zombie of the pool, in the
/// crowd and the Bullet world while that zombie is alive in the game, put where it was spawned.
void followWave(const HordeRun& run, const std::vector<dtCrowdAgentParams>& settings, bench::BareCrowd& crowd,
                BareBodies& bodies) {
    const std::vector<PoolZombie>& pool = run.pool();
    for (size_t i = 0; i < pool.size(); ++i) {
        const bool alive = pool[i].alive();
        const Vec3 at = pool[i].object->transform().position();
        // Killed and brought out again within a frame: it is somewhere else now.
        const bool moved = alive && crowd.present(i) && glm::distance(at, crowd.positions[i]) > 3;
        if (alive && (!crowd.present(i) || moved)) {
            crowd.place(i, at, settings[i]);
            bodies.setPresent(i, crowd.present(i));
        } else if (!alive && crowd.present(i)) {
            crowd.remove(i);
            bodies.setPresent(i, false);
        }
    }
}

void BM_HordeWave(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BenchFolder folder("horde");
    HordeRun run(folder.path(), count);
    if (!run.ok()) {
        state.SkipWithError("the horde scene did not load or its wave did not start");
        return;
    }
    World& world = run.world();
    // The second argument 0 steers every zombie every frame, as without steering by turns.
    world.system<NavigationWorld>().setSteeringByTurns(state.range(1) != 0);
    std::vector<const NavAgent*> agents;
    for (const PoolZombie& z : run.pool()) agents.push_back(z.agent);
    std::vector<dtCrowdAgentParams> settings(agents.size());
    auto takeSettings = [&] {
        for (size_t i = 0; i < agents.size(); ++i) agents[i]->fillCrowdParams(settings[i]);
    };
    takeSettings();
    std::vector<Vec3> starts;
    for (const PoolZombie& z : run.pool()) starts.push_back(z.object->transform().position());
    bench::BareCrowd crowd(world.system<NavigationWorld>(), starts, settings);
    BareBodies bodies(capsulesOf(agents), solidsOf(world));
    for (size_t i = 0; i < agents.size(); ++i) {
        crowd.remove(i);
        bodies.setPresent(i, false);
    }
    auto frame = [&](Clock::duration* game, Clock::duration* rawCrowd, Clock::duration* rawBullet) {
        run.play();
        const auto t0 = Clock::now();
        world.step(kFrame);
        const auto t1 = Clock::now();
        run.countPlanks();
        takeSettings();
        followWave(run, settings, crowd, bodies);
        crowd.takeSettings(settings);
        const Vec3 target = run.playerPosition();
        const auto t2 = Clock::now();
        crowd.frame(target);
        const auto t3 = Clock::now();
        bodies.frame(crowd, target);
        const auto t4 = Clock::now();
        if (game) {
            *game = t1 - t0;
            *rawCrowd = t3 - t2;
            *rawBullet = t4 - t3;
        }
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame(nullptr, nullptr, nullptr);
    const int spawns0 = run.spawns(), kills0 = run.kills(), shots0 = run.shots();
    const int broken0 = run.planksBroken(), nailed0 = run.planksNailed();
    std::vector<double> frames;
    Clock::duration game{}, rawCrowd{}, rawBullet{};
    double alive = 0, coasting = 0, plain = 0;
    for (auto _ : state) {
        Clock::duration g{}, c{}, b{};
        frame(&g, &c, &b);
        game += g;
        rawCrowd += c;
        rawBullet += b;
        frames.push_back(ms(g));
        alive += run.alive();
        coasting += world.system<NavigationWorld>().coastingAgents();
        for (const PoolZombie& z : run.pool()) plain += z.alive() && !z.agent->steeredFully() ? 1 : 0;
    }
    std::sort(frames.begin(), frames.end());
    const double n = static_cast<double>(state.iterations());
    const Clock::duration raw = rawCrowd + rawBullet;
    state.counters["frame_ms"] = ms(game) / n;
    state.counters["frame_p95_ms"] = frames[static_cast<size_t>(0.95 * static_cast<double>(frames.size() - 1))];
    state.counters["raw_ms"] = ms(raw) / n;
    state.counters["raw_crowd_ms"] = ms(rawCrowd) / n;
    state.counters["raw_bullet_ms"] = ms(rawBullet) / n;
    state.counters["ratio"] = ms(game) / ms(raw);
    state.counters["alive"] = alive / n;
    state.counters["coasting"] = coasting / n;
    state.counters["plain"] = plain / n;
    state.counters["per_zombie_us"] = alive > 0 ? 1000 * ms(game) / alive : 0;
    state.counters["spawns"] = run.spawns() - spawns0;
    state.counters["kills"] = run.kills() - kills0;
    state.counters["shots"] = run.shots() - shots0;
    state.counters["planks_broken"] = run.planksBroken() - broken0;
    state.counters["planks_nailed"] = run.planksNailed() - nailed0;
    state.counters["rss_mb"] = residentMegabytes();
}
// 3000 measured frames (50 s of play) after 600 in which the horde comes out: the same phases in
// every run, so runs compare.
BENCHMARK(BM_HordeWave)
    ->ArgsProduct({{100, 300, 500, 1000}, {1, 0}})
    ->ArgNames({"zombies", "turns"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3000);

/// The horde scene with 1000 pooled zombies loaded into a new World, the navigation mesh built
/// on the first load (first_load_ms) and read from its cache after (load_ms, the median).
void BM_HordeSceneLoad(benchmark::State& state) {
    BenchFolder folder("horde-load");
    writeHordeAssets(folder.path() / "assets", static_cast<int>(state.range(0)));
    std::vector<double> loads;
    double first = -1;
    for (auto _ : state) {
        double milliseconds = 0;
        std::unique_ptr<World> world = loadHorde(folder.path(), milliseconds);
        if (milliseconds < 0) {
            state.SkipWithError("the horde scene did not load");
            return;
        }
        if (first < 0) first = milliseconds;
        else loads.push_back(milliseconds);
        state.PauseTiming();
        world.reset();
        GameplaySettings::ResetForTests();
        state.ResumeTiming();
    }
    std::sort(loads.begin(), loads.end());
    state.counters["first_load_ms"] = first;
    state.counters["load_ms"] = loads.empty() ? first : loads[loads.size() / 2];
}
BENCHMARK(BM_HordeSceneLoad)->Arg(1000)->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace
