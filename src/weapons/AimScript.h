#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

class AudioSource;
class Camera;
class CameraLook;
class PlayerInput;

/// The weapon view: glides between the hip and the aim position and narrows the weapon camera's
/// field of view while the zoom toggle is on, and sways behind the player's look input.
class AimScript : public Component {
    ZF_COMPONENT(AimScript)
public:
    /// This frame's horizontal look input. [Unit: look units]
    float mouseX = 0;
    /// This frame's vertical look input. [Unit: look units]
    float mouseY = 0;
    Quat rotationSpeed{1, 0, 0, 0};  ///< the sway target rotation
    bool isMelee = false;            ///< never aims
    float aimSpeed = 6.5f;           ///< sway speed [Limit: >= 0]
    float moveSpeed = 15;            ///< speed of the move between hip and aim positions [Limit: >= 0]
    Vec3 defaultPosition{0, 0, 0};   ///< local position at the hip
    Vec3 zoomPosition{0, 0, 0};      ///< local position while aiming
    /// The camera that draws the weapon; its field of view zooms.
    Camera* gunCamera = nullptr;
    /// Speed of the field-of-view change toward its target. [Unit: 1/s] [Limit: >= 0]
    float fovSpeed = 15;
    float zoomFov = 30;              ///< degrees while aiming [Limit: 1..179]
    float defaultFov = 60;           ///< degrees at the hip [Limit: 1..179]
    /// Optional: played when aiming starts.
    AudioSource* aimSound = nullptr;
    /// The aim sound has played for the present aim.
    bool soundHasPlayed = false;
    /// The scene's player input, found on creation.
    PlayerInput* playerInput = nullptr;
    CameraLook* playerCamera = nullptr; ///< its smoothing factor smooths the sway
    Vec2 lookAt{0, 0};               ///< smoothed look input
    float aimSpeedF = 0;             ///< this frame's sway speed

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;
    void update() override;

private:
    void findKit();
    bool aiming() const;
    void moveView(const Vec3& position, float fov, float dt);
    void sway(float dt);
};

} // namespace zf
