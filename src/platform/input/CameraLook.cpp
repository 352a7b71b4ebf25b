#include "platform/input/CameraLook.h"

#include <algorithm>

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"
#include "platform/input/PlayerInput.h"

namespace zf {

ZF_REGISTER_COMPONENT(CameraLook);

void CameraLook::declareFields(FieldVisitor& f) {
    f.field("sensitivity", sensitivity);
    f.field("minimumPitch", minimumPitch);
    f.field("maximumPitch", maximumPitch);
    f.field("smoothing", smoothing);
}

void CameraLook::start() {
    // The scene may place the camera tilted; euler x is 0..360 with positive looking down.
    float x = transform().localEulerAngles().x;
    if (x > 180) x -= 360;
    pitch_ = aimedPitch_ = -x;
    input_ = findInput();
}

PlayerInput* CameraLook::findInput() {
    if (auto* own = gameObject().getComponentInParent<PlayerInput>()) return own;
    return world().findObjectOfType<PlayerInput>();
}

void CameraLook::update() {
    const float dt = world().clock().deltaTime();
    if (dt <= 0) return; // a paused game does not turn the view
    if (isFrozen()) {
        // Leave the transform to whoever froze the view (the death tip-over), and forget the aim
        // so the view does not glide on afterwards.
        aimedPitch_ = pitch_;
        return;
    }
    if (!input_) input_ = findInput();
    const float look = input_ ? input_->look().y : 0;
    const float low = std::min(minimumPitch, maximumPitch);
    const float high = std::max(minimumPitch, maximumPitch);
    aimedPitch_ = std::clamp(aimedPitch_ + look * sensitivity, low, high);
    if (smoothing > 0)
        pitch_ += (aimedPitch_ - pitch_) * std::min(1.0f, smoothing * dt);
    else
        pitch_ = aimedPitch_;
    transform().setLocalRotation(quatFromEuler({-pitch_, 0, 0}));
}

} // namespace zf
