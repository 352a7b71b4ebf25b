/*
 * Plays a flashbang's effect on the player's view and hearing. Raising isBlinded makes the next
 * update() start Effect(), which sets blur and whiteness to their peaks, switches the reverb on
 * and clears both flags after effectTimer. The fading is done by update() itself, every frame and
 * independently of that timer.
 */
#include "weapons/FlashbangEffectScript.h"

#include <algorithm>

#include "platform/audio/AudioReverbZone.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MotionBlur.h"
#include "platform/ui/OpacityGroup.h"

namespace zf {

ZF_REGISTER_COMPONENT(FlashbangEffectScript);

void FlashbangEffectScript::declareFields(FieldVisitor& f) {
    f.field("isBlinded", isBlinded);
    f.field("routineStarted", routineStarted);
    f.field("effectTimer", effectTimer, FieldLimits::atLeast(0));
    f.field("alphaTransitionMultiplier", alphaTransitionMultiplier, FieldLimits::atLeast(0));
    f.field("imageAlphaValue", imageAlphaValue);
    f.field("blurTransitionMultiplier", blurTransitionMultiplier, FieldLimits::atLeast(0));
    f.field("motionBlurValue", motionBlurValue);
    f.field("effectCamera", effectCamera);
    f.field("flashbangAudio", flashbangAudio);
    f.field("flashbangImage", flashbangImage);
}

void FlashbangEffectScript::awake() {
    if (effectCamera) {
        blur_ = effectCamera->gameObject().getComponent<MotionBlur>();
        reverb_ = effectCamera->gameObject().getComponent<AudioReverbZone>();
    }
    if (!blur_ || !reverb_ || !flashbangImage)
        Log::error(gameObject().path() + ": flashbang effect lacks its camera blur, reverb zone or white image");
    if (flashbangImage) flashbangImage->setAlpha(0);
    if (blur_) blur_->setBlurAmount(0);
    setReverb(false);
}

void FlashbangEffectScript::update() {
    const float dt = world().clock().deltaTime();
    // The levels are shown before this frame's fade is taken off; the clamp at the end keeps the
    // next frame from showing a negative one.
    if (blur_) blur_->setBlurAmount(motionBlurValue);
    if (flashbangImage) flashbangImage->setAlpha(imageAlphaValue);
    motionBlurValue -= dt * blurTransitionMultiplier;
    imageAlphaValue -= dt * alphaTransitionMultiplier;
    if (isBlinded && !routineStarted) {
        startRoutine(Effect());
        routineStarted = true;
    }
    motionBlurValue = std::max(motionBlurValue, 0.0f);
    imageAlphaValue = std::max(imageAlphaValue, 0.0f);
}

Routine FlashbangEffectScript::Effect() {
    if (flashbangAudio) flashbangAudio->play();
    // With the default rates the white is gone after 1 / 0.15, about 6.7 s, and the blur after
    // 0.92 / 0.05 = 18.4 s, so the blur outlasts the 10 s of reverb.
    motionBlurValue = kFlashBlur;
    imageAlphaValue = kFlashWhite;
    setReverb(true);
    co_await waitSeconds(effectTimer);
    // Both flags fall together: with isBlinded left up, update() would start the effect again.
    isBlinded = false;
    routineStarted = false;
    setReverb(false);
}

void FlashbangEffectScript::setReverb(bool on) {
    if (reverb_) reverb_->setEnabled(on);
}

} // namespace zf
