#pragma once
// What a Bullet object's user index says its user pointer holds (0: neither, a query's probe).

namespace zf {

inline constexpr int kColliderObject = 1; // a Collider with an object of its own
inline constexpr int kBodyObject = 2;     // a Rigidbody's body
} // namespace zf
