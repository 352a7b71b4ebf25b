/*
 * Keeps one navigation mesh, the query object that searches it and the crowd that moves agents
 * over it. A scene load with settings leads through rebuild() to build(), which takes the mesh
 * from the cache or builds it, has install() set up the three Detour objects together, and then
 * places the waiting agents. Each frame afterUpdate() steps the crowd between the agents' own
 * before and after steps. Agents are held by plain pointer, so they must detach before they die,
 * and they leave the crowd before it is destroyed.
 */
#include "platform/navigation/NavigationWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "DetourAlloc.h"
#include "DetourCrowd.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshQuery.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/services/UserFolders.h"

namespace zf {
namespace {

constexpr int kQueryNodes = 2048;
// Limits the polygons of one path. A longer route is cut off here, so its last polygon is not the
// requested one and CalculatePath reports it as Partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxPathCorners = 256;

// Returns the first match in the scene's object order; inactive objects, those about to be
// destroyed and disabled components do not count.
NavMeshSettings* settingsIn(const Scene& scene) {
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy() || o->destroyRequested()) continue;
        if (auto* s = o->getComponent<NavMeshSettings>(); s && s->enabled()) return s;
    }
    return nullptr;
}

} // namespace

void NavigationWorld::Free::operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
void NavigationWorld::Free::operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
void NavigationWorld::Free::operator()(dtCrowd* p) const { dtFreeCrowd(p); }

NavigationWorld::NavigationWorld(World& world)
    : world_(world), cacheFolder_(UserFolders::cacheDir() / "navmesh") {}

// Agents can outlive this object, so their links back are cut here. The members then go in reverse
// order of declaration: crowd, query, and last the mesh both point to.
NavigationWorld::~NavigationWorld() {
    for (NavAgent* a : agents_) {
        a->live_.crowdIndex = -1;
        a->live_.slot = -1;
        a->live_.nav = nullptr;
    }
}

// The crowd's own filter 0 also serves the point and path queries, so both judge polygons by the
// same rules.
const dtQueryFilter* NavigationWorld::filter() const { return crowd_ ? crowd_->getFilter(0) : nullptr; }

// ---- Building ---------------------------------------------------------------------------------

TriangleSoup NavigationWorld::gatherGeometry() const {
    TriangleSoup soup;
    for (Scene* s : world_.loadedScenes())
        for (const auto& o : s->objects()) {
            if (!o->isStatic || !o->activeInHierarchy() || o->destroyRequested()) continue;
            for (const auto& c : o->components())
                if (auto* p = dynamic_cast<const StaticGeometryProvider*>(c.get()); p && c->enabled())
                    p->appendStaticGeometry(soup);
        }
    return soup;
}

bool NavigationWorld::rebuild() {
    NavMeshSettings* settings = nullptr;
    // With several scenes loaded, the first one that has settings decides for all of them, though
    // the geometry comes from every loaded scene.
    for (Scene* s : world_.loadedScenes())
        if (!settings) settings = settingsIn(*s);
    // This name also decides later which scene's unloading drops the mesh.
    const std::string level = settings && settings->gameObject().scene() ? settings->gameObject().scene()->name()
                                                                          : world_.activeScene().name();
    const NavMeshBuilder::Config config = settings ? settings->config() : NavMeshBuilder::Config{};
    const int capacity = settings ? settings->crowdCapacity() : NavMeshSettings::kDefaultMaxAgents;
    fullSteeringAgents_ = settings ? settings->fullSteeringBudget() : NavMeshSettings::kDefaultFullSteeringAgents;
    return build(gatherGeometry(), config, capacity, level);
}

