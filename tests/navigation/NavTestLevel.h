#pragma once
// Levels for the navigation suite, made in code: static boxes on a ground slab.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/StaticGeometry.h"
#include "platform/core/World.h"

namespace zf {
class NavAgent;
class NavigationWorld;
class NavMeshSettings;
} // namespace zf

namespace zf::test {

/// A box of static geometry around its object (the stand-in for a level's colliders).
class TestBox : public Component, public StaticGeometryProvider {
    ZF_COMPONENT(TestBox)
public:
    TestBox() = default;
    explicit TestBox(Vec3 boxHalfExtents) : halfExtents(boxHalfExtents) {}
    Vec3 halfExtents{0.5f};
    void declareFields(FieldVisitor& f) override;
    void appendStaticGeometry(TriangleSoup& out) const override;
};

/// One static box of a level: its centre and half extents.
struct BoxSpec {
    Vec3 center;
    Vec3 halfExtents;
};

/// The ground of the suite's levels: 20 m x 20 m, its top at y = 0, centred on the origin.
inline constexpr BoxSpec kGround{{0, -0.5f, 0}, {10, 0.5f, 10}};
/// A wall across the middle of the ground, 12 m wide and 2 m high: agents walk around it.
inline constexpr BoxSpec kWall{{0, 1, 0}, {6, 1, 0.25f}};

/// Loads a scene of the given boxes (and, with settings, a NavMeshSettings object) the way a
/// scene file does, so that its load builds the mesh. Meshes are cached in cacheDir.
NavMeshSettings* loadLevel(World& world, const std::filesystem::path& cacheDir, const std::vector<BoxSpec>& boxes,
                           const std::string& sceneName = "Yard", bool withSettings = true);

/// A new object at position with a NavAgent.
NavAgent& spawnAgent(World& world, const Vec3& position, const std::string& name = "Zombie");

} // namespace zf::test
