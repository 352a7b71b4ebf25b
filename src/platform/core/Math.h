#pragma once
// The game's 3-D math: GLM vectors and quaternions, with the conventions of the scenes:
// x right, y up, z forward; angles in degrees at the API; Euler angles apply z, then x, then y.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace zf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// An RGBA colour with float channels in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color white() { return {1, 1, 1, 1}; }
    static Color red() { return {1, 0, 0, 1}; }
};

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

/// Rotation from Euler angles in degrees, applied z first, then x, then y.
Quat quatFromEuler(const Vec3& degrees);
/// Euler angles in degrees (each in 0..360) of a rotation, the inverse of quatFromEuler.
Vec3 eulerFromQuat(const Quat& q);
/// Rotation that looks along forward with the given up direction (identity for a zero forward).
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
/// Rotation of the given angle in degrees about an axis.
Quat angleAxis(float degrees, const Vec3& axis);
/// Angle in degrees between two directions.
float angleBetween(const Vec3& a, const Vec3& b);

} // namespace zf
