#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DetourNavMesh.h"

#include "platform/core/Math.h"
#include "platform/core/StaticGeometry.h"
#include "platform/core/System.h"
#include "platform/navigation/NavHit.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/navigation/NavPath.h"

class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace zf {

class NavAgent;
class World;

/// The level's navigation mesh and the crowd of agents walking on it.
///
/// When a scene holding a NavMeshSettings loads, the mesh is built with Recast from the static
/// geometry of every loaded scene (objects marked static, active, with a StaticGeometryProvider
/// component). Built meshes are kept in cacheFolder()/<key>.bin, the key a hash of the geometry
/// and the settings, so a level that did not change loads without a build.
///
/// All NavAgents share one DetourCrowd, stepped once per frame after the components' frame
/// steps with the game's frame time (nothing moves while the time scale is 0).
class NavigationWorld : public System {
public:
    /// Longest time step the crowd takes at once; a longer frame is split so that a hitch does
    /// not make agents cut through corners. [Unit: s]
    static constexpr float kMaxCrowdStep = 0.1f;
    /// Search box for points that should be on the mesh (agents, path starts). [Unit: m]
    static constexpr Vec3 kNearExtents{1.0f, 2.0f, 1.0f};
    /// Wider search for points off the mesh (inside a wall, past the edge). [Unit: m]
    static constexpr Vec3 kFarExtents{10.0f, 10.0f, 10.0f};

    struct BuildStats {
        bool ok = false;        ///< a mesh is in use
        bool fromCache = false; ///< it was read from the cache instead of built
        uint64_t key = 0;       ///< cache key of the geometry and settings
        int polygons = 0;
        double milliseconds = 0;
    };

    explicit NavigationWorld(World& world);
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    void afterUpdate() override;
    void onSceneLoaded(Scene& scene) override;
    void onSceneUnloading(Scene& scene) override;

    // ---- Building -----------------------------------------------------------------------------
    /// Builds (or loads from the cache) the mesh of the loaded scenes' static geometry with the
    /// first active NavMeshSettings (defaults without one). False, with an error naming the
    /// scene, when nothing is walkable; the agents then stay where they are.
    bool rebuild();
    /// Builds from given geometry; levelName names the level in errors.
    bool build(const TriangleSoup& geometry, const NavMeshBuilder::Config& config, int maxAgents,
               std::string_view levelName);
    /// Drops the mesh and the crowd; agents stay where they are until a mesh comes.
    void clear();
    bool hasMesh() const { return mesh_ != nullptr; }
    const BuildStats& lastBuild() const { return stats_; }
    /// Meshes built with Recast, and meshes read from the cache, since this World began.
    int meshesBuilt() const { return meshesBuilt_; }
    int cacheLoads() const { return cacheLoads_; }
    /// Where built meshes are kept: UserFolders::cacheDir()/navmesh unless set (tests point it
    /// at a folder of their own).
    const std::filesystem::path& cacheFolder() const { return cacheFolder_; }
    void setCacheFolder(std::filesystem::path folder) { cacheFolder_ = std::move(folder); }
    /// The static geometry of the loaded scenes, as the build sees it.
    TriangleSoup gatherGeometry() const;

    // ---- Queries ------------------------------------------------------------------------------
    /// Nearest point on the mesh within maxDistance of point; false (hit.hit false) if none.
    bool SamplePosition(const Vec3& point, float maxDistance, NavHit& hit) const;
    /// Shortest path from the mesh point nearest to from to the one nearest to to (Partial when
    /// it ends at the reachable point nearest to to). False when either is far from the mesh.
    bool CalculatePath(const Vec3& from, const Vec3& to, NavPath& path) const;

    // ---- Agents -------------------------------------------------------------------------------
    /// Enabled agents, on the crowd or waiting for a mesh.
    int agentCount() const { return static_cast<int>(agents_.size()); }
    /// The crowd, query and filter the agents use (nullptr without a mesh).
    dtCrowd* crowd() const { return crowd_.get(); }
    dtNavMeshQuery* query() const { return query_.get(); }
    dtNavMesh* navMesh() const { return mesh_.get(); }
    const dtQueryFilter* filter() const;
    /// Crowd steps taken so far; agents use it to tell fresh crowd data from stale.
    int64_t crowdSteps() const { return crowdSteps_; }
    /// Agents may be steered every few steps and with less care (NavAgent::steeringInterval,
    /// NavAgent::fullSteering); off, every agent is steered fully every step whatever it asks
    /// (to compare the two).
    void setSteeringByTurns(bool allowed) { steeringByTurns_ = allowed; }
    bool steeringByTurns() const { return steeringByTurns_; }
    /// Up to this many agents, every one is steered with full care (NavMeshSettings::
    /// fullSteeringAgents of the mesh's level; set at each build).
    void setFullSteeringAgents(int count) { fullSteeringAgents_ = count; }
    int fullSteeringAgents() const { return fullSteeringAgents_; }
    /// Whether every agent is steered with full care now, whatever it asks.
    bool steersEveryAgentFully() const {
        return !steeringByTurns_ || agentCount() <= fullSteeringAgents_;
    }
    /// Agents that sat out the last crowd step, coasting.
    int coastingAgents() const { return static_cast<int>(resting_.size()); }
    /// Sets up a crowd's avoidance the way the agents use it (also for bare-crowd comparisons).
    static void configureCrowd(dtCrowd& crowd);
    /// Nearest mesh polygon within halfExtents of p: its reference (0 if none) and the point.
    dtPolyRef nearestPoly(const Vec3& p, const Vec3& halfExtents, Vec3& onMesh) const;

private:
    friend class NavAgent;
    struct Free {
        void operator()(dtNavMesh* p) const;
        void operator()(dtNavMeshQuery* p) const;
        void operator()(dtCrowd* p) const;
    };

    void attach(NavAgent& agent);
    void detach(NavAgent& agent);
    bool install(const std::vector<uint8_t>& data, const NavMeshBuilder::Config& config, int maxAgents);

    World& world_;
    std::filesystem::path cacheFolder_;
    std::unique_ptr<dtNavMesh, Free> mesh_;
    std::unique_ptr<dtNavMeshQuery, Free> query_;
    std::unique_ptr<dtCrowd, Free> crowd_;
    std::vector<NavAgent*> agents_;
    std::vector<NavAgent*> resting_; // agents sitting out this frame's crowd step
    std::string meshScene_;
    BuildStats stats_;
    int meshesBuilt_ = 0;
    int cacheLoads_ = 0;
    int64_t crowdSteps_ = 0;
    bool steeringByTurns_ = true;
    int fullSteeringAgents_ = NavMeshSettings::kDefaultFullSteeringAgents;
};

} // namespace zf