bool NavigationWorld::build(const TriangleSoup& geometry, const NavMeshBuilder::Config& config, int maxAgents,
                            std::string_view levelName) {
    const auto started = std::chrono::steady_clock::now();
    // Clearing comes first because it also empties meshScene_, which is set next, and because a
    // failed build must leave no old mesh behind.
    clear();
    meshScene_ = std::string(levelName);
    const std::string scene = "scene \"" + meshScene_ + "\"";

    // The key leaves out maxAgents, which only sizes the crowd, so changing the capacity still
    // finds the cached mesh.
    const uint64_t key = NavMeshCache::key(geometry, config);
    const NavMeshCache cache(cacheFolder_);
    std::vector<uint8_t> data;
    std::string why;
    bool fromCache = false;
    switch (cache.load(key, data, why)) {
    case NavMeshCache::Result::Loaded:
        // Data that loads but cannot be installed leaves fromCache false, so the build below runs
        // just as for a missing file.
        fromCache = install(data, config, maxAgents);
        if (!fromCache)
            Log::error("navigation: the cached mesh " + cache.fileFor(key).string() + " of " + scene +
                       " could not be opened; building it again");
        break;
    case NavMeshCache::Result::Damaged:
        Log::error("navigation: the cached mesh " + cache.fileFor(key).string() + " of " + scene +
                   " is damaged (" + why + "); building it again");
        break;
    case NavMeshCache::Result::Missing:
        break;
    }

    if (!fromCache) {
        std::string error;
        data = NavMeshBuilder::build(geometry, config, error);
        if (data.empty() || !install(data, config, maxAgents)) {
            // The message is still empty when the builder delivered data without complaint and
            // install() refused it.
            if (error.empty()) error = "Detour rejected the built mesh";
            Log::error("navigation: " + scene + " has no navigation mesh: " + error +
                       "; its agents stay where they are");
            stats_ = {};
            stats_.key = key;
            return false;
        }
        ++meshesBuilt_;
        // The mesh is already in use at this point, so a failed store is only logged and the build
        // still succeeds.
        if (!cache.store(key, data, why)) Log::error("navigation: the mesh of " + scene + " could not be cached: " + why);
    } else {
        ++cacheLoads_;
    }

    stats_ = {};
    stats_.ok = true;
    stats_.fromCache = fromCache;
    stats_.key = key;
    const dtNavMesh& mesh = *mesh_;
    // getMaxTiles() counts slots, not tiles in use; an empty slot has no header.
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header) stats_.polygons += t->header->polyCount;
    stats_.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    // Placing comes last because it needs the new crowd. This also picks up agents that attached
    // while there was no mesh.
    for (NavAgent* a : agents_) a->place();
    return true;
}

bool NavigationWorld::install(const std::vector<uint8_t>& data, const NavMeshBuilder::Config& config, int maxAgents) {
    // Detour keeps (and frees) the tile data itself, so it gets a copy from its own allocator.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    if (!copy) return false;
    std::memcpy(copy, data.data(), data.size());
    std::unique_ptr<dtNavMesh, Free> mesh(dtAllocNavMesh());
    // Until init succeeds the copy still belongs to this function, so it is freed here. After that
    // the mesh frees it, also when the query or the crowd fails below.
    if (!mesh || dtStatusFailed(mesh->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
        dtFree(copy);
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, Free> query(dtAllocNavMeshQuery());
    // The width passed to the crowd is at least 1: a radius of 0.4 gives 0.8 and is raised to 1,
    // while 0.6 gives 1.2.
    std::unique_ptr<dtCrowd, Free> crowd(dtAllocCrowd());
    // The crowd's neighbour grid is sized by the widest agent; zombies are wider than the mesh's
    // agent radius at most by a little.
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes)) || !crowd ||
        !crowd->init(maxAgents, std::max(config.agentRadius * 2, 1.0f), mesh.get()))
        return false;
    configureCrowd(*crowd);
    // The members change only once all three objects work, so a failed attempt leaves nothing half
    // set up. Moving the owners keeps the addresses, so the query's and crowd's pointers to the
    // mesh stay valid.
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    crowd_ = std::move(crowd);
    return true;
}

void NavigationWorld::configureCrowd(dtCrowd& crowd) {
    // One avoidance set for every agent: "medium" adaptive sampling (5 directions, 2 rings,
    // 2 levels), which keeps hundreds of zombies inside a phone's frame budget.
    dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
    // p is a copy: fields not set here keep the crowd's defaults, and nothing takes effect until
    // it is written back.
    p.velBias = 0.5f;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 2;
    crowd.setObstacleAvoidanceParams(0, &p);
}

void NavigationWorld::clear() {
    // Agents leave while the crowd still exists; then crowd and query go before the mesh they
    // point to.
    for (NavAgent* a : agents_) a->unplace();
    crowd_.reset();
    query_.reset();
    mesh_.reset();
    stats_ = {};
    meshScene_.clear();
}

void NavigationWorld::onSceneLoaded(Scene& scene) {
    // A scene without active settings does not trigger a build, so its static geometry joins the
    // mesh only at the next rebuild.
    if (settingsIn(scene)) rebuild();
}

void NavigationWorld::onSceneUnloading(Scene& scene) {
    if (hasMesh() && scene.name() == meshScene_) clear();
}

// ---- Frame step -------------------------------------------------------------------------------

