#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioClips.h"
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
    f.field("spatialBlend", spatialBlend);
}

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { playing_ = false; }

void AudioSource::play() {
    if (clip.empty() || !isActiveAndEnabled()) return;
    playing_ = true;
    startedAt_ = world().clock().realTime();
    ++playCount_;
    lastPlayed_ = clip;
}

void AudioSource::stop() { playing_ = false; }

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (loop) return true;
    const float p = std::abs(pitch);
    if (p < 1e-4f) return true; // a stalled source never finishes
    return world().clock().realTime() - startedAt_ < AudioClips::length(clip) / p;
}

void AudioSource::playOneShot(const std::string& clipName, float) {
    if (clipName.empty() || !isActiveAndEnabled()) return;
    ++playCount_;
    lastPlayed_ = clipName;
}

} // namespace zf
