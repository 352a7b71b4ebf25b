/*
 * Subtracts the listener's position, undoes the rotation, then negates z for OpenAL.
 */
#include "platform/audio/ListenerPose.h"

namespace zf {

Vec3 ListenerPose::heardPosition(const Vec3& worldPoint) const {
    const Vec3 local = glm::inverse(rotation_) * (worldPoint - position_);
    return {local.x, local.y, -local.z};
}

} // namespace zf
