#pragma once
#include <string>

#include "platform/core/Component.h"

namespace zf {

/// A sound source on an object. Without a sound device (headless, tests) it still keeps
/// isPlaying() true for the clip's length at its pitch, in real time, like a real device.
/// With one, AudioSystem plays it: at the listener (spatialBlend 0) or from this object.
class AudioSource : public Component {
    ZF_COMPONENT(AudioSource)
public:
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    /// Music rather than an effect: the player's music volume sets it, not the effects volume.
    bool music = false;
    /// 0 = heard everywhere alike, 1 = fully 3-D.
    float spatialBlend = 0;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void onDisable() override;
    void onDestroy() override;

    void play();
    void stop();
    bool isPlaying() const;
    /// Plays a clip once over whatever this source plays.
    void playOneShot(const std::string& clipName, float volumeScale = 1);
    /// Number of times play() or playOneShot() started a sound (tests read it).
    int playCount() const { return playCount_; }
    const std::string& lastPlayed() const { return lastPlayed_; }

private:
    bool playing_ = false;
    double startedAt_ = 0;
    int playCount_ = 0;
    std::string lastPlayed_;
};

} // namespace zf
