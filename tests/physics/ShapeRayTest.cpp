// The closed-form ray tests of capsules, spheres and boxes: known answers, and agreement with
// Bullet's own iterative ray test over many random shapes and rays.
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "platform/physics/ShapeRay.h"
#include "support/CaseNames.h"

namespace zf::test {
namespace {

using test::PrintTo;

/// One Bullet object with the given shape, posed at origin with rotation, optionally as the one
/// child of a compound (turned by childTurn relative to the object).
struct ShapeObject {
    ShapeObject(std::unique_ptr<btCollisionShape> s, const btVector3& origin, const btQuaternion& rotation,
                bool inCompound = false, const btQuaternion& childTurn = btQuaternion::getIdentity())
        : shape(std::move(s)) {
        if (inCompound) {
            // Passing false turns off the compound's bounding tree, which a single child does not
            // need.
            compound = std::make_unique<btCompoundShape>(false);
            compound->addChildShape(btTransform(childTurn, btVector3(0.1f, -0.2f, 0.3f)), shape.get());
            object.setCollisionShape(compound.get());
        } else {
            object.setCollisionShape(shape.get());
        }
        object.setWorldTransform(btTransform(rotation, origin));
    }
    // Bullet keeps plain pointers to shapes, so this struct owns them. Members are destroyed in
    // reverse order: first the object, then the compound, then the shape they both refer to.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCompoundShape> compound;
    btCollisionObject object;
};

// Points are in world space, with the shape standing at (10, 0, 0). The fraction runs from 0 at
// from to 1 at to, and it and the normal are compared for hits alone.
struct KnownCase {
    const char* name;
    int shape; // 0 capsule (radius 0.3, half height 0.5, upright), 1 sphere (radius 0.5), 2 box (half 0.5, 1, 1.5)
    btVector3 from, to;
    ShapeRayAnswer answer;
    float fraction;
    btVector3 normal;
};

// Bullet's capsule height is the distance between the cap centres, so 1.0 gives a half height of
// 0.5 and 1.6 from tip to tip. The box takes half extents. Any kind other than 0 or 1 makes the
// box.
std::unique_ptr<btCollisionShape> makeShape(int kind) {
    switch (kind) {
    case 0: return std::make_unique<btCapsuleShape>(0.3f, 1.0f);
    case 1: return std::make_unique<btSphereShape>(0.5f);
    default: return std::make_unique<btBoxShape>(btVector3(0.5f, 1, 1.5f));
    }
}

class ShapeRayKnown : public ::testing::TestWithParam<KnownCase> {};

TEST_P(ShapeRayKnown, MeetsTheSurfaceWhereItIs) {
    const KnownCase& c = GetParam();
    // The shapes stand at (10, 0, 0), the capsule and sphere turned, which must not matter to them.
    const btQuaternion turn(btVector3(0, 1, 0), c.shape == 2 ? 0 : 1.1f);
    ShapeObject s(makeShape(c.shape), btVector3(10, 0, 0), turn);
    btScalar fraction = -1;
    btVector3 normal(0, 0, 0);
    // Starts at a value that is no valid answer here: a shape outside a compound must set it to
    // -1, on a miss as well as on a hit.
    int child = 7;
    ASSERT_EQ(simpleShapeRay(s.object, c.from, c.to, fraction, normal, child), c.answer);
    EXPECT_EQ(child, -1);
    if (c.answer != ShapeRayAnswer::Hit) return;
    EXPECT_NEAR(fraction, c.fraction, 1e-5f);
    EXPECT_NEAR((normal - c.normal).length(), 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeRayKnown,
    ::testing::Values(
        KnownCase{"CapsuleSide", 0, {8, 0.2f, 0}, {12, 0.2f, 0}, ShapeRayAnswer::Hit, 1.7f / 4, {-1, 0, 0}},
        KnownCase{"CapsuleTopCapAlongTheAxis", 0, {10, 3, 0}, {10, -3, 0}, ShapeRayAnswer::Hit, 2.2f / 6, {0, 1, 0}},
        KnownCase{"CapsuleCapFromTheSide", 0, {8, 0.7f, 0}, {12, 0.7f, 0}, ShapeRayAnswer::Hit,
                  (2 - std::sqrt(0.09f - 0.04f)) / 4, btVector3(-std::sqrt(0.05f), 0.2f, 0) / 0.3f},
        KnownCase{"CapsuleGrazedJustOutside", 0, {8, 0, 0.301f}, {12, 0, 0.301f}, ShapeRayAnswer::Miss, 0, {}},
        KnownCase{"CapsuleFromInside", 0, {10, 0.6f, 0}, {12, 0.6f, 0}, ShapeRayAnswer::Miss, 0, {}},
        KnownCase{"CapsuleTooShort", 0, {8, 0, 0}, {9.6f, 0, 0}, ShapeRayAnswer::Miss, 0, {}},
        KnownCase{"CapsuleBehind", 0, {11, 0, 0}, {15, 0, 0}, ShapeRayAnswer::Miss, 0, {}},
        KnownCase{"SphereFront", 1, {10, 0, -2}, {10, 0, 2}, ShapeRayAnswer::Hit, 1.5f / 4, {0, 0, -1}},
        KnownCase{"SphereOffCentre", 1, {10.3f, 0, -2}, {10.3f, 0, 2}, ShapeRayAnswer::Hit, 1.6f / 4, {0.6f, 0, -0.8f}},
        KnownCase{"SphereFromInside", 1, {10, 0, 0}, {10, 0, 2}, ShapeRayAnswer::Miss, 0, {}},
        KnownCase{"BoxFace", 2, {10, 0, -5}, {10, 0, 5}, ShapeRayAnswer::Hit, 3.5f / 10, {0, 0, -1}},
        KnownCase{"BoxSlanted", 2, {8, 0, 0}, {12, 2, 0}, ShapeRayAnswer::Hit, 1.5f / 4, {-1, 0, 0}},
        KnownCase{"BoxStartingOnItsFace", 2, {9.5f, 0, 0}, {12, 0, 0}, ShapeRayAnswer::Hit, 0, {-1, 0, 0}},
        KnownCase{"BoxBesideAFace", 2, {8, 1.01f, 0}, {12, 1.01f, 0}, ShapeRayAnswer::Miss, 0, {}},
        KnownCase{"BoxFromInside", 2, {10, 0, 0}, {12, 0, 0}, ShapeRayAnswer::Miss, 0, {}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(ShapeRay, CompoundChildrenAndOtherShapes) {
    // The one child of a compound reports its index.
    ShapeObject boxed(makeShape(2), btVector3(10, 0, 0), btQuaternion::getIdentity(), true);
    btScalar fraction;
    btVector3 normal;
    int child = -1;
    // The ray runs at y -0.2 and z 0.3, through the centre of the child. The box's near face is at
    // 10.1 - 0.5 = 9.6, giving 4.6 / 10 = 0.46.
    ASSERT_EQ(simpleShapeRay(boxed.object, {5, -0.2f, 0.3f}, {15, -0.2f, 0.3f}, fraction, normal, child),
              ShapeRayAnswer::Hit);
    EXPECT_EQ(child, 0);
    EXPECT_NEAR(fraction, (10.1f - 0.5f - 5) / 10, 1e-5f) << "the child sits 0.1 further along x";

    // Scaled shapes, compounds of two and other kinds are left to Bullet.
    ShapeObject scaled(makeShape(1), btVector3(0, 0, 0), btQuaternion::getIdentity());
    // The object points at this same shape, so scaling it after construction still reaches the ray
    // test.
    scaled.shape->setLocalScaling(btVector3(2, 1, 1));
    EXPECT_EQ(simpleShapeRay(scaled.object, {-5, 0, 0}, {5, 0, 0}, fraction, normal, child), ShapeRayAnswer::NotSimple);
    ShapeObject pair(makeShape(1), btVector3(0, 0, 0), btQuaternion::getIdentity(), true);
    // The same sphere is added a second time; two children are enough to make the compound not
    // simple.
    pair.compound->addChildShape(btTransform::getIdentity(), pair.shape.get());
    EXPECT_EQ(simpleShapeRay(pair.object, {-5, 0, 0}, {5, 0, 0}, fraction, normal, child), ShapeRayAnswer::NotSimple);
    ShapeObject cylinder(std::make_unique<btCylinderShape>(btVector3(1, 1, 1)), btVector3(0, 0, 0), btQuaternion::getIdentity());
    EXPECT_EQ(simpleShapeRay(cylinder.object, {-5, 0, 0}, {5, 0, 0}, fraction, normal, child), ShapeRayAnswer::NotSimple);
}

/// Signed distance from a point in the shape's own frame to the shape of makeShape(kind).
float signedDistance(int kind, const btVector3& p) {
    switch (kind) {
    case 0: {
        // The nearest point of the capsule's inner segment; beyond its ends the clamp picks a cap
        // centre.
        const btVector3 axis(0, std::clamp(p.y(), -0.5f, 0.5f), 0);
        return (p - axis).length() - 0.3f;
    }
    case 1: return p.length() - 0.5f;
    default: {
        // Each part of q tells how far the point is beyond that pair of faces. At (0.7, 0, 0) q is
        // (0.2, -1, -1.5) and the distance is 0.2. At (0.4, 0, 0) every part is negative and the
        // largest, -0.1, is the distance to the nearest face.
        const btVector3 q = p.absolute() - btVector3(0.5f, 1, 1.5f);
        const btVector3 outside(std::max(q.x(), 0.0f), std::max(q.y(), 0.0f), std::max(q.z(), 0.0f));
        return outside.length() + std::min(std::max(q.x(), std::max(q.y(), q.z())), 0.0f);
    }
    }
}

TEST(ShapeRay, MatchesTheTrueSurfaceAndBulletOnRandomShapesAndRays) {
    // The truth by marching along the segment with the shape's distance function; only cases
    // that stay clear of the surface by kBand at the start and at their nearest are compared.
    // Bullet's iterative answer lands before ours: in nearly all cases by at most two centimetres,
    // on some grazing rays by a good deal more.
    constexpr float kBand = 0.02f;
    // A fixed seed repeats the same cases on each run of a build, so the case number in a failure
    // message can be found again.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(-1, 1);
    auto point = [&](float size) { return btVector3(unit(random), unit(random), unit(random)) * size; };
    // The last part lies between 0.5 and 2.5, so the quaternion is never near zero length when
    // normalized.
    auto turn = [&] { return btQuaternion(unit(random), unit(random), unit(random), unit(random) + 1.5f).normalized(); };
    int clearHits = 0, clearMisses = 0, bulletHits = 0, bulletFarAhead = 0;
    for (int i = 0; i < 20000; ++i) {
        // Kinds change with each case and the compound every third one, so all six combinations
        // come round every six cases. Every fifth ray ends close to the shape's origin, which
        // gives ends inside or just short of it.
        const int kind = i % 3;
        const bool inCompound = (i / 3) % 2 == 1;
        const btVector3 at = point(3);
        ShapeObject s(makeShape(kind), at, turn(), inCompound, turn());
        const btVector3 from = at + point(4), to = (i % 5 == 0) ? at + point(0.5f) : at + point(4);
        const btTransform frame = inCompound ? s.object.getWorldTransform() * s.compound->getChildTransform(0)
                                             : s.object.getWorldTransform();
        // Moves the ray into the shape's own frame, where signedDistance works. The transforms
        // only turn and shift, so lengths and fractions stay the same as in the world.
        const btVector3 a = frame.invXform(from), d = frame.invXform(to) - a;
        const float length = d.length();

        const float start = signedDistance(kind, a);
        float nearest = start, truth = -1;
        for (int k = 1; k <= 1000; ++k)
            nearest = std::min(nearest, signedDistance(kind, a + d * (static_cast<float>(k) / 1000.0f)));
        // A ray that starts inside keeps truth at -1, matching the rule that it counts as a miss.
        if (start > 0 && nearest <= 0) {
            float t = 0;
            for (int k = 0; k < 10000 && t <= 1; ++k) {
                // No surface is nearer than gap, so moving that far along the ray cannot jump past
                // the first crossing.
                const float gap = signedDistance(kind, a + d * t);
                if (gap < 1e-6f) break;
                t += gap / length;
            }
            truth = t;
        }
        // The extra 0.01 covers the gaps between samples. A ray is at most about 13.9 long, so
        // samples are at most 0.0139 apart and the true nearest distance is at most 0.007 below
        // the sampled one. A start well inside is clear whatever follows, as the answer is then a
        // miss.
        const bool clear = std::abs(start) > kBand && (start < 0 || std::abs(nearest) > kBand + 0.01f);

        btScalar fraction = -1;
        btVector3 normal;
        int child;
        const ShapeRayAnswer ours = simpleShapeRay(s.object, from, to, fraction, normal, child);
        // Both the bare shape and the one-child compound have to be answered here, not left to
        // Bullet.
        ASSERT_NE(ours, ShapeRayAnswer::NotSimple);
        if (clear) {
            const bool expectHit = truth >= 0 && truth <= 1;
            ASSERT_EQ(ours == ShapeRayAnswer::Hit, expectHit) << "case " << i << ", starting " << start << " from it";
            if (expectHit) {
                // Compared as distances, so the tolerance means the same for short and long rays.
                EXPECT_NEAR(fraction * length, truth * length, 1e-3f) << "case " << i;
                ++clearHits;
            } else {
                ++clearMisses;
            }
        }
        // Hits too near the surface to compare still go on to the normal checks below.
        if (ours != ShapeRayAnswer::Hit) continue;
        EXPECT_NEAR(normal.length(), 1, 1e-4f);
        EXPECT_LE(normal.dot(to - from), 1e-4f * length) << "case " << i << ": the normal faces the ray";

        btCollisionWorld::ClosestRayResultCallback bullet(from, to);
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), &s.object,
                                        s.object.getCollisionShape(), s.object.getWorldTransform(), bullet);
        if (!clear || !bullet.hasHit()) continue;
        ++bulletHits;
        // Positive when Bullet reports the hit earlier along the ray than ours.
        const float ahead = (fraction - bullet.m_closestHitFraction) * length;
        EXPECT_GE(ahead, -2e-3f) << "case " << i << ": Bullet met the surface after us";
        EXPECT_LE(ahead, 0.15f) << "case " << i;
        bulletFarAhead += ahead > kBand ? 1 : 0;
        // Boxes are left out because their normal jumps from one face to another at an edge, where
        // a small difference in the hit point can change it completely. On round shapes it turns
        // gradually, and 0.95 allows about 18 degrees.
        if (kind != 2) {
            EXPECT_GT(normal.dot(bullet.m_hitNormalWorld), 0.95f) << "case " << i;
        }
    }
    // These minimums keep the test from passing because too few cases were clear enough to
    // compare.
    EXPECT_GT(clearHits, 3000);
    EXPECT_GT(clearMisses, 3000);
    EXPECT_GT(bulletHits, 3000);
    // Fewer than one Bullet hit in fifty may be more than kBand ahead; with 5000 hits that means
    // at most 99.
    EXPECT_LT(bulletFarAhead, bulletHits / 50);
}

} // namespace
} // namespace zf::test
