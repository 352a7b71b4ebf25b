/*
 * Converts vectors, quaternions and placements component by component; Bullet's quaternion
 * constructor takes w last, GLM's takes it first.
 */
#pragma once
// Conversions between the game's GLM math and Bullet's.
#include <LinearMath/btTransform.h>

#include "platform/core/Math.h"

namespace zf {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
// glm::normalize turns a zero quaternion into identity, which Bullet can make a matrix from.
inline btTransform toBt(const Vec3& position, const Quat& rotation) {
    return btTransform(toBt(glm::normalize(rotation)), toBt(position));
}

} // namespace zf
