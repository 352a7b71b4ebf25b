#include "platform/physics/ShapeRay.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

namespace zf {
namespace {

/// First entry of a + t d (t in [0, 1]) into the ball of radius r around c, from outside it.
bool ballEntry(const btVector3& a, const btVector3& d, const btVector3& c, btScalar r, btScalar& t) {
    const btVector3 m = a - c;
    const btScalar dd = d.dot(d), md = m.dot(d), mm = m.dot(m) - r * r;
    if (mm > 0 && md >= 0) return false; // outside and heading away
    const btScalar disc = md * md - dd * mm;
    if (disc < 0 || dd <= 0) return false;
    t = std::max<btScalar>((-md - std::sqrt(disc)) / dd, 0);
    return t <= 1;
}

bool sphereEntry(const btVector3& a, const btVector3& d, btScalar r, btScalar& t, btVector3& n) {
    if (a.length2() < r * r) return false;
    if (!ballEntry(a, d, btVector3(0, 0, 0), r, t)) return false;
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

bool capsuleEntry(const btVector3& a, const btVector3& d, int up, btScalar halfHeight, btScalar r, btScalar& t,
                  btVector3& n) {
    // Inside: nearer the axis segment than the radius.
    btVector3 nearest(0, 0, 0);
    nearest[up] = std::clamp<btScalar>(a[up], -halfHeight, halfHeight);
    if ((a - nearest).length2() < r * r) return false;
    bool found = false;
    btScalar best = 2;
    // The side: the infinite cylinder, where the entry lies between the two caps' centres.
    btVector3 sideA = a, sideD = d;
    sideA[up] = 0;
    sideD[up] = 0;
    btScalar s;
    if (sideD.length2() > 0 && ballEntry(sideA, sideD, btVector3(0, 0, 0), r, s)) {
        const btScalar height = a[up] + d[up] * s;
        if (height >= -halfHeight && height <= halfHeight) {
            best = s;
            found = true;
            n = sideA + sideD * s;
        }
    }
    for (const btScalar end : {-halfHeight, halfHeight}) {
        btVector3 centre(0, 0, 0);
        centre[up] = end;
        if (ballEntry(a, d, centre, r, s) && s < best) {
            best = s;
            found = true;
            n = a + d * s - centre;
        }
    }
    t = best;
    return found;
}

} // namespace

ShapeRayAnswer simpleShapeRay(const btCollisionObject& o, const btVector3& from, const btVector3& to,
                              btScalar& fraction, btVector3& normal, int& child) {
    const btCollisionShape* shape = o.getCollisionShape();
    btTransform frame = o.getWorldTransform();
    child = -1;
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (compound->getNumChildShapes() != 1) return ShapeRayAnswer::NotSimple;
        frame = frame * compound->getChildTransform(0);
        shape = compound->getChildShape(0);
        child = 0;
    }
    if (shape->getLocalScaling() != btVector3(1, 1, 1)) return ShapeRayAnswer::NotSimple;
    const btVector3 a = frame.invXform(from);
    const btVector3 d = frame.invXform(to) - a;
    btVector3 n;
    bool hit = false;
    switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        hit = sphereEntry(a, d, static_cast<const btSphereShape*>(shape)->getRadius(), fraction, n);
        break;
    case BOX_SHAPE_PROXYTYPE:
        hit = boxEntry(a, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), fraction, n);
        break;
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        hit = capsuleEntry(a, d, capsule->getUpAxis(), capsule->getHalfHeight(), capsule->getRadius(), fraction, n);
        break;
    }
    default:
        return ShapeRayAnswer::NotSimple;
    }
    if (!hit || !(n.length2() > 0)) return ShapeRayAnswer::Miss;
    normal = (frame.getBasis() * n).normalized();
    return ShapeRayAnswer::Hit;
}

} // namespace zf
