#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zf {

struct TriangleSoup;

/// Turns a level's fixed geometry into Detour navigation mesh data with Recast: one tile
/// covering the whole level (a 100 m x 100 m level at 0.2 m cells is a 500 x 500 grid).
class NavMeshBuilder {
public:
    /// What the mesh is built for. Lengths in metres, the slope in degrees.
    struct Config {
        float agentRadius = 0.5f;   ///< Walls are kept this far away. [Limit: >= 0]
        float agentHeight = 2.0f;   ///< Lowest ceiling an agent passes under. [Limit: > 0]
        float agentClimb = 0.4f;    ///< Highest step an agent walks up. [Limit: >= 0]
        float agentSlope = 45;      ///< Steepest walkable slope. [Limit: 0..90]
        float cellSize = 0.2f;      ///< Horizontal voxel size. [Limit: > 0]
        float cellHeight = 0.1f;    ///< Vertical voxel size. [Limit: > 0]
    };

    /// Largest voxel grid (width x depth cells) a build may use, so that a bad cell size
    /// gives an error instead of exhausting memory.
    static constexpr int64_t kMaxGridCells = int64_t(4096) * 4096;
    /// Grows when the build steps or their fixed parameters change, so old cache files miss.
    static constexpr uint32_t kVersion = 1;

    /// Detour tile data for dtNavMesh::init, or empty with why in error (no walkable surface,
    /// a grid too large, a Recast step that failed).
    static std::vector<uint8_t> build(const TriangleSoup& geometry, const Config& config, std::string& error);
};

} // namespace zf
