// The unit meshes every renderer of a shape kind is drawn with.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/ShapeMesh.h"
#include "support/CaseNames.h"

namespace zf {
namespace {

using test::PrintTo;

struct MeshCase {
    const char* name;
    ShapeKind kind;
    size_t triangles;
};

constexpr size_t kSlices = ShapeMesh::kSlices, kStacks = ShapeMesh::kStacks;

class ShapeMeshTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(ShapeMeshTest, TriangleCount) {
    EXPECT_EQ(ShapeMesh::build(GetParam().kind).triangleCount(), GetParam().triangles);
}

TEST_P(ShapeMeshTest, FillsTheUnitCubeExactly) {
    const ShapeMesh mesh = ShapeMesh::build(GetParam().kind);
    Vec3 low(1e9f), high(-1e9f);
    for (const auto& v : mesh.vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(low[axis], -0.5f, 1e-4f) << "axis " << axis;
        EXPECT_NEAR(high[axis], 0.5f, 1e-4f) << "axis " << axis;
    }
}

TEST_P(ShapeMeshTest, TrianglesFaceOutwardsAndAgreeWithTheNormals) {
    const ShapeMesh mesh = ShapeMesh::build(GetParam().kind);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(face), 1e-7f) << "triangle " << i / 3 << " has no area";
        // Every shape is convex around its centre: out of the shape is away from the origin.
        const Vec3 centroid = (a.position + b.position + c.position) / 3.0f;
        EXPECT_GT(glm::dot(face, centroid), 0) << "triangle " << i / 3 << " faces inwards";
        EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeMeshTest,
    ::testing::Values(MeshCase{"Box", ShapeKind::Box, 12},
                      // Two per quad, one at each pole.
                      MeshCase{"Sphere", ShapeKind::Sphere, 2 * kSlices * (kStacks - 1)},
                      // Two round ends of kStacks/2 rings and the straight band between them.
                      MeshCase{"Capsule", ShapeKind::Capsule, 2 * kSlices * (kStacks - 1) + 2 * kSlices},
                      // Two caps as fans, the side as quads.
                      MeshCase{"Cylinder", ShapeKind::Cylinder, 4 * kSlices}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(ShapeMeshTest, CapsuleEndsAreRoundAtTwiceItsWidth) {
    // Stretched to (1, 2, 1) the capsule's ends are half spheres of radius 0.5: every point of
    // the end below the band lies on the sphere around (0, -0.5, 0).
    for (const auto& v : ShapeMesh::capsule().vertices) {
        const Vec3 p = v.position * Vec3(1, 2, 1);
        if (p.y < -0.5f - 1e-4f) {
            EXPECT_NEAR(glm::length(p - Vec3(0, -0.5f, 0)), 0.5f, 1e-4f);
        }
    }
}

TEST(ShapeMeshTest, ShapeNames) {
    EXPECT_EQ(shapeKindNamed("box"), ShapeKind::Box);
    EXPECT_EQ(shapeKindNamed("sphere"), ShapeKind::Sphere);
    EXPECT_EQ(shapeKindNamed("capsule"), ShapeKind::Capsule);
    EXPECT_EQ(shapeKindNamed("cylinder"), ShapeKind::Cylinder);
    EXPECT_EQ(shapeKindNamed("Box"), std::nullopt);
    EXPECT_EQ(shapeKindNamed("cone"), std::nullopt);
}

} // namespace
} // namespace zf
