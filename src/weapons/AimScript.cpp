#include "weapons/AimScript.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"
#include "platform/input/CameraLook.h"
#include "platform/input/PlayerInput.h"
#include "platform/input/PlayerSettings.h"
#include "platform/render/Camera.h"

namespace zf {

ZF_REGISTER_COMPONENT(AimScript);

namespace {

// Each frame closes this fraction of the remaining gap.
float gapFraction(float rate, float dt) { return std::clamp(rate * dt, 0.0f, 1.0f); }

float lerp(float from, float to, float t) { return from + (to - from) * t; }

} // namespace

void AimScript::declareFields(FieldVisitor& f) {
    f.field("mouseX", mouseX);
    f.field("mouseY", mouseY);
    f.field("isMelee", isMelee);
    f.field("aimSpeed", aimSpeed, FieldLimits::atLeast(0));
    f.field("moveSpeed", moveSpeed, FieldLimits::atLeast(0));
    f.field("defaultPosition", defaultPosition);
    f.field("zoomPosition", zoomPosition);
    f.field("gunCamera", gunCamera);
    f.field("fovSpeed", fovSpeed, FieldLimits::atLeast(0));
    f.field("zoomFov", zoomFov, FieldLimits::between(1, 179));
    f.field("defaultFov", defaultFov, FieldLimits::between(1, 179));
    f.field("aimSound", aimSound);
    f.field("soundHasPlayed", soundHasPlayed);
    f.field("playerInput", playerInput);
    f.field("playerCamera", playerCamera);
    f.field("aimSpeedF", aimSpeedF);
}

// Touch controls only: the platform shows no pointer cursor to hide.
void AimScript::awake() { findKit(); }

// Again before the first frame: in a scene built in code the player may come after the weapon.
void AimScript::start() { findKit(); }

void AimScript::findKit() {
    if (!playerInput) playerInput = world().findObjectOfType<PlayerInput>();
    if (!playerCamera) playerCamera = world().findObjectOfType<CameraLook>();
}

bool AimScript::aiming() const { return playerInput && playerInput->zoomToggle(); }

void AimScript::update() {
    const float dt = world().clock().deltaTime();
    if (dt <= 0) return; // paused: the view holds still
    // The player's field of view stands for the designed one; the zoom narrows it in proportion.
    const PlayerSettings& settings = world().system<PlayerSettings>();
    const float viewFov = static_cast<float>(settings.get(PlayerSettings::Value::FieldOfView));
    const float fovScale = defaultFov > 0 ? viewFov / defaultFov : 1;
    if (!aiming() || isMelee) {
        moveView(defaultPosition, viewFov, dt);
        soundHasPlayed = false;
    } else {
        moveView(zoomPosition, std::clamp(zoomFov * fovScale, 1.0f, 179.0f), dt);
        if (!soundHasPlayed) {
            if (aimSound) aimSound->play();
            soundHasPlayed = true;
        }
    }
    sway(dt);
}

void AimScript::moveView(const Vec3& position, float fov, float dt) {
    const float t = gapFraction(moveSpeed, dt);
    transform().setLocalPosition(transform().localPosition() + (position - transform().localPosition()) * t);
    if (gunCamera) gunCamera->fieldOfView = lerp(gunCamera->fieldOfView, fov, gapFraction(fovSpeed, dt));
}

void AimScript::sway(float dt) {
    // With the sway switched off (motion sickness) the weapon settles and stays put.
    const bool swayOn = world().system<PlayerSettings>().on(PlayerSettings::Value::WeaponSway);
    const Vec2 look = playerInput && swayOn ? playerInput->look() + playerInput->shootDrag() : Vec2{0, 0};
    mouseX = look.x;
    mouseY = look.y;
    // Without the camera look there is no smoothing factor and the view does not sway.
    const float smoothing = playerCamera ? gapFraction(playerCamera->smoothing, dt) : 0;
    lookAt.x = lerp(lookAt.x, mouseX, smoothing);
    lookAt.y = lerp(lookAt.y, mouseY, smoothing);
    rotationSpeed = quatFromEuler({-lookAt.y, lookAt.x, 0});
    aimSpeedF = aimSpeed * (aiming() ? 0.25f : 0.5f);
    transform().setLocalRotation(glm::slerp(transform().localRotation(), rotationSpeed, gapFraction(aimSpeedF, dt)));
}

} // namespace zf
