#pragma once
#include <functional>

#include "platform/core/Component.h"

namespace zf {

class PlayerInput;

/// The camera look of the first-person kit, on the camera object (a child of the player): tilts
/// the view up and down with the look input's y, within limits. The body's turn left and right
/// is the movement controller's. The weapon's sway reads the smoothing factor.
class CameraLook : public Component {
    ZF_COMPONENT(CameraLook)
public:
    float sensitivity = 1;     ///< degrees of tilt per unit of look input y
    float minimumPitch = -80;  ///< degrees, looking down is negative
    float maximumPitch = 80;   ///< degrees, looking up is positive
    /// Per second: how fast the view closes on where the player aims it (0 = at once).
    float smoothing = 15;
    /// While this answers true the view does not turn at all (the player is dead); whoever owns
    /// the condition sets it at run time.
    std::function<bool()> frozenWhen;

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void update() override;

    bool isFrozen() const { return frozenWhen && frozenWhen(); }
    /// The present tilt in degrees, up positive.
    float pitch() const { return pitch_; }

private:
    PlayerInput* findInput();

    PlayerInput* input_ = nullptr;
    float pitch_ = 0;
    float aimedPitch_ = 0;
};

} // namespace zf
