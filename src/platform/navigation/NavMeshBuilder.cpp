/*
 * Runs Recast's voxel pipeline over a triangle soup and hands back Detour tile data as plain
 * bytes. The input is checked first, then the settings in metres become voxel units, and from
 * there each stage feeds the next: voxel grid, compact surface, regions, outlines, polygons,
 * sampled heights, Detour tile. The order is fixed, because a stage reads what the one before it
 * produced. A stage that fails ends the build with an empty vector and its reason in error. No
 * state is kept between calls.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "DetourAlloc.h"
#include "DetourNavMeshBuilder.h"
#include "Recast.h"

#include "platform/core/StaticGeometry.h"

namespace zf {
namespace {

// Recast's objects come from its own allocator; these free them on every exit path.
struct HeightfieldFree { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactFree { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContoursFree { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshFree { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailFree { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

constexpr unsigned short kWalkableFlag = 1; // Detour's default filter skips polygons without flags
// Detour holds at most 6 vertices per polygon and refuses a mesh made with more, so this can be
// lowered but not raised.
constexpr int kVertsPerPoly = 6;

// Recast indexes the vertex array without checking, so a bad index would read outside it, and a
// NaN or infinite coordinate would spoil the bounds the grid is sized from. Must pass before
// recastConfig() sees the geometry.
bool validGeometry(const TriangleSoup& g, std::string& error) {
    if (g.vertices.size() % 3 != 0) {
        error = "the vertex list is not a list of (x, y, z)";
        return false;
    }
    for (float v : g.vertices)
        if (!std::isfinite(v)) {
            error = "a vertex is not a finite number";
            return false;
        }
    // Vertices, not floats: 9 floats make 3 vertices, so index 2 passes and index 3 is refused.
    const auto count = static_cast<int64_t>(g.vertices.size() / 3);
    for (int32_t i : g.indices)
        if (i < 0 || i >= count) {
            error = "a triangle names vertex " + std::to_string(i) + " of " + std::to_string(count);
            return false;
        }
    return true;
}

// Converts the settings to whole voxels, rounding against the agent so that the mesh does not
// promise more room than it has: height and radius up, climb down. With the defaults, height 2.0 /
// 0.1 gives 20 cells, climb 0.4 / 0.1 gives 4, and radius 0.5 / 0.2 = 2.5 becomes 3 cells, which
// keeps agents 0.6 m from walls.
rcConfig recastConfig(const NavMeshBuilder::Config& c, const TriangleSoup& g) {
    rcConfig cfg{};
    cfg.cs = c.cellSize;
    cfg.ch = c.cellHeight;
    cfg.walkableSlopeAngle = c.agentSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(c.agentHeight / c.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(c.agentClimb / c.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(c.agentRadius / c.cellSize));
    // Outline edges along walls are split at 12 m, given in cells: 60 at a cell size of 0.2.
    cfg.maxEdgeLen = static_cast<int>(12.0f / c.cellSize);
    // How far, in cells, a simplified outline may stray from the voxel edge; lower values follow
    // walls closer but make more polygons.
    cfg.maxSimplificationError = 1.3f;
    // Islands smaller than about 8 x 8 cells (box tops, crates) are dropped; small regions merge.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    // Spacing of the height samples in metres. Cells of 0.2 give 1.2 m; cells of 0.1 give 0.6,
    // which is under 0.9 and becomes 0, so Recast adds no extra samples.
    cfg.detailSampleDist = c.cellSize * 6 < 0.9f ? 0 : c.cellSize * 6;
    cfg.detailSampleMaxError = c.cellHeight;
    // The bounds come first, since the grid size is worked out from them.
    rcCalcBounds(g.vertices.data(), static_cast<int>(g.vertices.size() / 3), cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

} // namespace

std::vector<uint8_t> NavMeshBuilder::build(const TriangleSoup& g, const Config& config, std::string& error) {
    // Comes before anything reads the geometry, since rcCalcBounds starts from the first vertex.
    if (g.triangleCount() == 0) {
        error = "there is no static geometry";
        return {};
    }
    if (!validGeometry(g, error)) return {};

    rcConfig cfg = recastConfig(config, g);
    // Multiplied in 64 bits, because 50000 x 50000 cells would already overflow an int. Stands
    // before the first grid allocation, so an oversized level costs no memory.
    if (static_cast<int64_t>(cfg.width) * cfg.height > kMaxGridCells) {
        error = "the level needs a " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                " cell grid; raise cellSize";
        return {};
    }

    // False turns off Recast's own logging and timers; failures are told through error alone.
    rcContext ctx(false);
    const float* verts = g.vertices.data();
    const int nverts = static_cast<int>(g.vertices.size() / 3);
    const int ntris = static_cast<int>(g.triangleCount());

    // 1. Voxelise the triangles, marking those flat enough to walk on.
    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "the voxel grid could not be made";
        return {};
    }
    // Zero is Recast's unwalkable area. Marking only raises the triangles that are flat enough, so
    // steep ones still become solid voxels that block the way.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, g.indices.data(), ntris, areas.data());
    // The climb is also the merge threshold: where two spans overlap and their tops lie within it,
    // the merged span keeps the walkable mark.
    if (!rcRasterizeTriangles(&ctx, verts, nverts, g.indices.data(), areas.data(), ntris, *solid, cfg.walkableClimb)) {
        error = "the triangles could not be voxelised";
        return {};
    }

    // 2. Drop spans an agent cannot stand on: ledges, low ceilings; keep kerbs it can step over.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    // 3. Walkable surface, shrunk by the agent radius so that agent centres keep off the walls.
    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = "the walkable surface could not be gathered";
        return {};
    }
    // The compact surface has its own copy of what it needs, so the voxel grid is freed here to
    // lower the peak memory of the later stages.
    solid.reset();
    // Has to run before the regions are built, as they are grown only over cells that are still
    // walkable.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        error = "the walkable surface could not be shrunk by the agent radius";
        return {};
    }

    // 4. Regions (watershed: fewer, better shaped polygons for open levels), contours, polygons.
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "the walkable surface could not be split into regions";
        return {};
    }
    std::unique_ptr<rcContourSet, ContoursFree> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "the region outlines could not be traced";
        return {};
    }
    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "the polygons could not be made";
        return {};
    }
    // Recast does not count an empty mesh as a failure, so a level with nothing to stand on is
    // caught here and gets a reason of its own.
    if (pmesh->npolys == 0) {
        error = "no surface is walkable (flat enough, wide and high enough for the agent)";
        return {};
    }
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "the surface heights could not be sampled";
        return {};
    }

    // 5. Detour data: every polygon walkable.
    for (int i = 0; i < pmesh->npolys; ++i)
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkableFlag;

    // Zeroed, so there are no off-mesh links and the tile sits at grid position 0, 0. The pointers
    // set below borrow from pmesh and dmesh, which must outlive dtCreateNavMeshData.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour wants these three in metres, so they come from config and not from the voxel counts
    // in cfg.
    params.walkableHeight = config.agentHeight;
    params.walkableRadius = config.agentRadius;
    params.walkableClimb = config.agentClimb;
    // Polygon vertices are stored as cell counts from bmin; origin, cs and ch must be those the
    // mesh was built with, or it would land in the wrong place.
    std::memcpy(params.bmin, pmesh->bmin, sizeof params.bmin);
    std::memcpy(params.bmax, pmesh->bmax, sizeof params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The bounding volume tree lets Detour find polygons near a point without testing all of them.
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "the Detour mesh could not be made (" + std::to_string(pmesh->nverts) +
                " vertices; one tile holds at most 65534)";
        return {};
    }
    // The buffer belongs to Detour's allocator, so it is copied out and returned with dtFree, not
    // delete or free.
    std::vector<uint8_t> out(data, data + size);
    dtFree(data);
    return out;
}

} // namespace zf
