// Collider shapes: scale, bounds, bad values (an error naming the object, nothing in the world,
// no crash) and the fixed geometry handed to the navigation mesh.
#include <gtest/gtest.h>

#include "PhysicsProbe.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

class ColliderShapeTest : public ::testing::Test {
protected:
    PhysicsWorld& physics() { return tw->system<PhysicsWorld>(); }
    // Casts a ray of length 20. The hit is copied out on a miss as well, so callers look at it
    // only after a true result.
    bool rayHits(const Vec3& from, const Vec3& dir, RaycastHit* out = nullptr) {
        RaycastHit hit;
        const bool found = physics().Raycast(from, dir, hit, 20);
        if (out) *out = hit;
        return found;
    }
    TestWorld tw;
};

// The parent's scale of 2 doubles everything below it: the local offset of 1 puts the jar at x =
// 2, the centre offset of 1 becomes 2, and the radius becomes 1. The ray from above therefore
// meets the sphere at y = 3.
TEST_F(ColliderShapeTest, ShapesFollowTheirObjectsPlacementAndScale) {
    GameObject& parent = tw->createObject("Shelf");
    parent.transform().setLocalScale({2, 2, 2});
    GameObject& o = tw->createObject("Jar", &parent.transform());
    o.transform().setLocalPosition({1, 0, 0});
    auto& sphere = o.addComponent<SphereCollider>();
    sphere.radius = 0.5f;
    sphere.center = {0, 1, 0};
    tw.frames(1, 0.02f);
    Bounds b = sphere.bounds();
    EXPECT_NEAR(glm::length(b.center - Vec3(2, 2, 0)), 0, 1e-3f) << "centre offset scaled with the object";
    EXPECT_NEAR(b.extents.x, 1, 0.05f) << "radius 0.5 at scale 2";
    RaycastHit hit;
    ASSERT_TRUE(rayHits({2, 10, 0}, {0, -1, 0}, &hit));
    EXPECT_NEAR(hit.point.y, 3, 1e-3f);

    // Only the parent is touched. The sphere must follow to (1, 1, 5) with radius 0.5, so its top
    // is at 1.5, and its former place must be empty.
    parent.transform().setPosition({0, 0, 5});
    parent.transform().setLocalScale({1, 1, 1});
    tw.frames(1, 0.02f);
    ASSERT_TRUE(rayHits({1, 10, 5}, {0, -1, 0}, &hit)) << "moved and rebuilt when the object changed";
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    EXPECT_FALSE(rayHits({2, 10, 0}, {0, -1, 0}));
}

