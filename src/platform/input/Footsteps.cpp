/*
 * Turns the speed and grounded state of a FirstPersonController into step and landing sounds. Time
 * off the ground adds up until the first grounded frame, which decides whether a landing sounds.
 * On the ground, distance gathers until it fills a stride, and playStep then picks the clip.
 */
#include "platform/input/Footsteps.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/input/FirstPersonController.h"

namespace zf {

ZF_REGISTER_COMPONENT(Footsteps);

void Footsteps::declareFields(FieldVisitor& f) {
    f.field("settings", settings);
    f.field("audioSource", audioSource);
}

void Footsteps::start() {
    if (!audioSource) audioSource = gameObject().getComponent<AudioSource>();
    controller_ = gameObject().getComponentInParent<FirstPersonController>();
}

void Footsteps::lateUpdate() {
    const float dt = world().clock().deltaTime();
    if (dt <= 0 || !controller_) return;
    if (!controller_->isGrounded()) {
        airTime_ += dt;
        return;
    }
    if (airTime_ >= settings.minimumAirTime) {
        if (audioSource) audioSource->playOneShot(settings.landingClip, settings.volume);
        distance_ = 0; // the landing is the step
    }
    // Cleared after short hops too, so several small steps off the ground never add up to a
    // landing.
    airTime_ = 0;

    const float stride = controller_->isRunning ? settings.runStrideLength : settings.strideLength;
    if (stride <= 0) return;
    distance_ += controller_->horizontalSpeed() * dt;
    if (distance_ < stride) return;
    // Keeps the remainder: 2.0 m at a stride of 1.8 leaves 0.2 towards the next step.
    distance_ = std::fmod(distance_, stride); // one step per frame, even after a long frame
    playStep();
}

void Footsteps::playStep() {
    const int count = static_cast<int>(settings.clips.size());
    if (!audioSource || count == 0) return;
    Random& random = world().random();
    // Never the same clip twice in a row when there is a choice.
    int pick = random.range(0, count);
    // Moves on by 1 to count - 1 places, which cannot come back round to lastClip_: with 4 clips
    // and last 1, the result is 2, 3 or 0.
    if (count > 1 && pick == lastClip_) pick = (lastClip_ + 1 + random.range(0, count - 1)) % count;
    lastClip_ = pick;
    audioSource->playOneShot(settings.clips[static_cast<size_t>(pick)], settings.volume);
}

} // namespace zf
