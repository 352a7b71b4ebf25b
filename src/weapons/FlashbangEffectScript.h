#pragma once
#include "platform/core/Component.h"

namespace zf {

class AudioReverbZone;
class AudioSource;
class Camera;
class MotionBlur;
class OpacityGroup;

/// The player's blinding by a flashbang: a white screen and a motion blur that fade out, a
/// ringing sound and a reverb for effectTimer seconds. A flashbang while blinded does nothing.
class FlashbangEffectScript : public Component {
    ZF_COMPONENT(FlashbangEffectScript)
public:
    bool isBlinded = false;          ///< set by a flashbang: starts the effect
    bool routineStarted = false;
    float effectTimer = 10;
    float alphaTransitionMultiplier = 0.15f;
    float imageAlphaValue = 0;
    float blurTransitionMultiplier = 0.05f;
    float motionBlurValue = 0;
    Camera* effectCamera = nullptr;  ///< carries the MotionBlur and the AudioReverbZone
    AudioSource* flashbangAudio = nullptr;
    OpacityGroup* flashbangImage = nullptr;

    /// Blur and white at the moment of the flash.
    static constexpr float kFlashBlur = 0.92f;
    static constexpr float kFlashWhite = 1;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void update() override;

private:
    Routine Effect();
    void setReverb(bool on);
    MotionBlur* blur_ = nullptr;
    AudioReverbZone* reverb_ = nullptr;
};

} // namespace zf
