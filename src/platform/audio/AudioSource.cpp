/*
 * Keeps a source's own playing state by the clock and passes starts and stops on to AudioSystem.
 * play() notes the real time, and isPlaying() answers from that time, the clip's length and the
 * pitch, without asking the device. One-shots change only the play count and the last clip name.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(AudioSource);

void AudioSource::declareFields(FieldVisitor& f) {
    f.field("clip", clip);
    f.field("volume", volume);
    f.field("pitch", pitch);
    f.field("loop", loop);
    f.field("playOnAwake", playOnAwake);
    f.field("music", music);
    f.field("spatialBlend", spatialBlend);
}

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    // Cleared here, so a looping source does not go on reporting that it plays after its voices
    // are stopped.
    playing_ = false;
    if (auto* audio = world().findSystem<AudioSystem>()) audio->sourceGone(*this);
}

void AudioSource::onDestroy() {
    if (auto* audio = world().findSystem<AudioSystem>()) audio->sourceGone(*this);
}

void AudioSource::play() {
    // An empty clip name or an inactive source returns early and leaves a sound that is already
    // playing untouched.
    if (clip.empty() || !isActiveAndEnabled()) return;
    playing_ = true;
    startedAt_ = world().clock().realTime();
    ++playCount_;
    lastPlayed_ = clip;
    world().system<AudioSystem>().sourceStarted(*this);
}

void AudioSource::stop() {
    playing_ = false;
    if (auto* audio = world().findSystem<AudioSystem>()) audio->sourceStopped(*this);
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (loop) return true;
    const float p = std::abs(pitch);
    if (p < 1e-4f) return true; // a stalled source never finishes
    // A 3 second clip at pitch 1.5 counts as playing for 2 seconds.
    return world().clock().realTime() - startedAt_ < AudioClips::length(clip) / p;
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (clipName.empty() || !isActiveAndEnabled()) return;
    ++playCount_;
    lastPlayed_ = clipName;
    world().system<AudioSystem>().sourceOneShot(*this, clipName, volumeScale);
}

} // namespace zf
