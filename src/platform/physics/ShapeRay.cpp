#include "platform/physics/ShapeRay.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

namespace zf {
namespace {

/// First entry of m + t d (t in [0, 1]) into the ball of radius r around the origin, from outside
/// it; the moved start m is given as its components, the terms are dd = d.d and md = m.d.
bool ballEntry(btScalar mm, btScalar md, btScalar dd, btScalar r, btScalar& t) {
    mm -= r * r;
    if (mm > 0 && md >= 0) return false; // outside and heading away
    const btScalar disc = md * md - dd * mm;
    if (disc < 0 || dd <= 0) return false;
    t = std::max<btScalar>((-md - std::sqrt(disc)) / dd, 0);
    return t <= 1;
}

bool sphereEntry(const btVector3& a, const btVector3& d, btScalar r, btScalar& t, btVector3& n) {
    const btScalar mm = a.dot(a);
    if (mm < r * r) return false;
    if (!ballEntry(mm, a.dot(d), d.dot(d), r, t)) return false;
    n = a + d * t;
    return true;
}

bool boxEntry(const btVector3& a, const btVector3& d, const btVector3& half, btScalar& t, btVector3& n) {
    btScalar enter = 0, leave = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (std::abs(a[i]) > half[i]) return false;
            continue;
        }
        const btScalar inv = 1 / d[i];
        btScalar t0 = (-half[i] - a[i]) * inv, t1 = (half[i] - a[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) {
        // The start lies within every slab: inside the box, or on its surface.
        int face = -1;
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[i]) >= half[i] && d[i] * a[i] < 0) face = i;
        if (face < 0) return false;
        axis = face;
    }
    t = enter;
    n = btVector3(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

/// A capsule along y: the segment from -halfHeight to halfHeight grown by r. Written out in
/// components (the caller turns other axes to y), which keeps the numbers in registers.
bool capsuleEntry(const btVector3& a, const btVector3& d, btScalar halfHeight, btScalar r, btScalar& t, btVector3& n) {
    const btScalar ax = a.x(), ay = a.y(), az = a.z(), dx = d.x(), dy = d.y(), dz = d.z();
    // Inside: nearer the axis segment than the radius.
    const btScalar above = ay - std::clamp(ay, -halfHeight, halfHeight);
    const btScalar side = ax * ax + az * az;
    if (side + above * above < r * r) return false;
    bool found = false;
    btScalar best = 2, s;
    // The side: the infinite cylinder, where the entry lies between the two caps' centres.
    const btScalar sideDD = dx * dx + dz * dz, sideMD = ax * dx + az * dz;
    if (sideDD > 0 && ballEntry(side, sideMD, sideDD, r, s)) {
        const btScalar height = ay + dy * s;
        if (height >= -halfHeight && height <= halfHeight) {
            best = s;
            found = true;
            n = btVector3(ax + dx * s, 0, az + dz * s);
        }
    }
    const btScalar dd = sideDD + dy * dy;
    for (const btScalar end : {-halfHeight, halfHeight}) {
        const btScalar my = ay - end;
        if (ballEntry(side + my * my, sideMD + my * dy, dd, r, s) && s < best) {
            best = s;
            found = true;
            n = btVector3(ax + dx * s, my + dy * s, az + dz * s);
        }
    }
    t = best;
    return found;
}

/// The same vector with its axis `up` and y exchanged (its own inverse).
btVector3 upAsY(const btVector3& v, int up) {
    if (up == 0) return btVector3(v.y(), v.x(), v.z());
    if (up == 2) return btVector3(v.x(), v.z(), v.y());
    return v;
}

} // namespace

ShapeRayAnswer simpleShapeRay(const btCollisionObject& o, const btVector3& from, const btVector3& to,
                              btScalar& fraction, btVector3& normal, int& child) {
    const btCollisionShape* shape = o.getCollisionShape();
    const btTransform& world = o.getWorldTransform();
    const btTransform* onObject = nullptr; // the child's place on its object
    child = -1;
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (compound->getNumChildShapes() != 1) return ShapeRayAnswer::NotSimple;
        onObject = &compound->getChildTransform(0);
        shape = compound->getChildShape(0);
        child = 0;
    }
    const int type = shape->getShapeType();
    if (type != SPHERE_SHAPE_PROXYTYPE && type != BOX_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE)
        return ShapeRayAnswer::NotSimple;
    // All three keep their scaling in the convex base; read without a virtual call.
    const auto* convex = static_cast<const btConvexInternalShape*>(shape);
    if (convex->btConvexInternalShape::getLocalScaling() != btVector3(1, 1, 1)) return ShapeRayAnswer::NotSimple;
    // The segment in the shape's own frame, point by point (cheaper than composing the frames).
    btVector3 a = world.invXform(from), b = world.invXform(to);
    if (onObject) {
        a = onObject->invXform(a);
        b = onObject->invXform(b);
    }
    const btVector3 d = b - a;
    btVector3 n;
    bool hit = false;
    switch (type) {
    case SPHERE_SHAPE_PROXYTYPE:
        hit = sphereEntry(a, d, static_cast<const btSphereShape*>(shape)->getRadius(), fraction, n);
        break;
    case BOX_SHAPE_PROXYTYPE:
        hit = boxEntry(a, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), fraction, n);
        break;
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        const int up = capsule->getUpAxis();
        hit = capsuleEntry(upAsY(a, up), upAsY(d, up), capsule->getHalfHeight(), capsule->getRadius(), fraction, n);
        n = upAsY(n, up);
        break;
    }
    }
    if (!hit || !(n.length2() > 0)) return ShapeRayAnswer::Miss;
    if (onObject) n = onObject->getBasis() * n;
    normal = (world.getBasis() * n).normalized();
    return ShapeRayAnswer::Hit;
}

} // namespace zf
