#include "platform/input/FirstPersonController.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"
#include "platform/input/CameraLook.h"
#include "platform/input/PlayerInput.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"

namespace zf {

namespace {
constexpr float kRunThreshold = 0.1f; // joystick forward needed to count as running
constexpr float kDefaultGravity = -9.81f;
} // namespace

ZF_REGISTER_COMPONENT(FirstPersonController);

void FirstPersonController::declareFields(FieldVisitor& f) {
    f.field("walkSpeed", walkSpeed);
    f.field("runSpeed", runSpeed);
    f.field("jumpSpeed", jumpSpeed);
    f.field("isRunning", isRunning);
    f.field("controlEnabled", controlEnabled);
    f.field("gravityMultiplier", gravityMultiplier);
    f.field("stickToGroundSpeed", stickToGroundSpeed);
    f.field("turnSensitivity", turnSensitivity);
}

void FirstPersonController::start() { findCollaborators(); }

void FirstPersonController::findCollaborators() {
    if (!character_) character_ = gameObject().getComponent<CharacterController>();
    if (!input_) input_ = gameObject().getComponent<PlayerInput>();
    if (!input_) input_ = world().findObjectOfType<PlayerInput>();
    if (!cameraLook_) cameraLook_ = gameObject().getComponentInChildren<CameraLook>();
}

void FirstPersonController::stopMotion() {
    isRunning = false;
    velocity_ = {0, 0, 0};
    verticalSpeed_ = 0;
}

void FirstPersonController::onDisable() { stopMotion(); }

void FirstPersonController::update() {
    const float dt = world().clock().deltaTime();
    if (dt <= 0) {
        // Paused: no move, no turn; a fall goes on where it was once the game resumes.
        isRunning = false;
        velocity_ = {0, 0, 0};
        return;
    }
    if (!character_ || !input_) findCollaborators();
    if (!controlEnabled || !character_ || !character_->isActiveAndEnabled()) {
        stopMotion();
        return;
    }

    Vec2 move = input_ ? input_->move() : Vec2(0, 0);
    if (glm::length(move) > 1) move = glm::normalize(move);
    const bool jumpHeld = input_ && input_->jumpHeld();
    const bool runHeld = input_ && input_->runHeld();
    const float turn = input_ ? input_->look().x * turnSensitivity : 0;

    Transform& body = transform();
    if (turn != 0 && !(cameraLook_ && cameraLook_->isFrozen()))
        body.setRotation(glm::normalize(angleAxis(turn, kUp) * body.rotation()));

    isRunning = runHeld && move.y > kRunThreshold;
    const float speed = isRunning ? runSpeed : walkSpeed;
    // Level directions, so a tilted body never walks into the floor or the air.
    Vec3 forward = body.forward();
    forward.y = 0;
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : kForward;
    const Vec3 right = glm::cross(kUp, forward);
    const Vec3 horizontal = (right * move.x + forward * move.y) * speed;

    if (grounded_) {
        // A fresh press only: holding jump does not hop on every landing.
        verticalSpeed_ = jumpHeld && !jumpWasHeld_ ? jumpSpeed : -stickToGroundSpeed;
    } else {
        const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
        const float gravity = physics ? physics->gravity().y : kDefaultGravity;
        verticalSpeed_ += gravity * gravityMultiplier * dt;
    }
    jumpWasHeld_ = jumpHeld;

    const uint32_t flags = character_->Move((horizontal + kUp * verticalSpeed_) * dt);
    const bool wasGrounded = grounded_;
    grounded_ = (flags & CollisionBelow) != 0;
    // Walking off an edge starts the fall from rest, not at the speed that held it to the ground.
    if (wasGrounded && !grounded_ && verticalSpeed_ < 0) verticalSpeed_ = 0;
    if ((flags & CollisionAbove) && verticalSpeed_ > 0) verticalSpeed_ = 0; // head on the ceiling
    velocity_ = character_->velocity();
}

} // namespace zf
