#include "platform/physics/BroadphaseRayWalk.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "platform/physics/BulletObjects.h"
#include "platform/physics/RayCallback.h"
#include "platform/physics/ShapeRay.h"

namespace zf {
namespace {

// Room around boxes for the hits Bullet's casts report up to a centimetre ahead of the surface.
constexpr float kCastSlack = 0.05f;

/// A segment from `from` along `d`, set up for Bullet's slab test against boxes.
struct SegmentSlabs {
    SegmentSlabs(const btVector3& start, const btVector3& d) : from(start) {
        for (int i = 0; i < 3; ++i) {
            inverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
            signs[i] = inverse[i] < 0;
        }
    }
    /// Where the segment enters the box, as a fraction of it (0 from inside), if before `limit`.
    /// Bullet's slab test (btRayAabb2), reading the corners where they lie instead of copying them.
    bool enters(const btVector3& lo, const btVector3& hi, btScalar limit, btScalar& entry) const {
        const btVector3* bounds[2] = {&lo, &hi};
        btScalar tmin = (bounds[signs[0]]->x() - from.x()) * inverse.x();
        btScalar tmax = (bounds[1 - signs[0]]->x() - from.x()) * inverse.x();
        const btScalar tymin = (bounds[signs[1]]->y() - from.y()) * inverse.y();
        const btScalar tymax = (bounds[1 - signs[1]]->y() - from.y()) * inverse.y();
        if (tmin > tymax || tymin > tmax) return false;
        if (tymin > tmin) tmin = tymin;
        if (tymax < tmax) tmax = tymax;
        const btScalar tzmin = (bounds[signs[2]]->z() - from.z()) * inverse.z();
        const btScalar tzmax = (bounds[1 - signs[2]]->z() - from.z()) * inverse.z();
        if (tmin > tzmax || tzmin > tmax) return false;
        if (tzmin > tmin) tmin = tzmin;
        if (tzmax < tmax) tmax = tzmax;
        if (!(tmin < limit && tmax > 0)) return false;
        entry = std::max<btScalar>(tmin, 0);
        return true;
    }
    btVector3 from, inverse;
    unsigned int signs[3];
};

/// Where a segment first enters an object's box (the box of its shape in the object's own axes,
/// grown by pad), as a fraction of the segment; false if it misses. A shape lies inside that box,
/// so nothing on it is met before the entry.
bool segmentEntry(const btCollisionObject& o, const btVector3& from, const btVector3& to, btScalar pad,
                  btScalar& entry) {
    const btCollisionShape* shape = o.getCollisionShape();
    if (!shape) return false;
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btTransform& t = o.getWorldTransform();
    const btVector3 a = t.invXform(from);
    const btVector3 grow(pad, pad, pad);
    return SegmentSlabs(a, t.invXform(to) - a).enters(lo - grow, hi + grow, 1, entry);
}

} // namespace

void castRay(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to, RayCallback& cb,
             std::vector<PhysicsWorld::RayStackEntry>& stack) {
    const btVector3 d = to - from;
    // Room for Bullet's casts, which report a hit just ahead of the surface, and more on long rays,
    // whose fractions are coarser: as a fraction of the ray, so that boxes compare with hits.
    const btScalar pad = kCastSlack + d.length() * 1e-6f;
    const btScalar padFraction = pad / std::max<btScalar>(d.length(), 1e-6f);
    const SegmentSlabs segment(from, d);
    // Boxes entered later than this hold nothing nearer than the nearest hit so far.
    auto limit = [&] { return cb.m_closestHitFraction + padFraction; };
    // The walk waits on memory, not arithmetic: what a reached box leads to is fetched ahead.
    // An object whose own box is current is met by that box, tighter than the tree's grown one.
    auto reached = [&](const btDbvtNode* n, btScalar& entry) {
        if (!n) return false;
        if (n->isinternal()) {
            if (!segment.enters(n->volume.Mins(), n->volume.Maxs(), limit(), entry)) return false;
            __builtin_prefetch(n->childs[0]);
            __builtin_prefetch(n->childs[1]);
            return true;
        }
        const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
        const bool current = proxy->m_collisionFilterGroup == kBoxCurrent;
        if (!segment.enters(current ? proxy->m_aabbMin : n->volume.Mins(), current ? proxy->m_aabbMax : n->volume.Maxs(),
                            limit(), entry))
            return false;
        __builtin_prefetch(proxy->m_clientObject);
        return true;
    };
    // Of two boxes the ray reaches, the nearer is walked at once and the farther kept for later
    // (on a tie the second first); returns the one to walk next, or null.
    auto nearerOf = [&](const btDbvtNode* a, const btDbvtNode* b) -> const btDbvtNode* {
        btScalar ea = 0, eb = 0;
        const bool hitA = reached(a, ea), hitB = reached(b, eb);
        if (hitA && hitB) {
            if (ea < eb) {
                stack.push_back({b, eb});
                return a;
            }
            stack.push_back({a, ea});
            return b;
        }
        return hitA ? a : hitB ? b : nullptr;
    };
    // The next kept box that is not beyond the nearest hit found meanwhile.
    auto nextKept = [&]() -> const btDbvtNode* {
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back().node;
            const btScalar entry = stack.back().entry;
            stack.pop_back();
            if (entry < limit()) return node;
        }
        return nullptr;
    };
    btTransform fromFrame(btMatrix3x3::getIdentity(), from), toFrame(btMatrix3x3::getIdentity(), to);
    stack.clear();
    // Down the nearer side until a leaf or a dead end, then on from the nearest box kept.
    for (const btDbvtNode* node = nearerOf(broadphase.m_sets[0].m_root, broadphase.m_sets[1].m_root);
         node || (node = nextKept());) {
        if (node->isinternal()) {
            node = nearerOf(node->childs[0], node->childs[1]);
            continue;
        }
        auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
        node = nullptr;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(proxy)) continue;
        btScalar fraction;
        btVector3 normal;
        int child;
        switch (simpleShapeRay(*o, from, to, fraction, normal, child)) {
        case ShapeRayAnswer::Miss:
            break;
        case ShapeRayAnswer::Hit:
            if (fraction < cb.m_closestHitFraction) {
                btCollisionWorld::LocalShapeInfo part{-1, child};
                btCollisionWorld::LocalRayResult r(o, child >= 0 ? &part : nullptr, normal, fraction);
                cb.addSingleResult(r, true);
            }
            break;
        case ShapeRayAnswer::NotSimple: {
            btScalar boxEntry;
            if (segmentEntry(*o, from, to, pad, boxEntry) && boxEntry < cb.m_closestHitFraction)
                btCollisionWorld::rayTestSingle(fromFrame, toFrame, const_cast<btCollisionObject*>(o),
                                                o->getCollisionShape(), o->getWorldTransform(), cb);
            break;
        }
        }
    }
}

} // namespace zf