void NavigationWorld::afterUpdate() {
    if (!crowd_) return;
    const float dt = world_.clock().deltaTime();
    // Written so that NaN is refused as well as zero. A paused frame also leaves crowdSteps_
    // unchanged.
    if (!(dt > 0)) return;
    for (NavAgent* a : agents_) a->beforeCrowdStep();
    // Agents whose turn to be steered has not come sit the crowd's step out and coast.
    resting_.clear();
    if (steeringByTurns_)
        for (NavAgent* a : agents_)
            if (a->restFromCrowdStep(crowdSteps_, dt)) resting_.push_back(a);
    // A frame of 0.25 s gives ceil(2.5) = 3 steps of about 0.083 s; one of 0.016 s stays a single
    // step.
    const int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxCrowdStep)));
    for (int i = 0; i < steps; ++i) crowd_->update(dt / static_cast<float>(steps), nullptr);
    for (NavAgent* a : resting_) a->coast(dt);
    // Counts frames, not the partial steps above. It rises before afterCrowdStep(), so agents
    // there already see the new number.
    ++crowdSteps_;
    for (NavAgent* a : agents_) a->afterCrowdStep(dt);
}

void NavigationWorld::attach(NavAgent& agent) {
    agent.live_.nav = this;
    // The slot is the agent's index in agents_, which lets detach() find it without a search.
    agent.live_.slot = static_cast<int>(agents_.size());
    agents_.push_back(&agent);
    if (crowd_) agent.place();
}

void NavigationWorld::detach(NavAgent& agent) {
    agent.unplace();
    const int slot = agent.live_.slot;
    if (slot >= 0 && slot < static_cast<int>(agents_.size()) && agents_[static_cast<size_t>(slot)] == &agent) {
        // The last agent fills the gap, so removal is quick but the order changes: detaching A
        // from A, B, C leaves C, B. If the agent is itself the last, it is written over itself and
        // its slot is reset below.
        agents_[static_cast<size_t>(slot)] = agents_.back();
        agents_[static_cast<size_t>(slot)]->live_.slot = slot;
        agents_.pop_back();
    }
    agent.live_.slot = -1;
    agent.live_.nav = nullptr;
}

// ---- Queries ----------------------------------------------------------------------------------

dtPolyRef NavigationWorld::nearestPoly(const Vec3& p, const Vec3& halfExtents, Vec3& onMesh) const {
    if (!query_) return 0;
    dtPolyRef ref = 0;
    // Finding nothing in the box is no failure to Detour; ref simply stays 0. Callers must test
    // the result before they use onMesh.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, filter(), &ref, &onMesh.x))) return 0;
    return ref;
}

bool NavigationWorld::SamplePosition(const Vec3& point, float maxDistance, NavHit& hit) const {
    hit = {};
    if (!query_ || !(maxDistance > 0)) return false;
    Vec3 onMesh;
    if (!nearestPoly(point, Vec3(maxDistance), onMesh)) return false;
    const float d = glm::distance(point, onMesh);
    // With maxDistance 1, a mesh point 0.8 away on both x and z lies inside the box but about 1.13
    // away, so it is refused.
    if (d > maxDistance) return false; // the search box reaches further than the sphere
    hit.hit = true;
    hit.position = onMesh;
    hit.normal = kUp;
    hit.distance = d;
    return true;
}

bool NavigationWorld::CalculatePath(const Vec3& from, const Vec3& to, NavPath& path) const {
    path = {};
    if (!query_) return false;
    Vec3 start, end;
    const dtPolyRef startRef = nearestPoly(from, kNearExtents, start);
    dtPolyRef endRef = nearestPoly(to, kNearExtents, end);
    // Only the end gets the wider search, so a target inside a wall still yields a path, while a
    // start off the mesh fails.
    if (!endRef) endRef = nearestPoly(to, kFarExtents, end);
    if (!startRef || !endRef) return false;

    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int count = 0;
    const dtStatus found =
        query_->findPath(startRef, endRef, &start.x, &end.x, filter(), polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(found) || count == 0) return false;
    const dtPolyRef last = polys[static_cast<size_t>(count - 1)];
    // When the end cannot be reached, findPath still succeeds with a route to the nearest polygon
    // it found, so the last polygon has to be compared.
    const bool partial = last != endRef || dtStatusDetail(found, DT_PARTIAL_RESULT);
    if (last != endRef) { // walk to the reachable point nearest to the end
        // Starts as the requested end, so that a failed lookup leaves end unchanged.
        Vec3 reachable = end;
        query_->closestPointOnPoly(last, &end.x, &reachable.x, nullptr);
        end = reachable;
    }

    std::vector<float> corners(kMaxPathCorners * 3);
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(&start.x, &end.x, polys.data(), count, corners.data(), nullptr,
                                                nullptr, &cornerCount, kMaxPathCorners)))
        return false;
    path.corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        path.corners.emplace_back(corners[size_t(i) * 3], corners[size_t(i) * 3 + 1], corners[size_t(i) * 3 + 2]);
    // Set only at the end: the early returns leave the status Invalid and the corners empty.
    path.status = partial ? NavPath::Status::Partial : NavPath::Status::Complete;
    return true;
}

} // namespace zf
