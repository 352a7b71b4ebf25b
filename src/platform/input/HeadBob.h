#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/HeadBobSettings.h"

namespace zf {

class FirstPersonController;

/// The camera's bob while the player walks or runs, on the camera object under the player. It
/// follows the distance actually covered, so walking into a wall does not bob; standing or
/// being in the air lets the camera settle back at its rest position.
class HeadBob : public Component {
    ZF_COMPONENT(HeadBob)
public:
    HeadBobSettings settings;

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void lateUpdate() override;

    /// The camera's place when the player stands still (its local position at start).
    const Vec3& restPosition() const { return rest_; }
    /// This frame's offset from rest.
    Vec3 offset() const { return transform().localPosition() - rest_; }

private:
    FirstPersonController* controller_ = nullptr;
    Vec3 rest_{0, 0, 0};
    float phase_ = 0;     // radians along the sway cycle
    float intensity_ = 0; // eases between 0 (rest) and the pace's amplitude scale
};

} // namespace zf
