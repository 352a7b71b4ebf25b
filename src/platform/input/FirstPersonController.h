#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

class CameraLook;
class CharacterController;
class PlayerInput;

/// The player's movement controller of the first-person kit. Each frame it walks or runs the
/// character controller on its object by the joystick, jumps it off the ground, lets it fall, and
/// turns the body left and right with the look input's x. The game reads whether the player runs
/// and switches control off and on (panels, death); disabling the component stops it too.
class FirstPersonController : public Component {
    ZF_COMPONENT(FirstPersonController)
public:
    float walkSpeed = 4;        ///< metres per second
    float runSpeed = 7;         ///< metres per second, only when running forward
    float jumpSpeed = 5;        ///< upward speed at take-off, metres per second
    bool isRunning = false;     ///< the player runs this frame
    bool controlEnabled = true; ///< input moves the player
    /// Times the physics world's gravity: falls that feel quick enough on a phone.
    float gravityMultiplier = 2;
    /// Downward speed kept on the ground, so walking down slopes and off low steps keeps contact.
    float stickToGroundSpeed = 5;
    float turnSensitivity = 1;  ///< degrees of body turn per unit of look input x

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void update() override;
    void onDisable() override;

    /// Standing on walkable ground after this frame's move.
    bool isGrounded() const { return grounded_; }
    /// What this frame's move achieved, metres per second (zero while control is off).
    Vec3 velocity() const { return velocity_; }
    float horizontalSpeed() const { return glm::length(Vec2(velocity_.x, velocity_.z)); }
    /// Forgets the move in progress (a fall's or a jump's speed), as when the player is put
    /// somewhere else.
    void stopMotion();

private:
    void findCollaborators();

    CharacterController* character_ = nullptr;
    PlayerInput* input_ = nullptr;
    CameraLook* cameraLook_ = nullptr;
    float verticalSpeed_ = 0;
    bool jumpWasHeld_ = false;
    bool grounded_ = false;
    Vec3 velocity_{0, 0, 0};
};

} // namespace zf
