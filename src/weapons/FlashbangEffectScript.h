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
    /// The effect sequence is running.
    bool routineStarted = false;
    /// How long the player stays blinded. [Unit: s] [Limit: >= 0]
    float effectTimer = 10;
    /// Fade of the white image. [Unit: opacity/s] [Limit: >= 0]
    float alphaTransitionMultiplier = 0.15f;
    /// Present opacity of the white image. [Limit: >= 0]
    float imageAlphaValue = 0;
    /// Fade of the motion blur. [Unit: blur amount/s] [Limit: >= 0]
    float blurTransitionMultiplier = 0.05f;
    /// Present motion-blur amount. [Limit: >= 0]
    float motionBlurValue = 0;
    Camera* effectCamera = nullptr;  ///< carries the MotionBlur and the AudioReverbZone
    /// Plays the ringing.
    AudioSource* flashbangAudio = nullptr;
    /// The full-screen white image whose opacity is driven.
    OpacityGroup* flashbangImage = nullptr;

    /// Motion-blur amount at the moment of the flash. [Limit: 0..1]
    static constexpr float kFlashBlur = 0.92f;
    /// Opacity of the white image at the moment of the flash. [Limit: 0..1]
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