TEST_F(ColliderShapeTest, CapsuleLiesAlongItsDirection) {
    auto& capsule = tw->createObject("Log").addComponent<CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 4;
    // Direction 0 lays the capsule along x. The height of 4 includes the round ends, so it reaches
    // from x = -2 to 2 and the ray from -10 hits after 8.
    capsule.direction = 0;
    tw.frames(1, 0.02f);
    const Bounds b = capsule.bounds();
    EXPECT_NEAR(b.extents.x, 2, 0.05f);
    EXPECT_NEAR(b.extents.y, 0.5f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(rayHits({-10, 0, 0}, {1, 0, 0}, &hit));
    EXPECT_NEAR(hit.distance, 8, 1e-3f);
}

TEST_F(ColliderShapeTest, MeshCollidersHitTheirTriangles) {
    GameObject& o = tw->createObject("Ramp");
    o.transform().setPosition({0, 1, 0});
    auto& mesh = o.addComponent<MeshCollider>();
    // Two triangles form a 2 by 2 square that the object lifts to y = 1. Their winding makes them
    // face upwards, towards the rays. No frame runs before the first ray, so the mesh must be
    // found without one.
    mesh.setMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(rayHits({0.5f, 5, 0.5f}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider, &mesh);
    EXPECT_NEAR(hit.point.y, 1, 1e-3f);
    // The square ends at x = 1, so this ray passes beside it.
    EXPECT_FALSE(rayHits({1.5f, 5, 0}, {0, -1, 0}));
}

struct BadShape {
    const char* name;
    // Adds the faulty collider and returns it, so the test can handle all shapes through the base
    // class.
    std::function<Collider&(GameObject&)> make;
    std::function<void(Collider&)> fix;
    // Part of the logged error that tells which value was refused.
    const char* complaint;
};
class BadShapes : public ColliderShapeTest, public ::testing::WithParamInterface<BadShape> {};

// One collider goes through its whole life here: refused with a single error, missing from rays,
// overlaps and static geometry, then accepted after the fix without a new error.
TEST_P(BadShapes, LogOnceNamingTheObjectStayOutAndRecoverWhenFixed) {
    LogCapture log;
    addBox(tw.world(), "Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& holder = tw->createObject("Crates");
    GameObject& o = tw->createObject("Broken", &holder.transform());
    o.transform().setPosition({0, 2, 0});
    Collider& c = GetParam().make(o);
    o.addComponent<Rigidbody>(); // a body too: nothing of it may reach the world
    tw.frames(10, 0.02f);

    // Must be an ASSERT, because the lines below read the first entry.
    ASSERT_EQ(log.errors().size(), 1u) << "one error, not one per step";
    EXPECT_NE(log.errors()[0].find("Crates/Broken"), std::string::npos) << log.errors()[0];
    EXPECT_NE(log.errors()[0].find(GetParam().complaint), std::string::npos) << log.errors()[0];
    EXPECT_FALSE(c.isInPhysicsWorld());
    RaycastHit hit;
    ASSERT_TRUE(rayHits({0, 10, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Ground") << "the broken collider is not there";
    // The sphere reaches down to y = 1.6, well above the ground, so anything it finds would be the
    // broken object.
    EXPECT_TRUE(physics().OverlapSphere({0, 2, 0}, 0.4f).empty());
    TriangleSoup soup;
    // Marked static for this check only. Otherwise the soup would stay empty just because the
    // object is not static, and the bad shape would not be tested.
    o.isStatic = true;
    c.appendStaticGeometry(soup);
    EXPECT_EQ(soup.triangleCount(), 0u);
    o.isStatic = false;

    GetParam().fix(c);
    tw.frames(1, 0.02f);
    EXPECT_TRUE(c.isInPhysicsWorld());
    ASSERT_TRUE(rayHits({0, 10, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider, &c);
    EXPECT_EQ(log.errors().size(), 1u);
}

// Turns a setter for one collider type into the general form the table holds. The setter is
// captured by value because the returned function outlives this call.
template <class T>
std::function<Collider&(GameObject&)> maker(std::function<void(T&)> set) {
    // The return type has to be written out; a deduced one would drop the reference and return a
    // copy.
    return [set](GameObject& o) -> Collider& {
        T& c = o.addComponent<T>();
        set(c);
        return c;
    };
}
// The cast is unchecked, so a table row must use the same type in its maker and its fixer.
template <class T>
std::function<void(Collider&)> fixer(std::function<void(T&)> set) {
    return [set](Collider& c) { set(static_cast<T&>(c)); };
}

void leaveEmpty(MeshCollider&) {}
void oneTriangle(MeshCollider& m) { m.setMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 2, 1}); }
// Three vertices allow indices 0 to 2, so 7 points past the end.
void indexOutside(MeshCollider& m) { m.setMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 2, 7}); }

// Each row spoils one value and its fixer repairs that same value; the zero scale is repaired on
// the transform, not on the box. NaN has its own row because every comparison with it is false, so
// a plain test for radius <= 0 would let it pass.
const BadShape kBadShapes[] = {
        BadShape{"ZeroBox", maker<BoxCollider>([](BoxCollider& b) { b.size = {0, 1, 1}; }),
                 fixer<BoxCollider>([](BoxCollider& b) { b.size = {1, 1, 1}; }), "box size"},
        BadShape{"NegativeBox", maker<BoxCollider>([](BoxCollider& b) { b.size = {1, -1, 1}; }),
                 fixer<BoxCollider>([](BoxCollider& b) { b.size = {1, 1, 1}; }), "box size"},
        BadShape{"ZeroScaleBox", maker<BoxCollider>([](BoxCollider& b) { b.transform().setLocalScale({1, 0, 1}); }),
                 fixer<BoxCollider>([](BoxCollider& b) { b.transform().setLocalScale({1, 1, 1}); }), "scale"},
        BadShape{"ZeroSphere", maker<SphereCollider>([](SphereCollider& s) { s.radius = 0; }),
                 fixer<SphereCollider>([](SphereCollider& s) { s.radius = 0.5f; }), "radius"},
        BadShape{"NaNSphere", maker<SphereCollider>([](SphereCollider& s) { s.radius = std::nanf(""); }),
                 fixer<SphereCollider>([](SphereCollider& s) { s.radius = 0.5f; }), "radius"},
        BadShape{"NegativeCapsule", maker<CapsuleCollider>([](CapsuleCollider& c) { c.radius = -1; }),
                 fixer<CapsuleCollider>([](CapsuleCollider& c) { c.radius = 0.5f; }), "radius"},
        BadShape{"CapsuleDirection", maker<CapsuleCollider>([](CapsuleCollider& c) { c.direction = 5; }),
                 fixer<CapsuleCollider>([](CapsuleCollider& c) { c.direction = 1; }), "direction"},
        BadShape{"EmptyMesh", maker<MeshCollider>(leaveEmpty), fixer<MeshCollider>(oneTriangle), "no triangles"},
        BadShape{"MeshIndexOutside", maker<MeshCollider>(indexOutside), fixer<MeshCollider>(oneTriangle),
                 "outside"}};
INSTANTIATE_TEST_SUITE_P(Values, BadShapes, ::testing::ValuesIn(kBadShapes),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ColliderShapeTest, StaticSolidCollidersGiveWorldTrianglesForNavigation) {
    BoxCollider& floor = addBox(tw.world(), "Floor", {0, -0.5f, 0}, {10, 1, 10});
    floor.gameObject().isStatic = true;
    BoxCollider& loose = addBox(tw.world(), "Loose", {5, 1, 0}, {1, 1, 1});
    BoxCollider& zone = addBox(tw.world(), "Zone", {0, 1, 0}, {2, 2, 2});
    zone.gameObject().isStatic = true;
    zone.isTrigger = true;

    TriangleSoup soup;
    floor.appendStaticGeometry(soup);
    ASSERT_EQ(soup.triangleCount(), 12u);
    float top = -100, bottom = 100;
    // The vertices are a flat list of x, y, z, so starting at 1 and stepping by 3 visits the
    // heights alone.
    for (size_t i = 1; i < soup.vertices.size(); i += 3) {
        top = std::max(top, soup.vertices[i]);
        bottom = std::min(bottom, soup.vertices[i]);
    }
    // The floor is 1 high around y = -0.5, so the triangles are in world space only if they span
    // -1 to 0.
    EXPECT_FLOAT_EQ(top, 0);
    EXPECT_FLOAT_EQ(bottom, -1);

    // A separate soup, so the floor's 12 triangles do not hide a wrong contribution. Each call
    // fails a different condition: not static, a trigger, disabled.
    TriangleSoup none;
    loose.appendStaticGeometry(none);
    zone.appendStaticGeometry(none);
    floor.setEnabled(false);
    floor.appendStaticGeometry(none);
    EXPECT_EQ(none.triangleCount(), 0u) << "moving, trigger and disabled colliders are not fixed geometry";
}

} // namespace
} // namespace zf::test
