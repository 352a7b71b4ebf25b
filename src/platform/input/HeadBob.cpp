#include "platform/input/HeadBob.h"

#include "platform/input/PlayerSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/input/FirstPersonController.h"

namespace zf {

namespace {
constexpr float kMovingSpeed = 0.1f; // metres per second below which the player stands
}

ZF_REGISTER_COMPONENT(HeadBob);

void HeadBob::declareFields(FieldVisitor& f) { f.field("settings", settings); }

void HeadBob::start() {
    rest_ = transform().localPosition();
    controller_ = gameObject().getComponentInParent<FirstPersonController>();
}

void HeadBob::lateUpdate() {
    const float dt = world().clock().deltaTime();
    if (dt <= 0) return;
    const float speed = controller_ && controller_->isActiveAndEnabled() ? controller_->horizontalSpeed() : 0;
    const bool walking = speed > kMovingSpeed && controller_->isGrounded();
    // The player may switch the bob off (motion sickness): the view then eases to rest and stays.
    const bool allowed = world().system<PlayerSettings>().on(PlayerSettings::Value::HeadBob);
    const float wanted = !walking || !allowed ? 0 : controller_->isRunning ? settings.runAmplitudeScale : 1;
    const float ease = std::max(settings.returnSpeed, 0.0f) * dt;
    intensity_ += std::clamp(wanted - intensity_, -ease, ease);

    if (walking) {
        // Faster paces sway faster, in step with the strides.
        const float pace = controller_->walkSpeed > 0 ? speed / controller_->walkSpeed : 1;
        phase_ = std::fmod(phase_ + glm::two_pi<float>() * settings.frequency * pace * dt, glm::two_pi<float>());
    } else if (intensity_ <= 0) {
        phase_ = 0; // the next walk starts from rest
    }
    const Vec3 bob{std::sin(phase_) * settings.sideAmplitude, std::sin(2 * phase_) * settings.amplitude, 0};
    transform().setLocalPosition(rest_ + bob * intensity_);
}

} // namespace zf
