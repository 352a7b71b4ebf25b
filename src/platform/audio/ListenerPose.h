#pragma once
#include "platform/core/Math.h"

namespace zf {

/// Where the ears are and how they face, in world space (x right, y up, z forward).
class ListenerPose {
public:
    ListenerPose() = default;
    ListenerPose(const Vec3& position, const Quat& rotation) : position_(position), rotation_(rotation) {}

    const Vec3& position() const { return position_; }
    const Quat& rotation() const { return rotation_; }

    /// A world point as the listener hears it, in OpenAL's axes: x to the listener's right, y up,
    /// -z ahead (OpenAL is right-handed, the game's world left-handed).
    Vec3 heardPosition(const Vec3& worldPoint) const;

private:
    Vec3 position_{0, 0, 0};
    Quat rotation_{1, 0, 0, 0};
};

} // namespace zf
