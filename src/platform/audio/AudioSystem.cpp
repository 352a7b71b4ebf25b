/*
 * Turns requests from sources and points in the world into device voices and keeps those voices up
 * to date. A start computes its settings from the listener, resolves the clip name through
 * ClipBank and records a Voice if the device returns a handle. Each late step then moves the
 * listener, picks the reverb zone, drops finished voices and sends fresh settings to the rest.
 * Voices and zones are held as raw pointers to their components, so these must call sourceGone()
 * or removeZone() before they go away.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/input/PlayerSettings.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipBank.h"
#include "platform/audio/AudioReverbZone.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace zf {

AudioSystem::AudioSystem(World& world)
    : world_(world), clips_(ClipBank::game()),
      device_(world.options().headless ? std::make_unique<AudioDevice>() : AudioDevice::openOutput()) {
    // Synthesizes the whole table up front for a real device; the null device needs lengths only.
    if (!device_->isNull()) clips_.makeAll();
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::PlayClipAtPoint(const std::string& clip, const Vec3& position, float volume) {
    if (World* w = World::current()) w->system<AudioSystem>().playClipAt(clip, position, volume);
}

void AudioSystem::playClipAt(const std::string& clip, const Vec3& position, float volume) {
    listenerThisFrame();
    Voice voice;
    // The scale is stored as given, because lateStep() clamps it and applies the player's volumes
    // anew each frame.
    voice.volumeScale = volume;
    voice.point = position;
    VoiceSettings settings;
    settings.position = listener_.heardPosition(position);
    settings.gain = std::max(0.0f, volume);
    settings.rolloff = 1;
    startVoice(clip, voice, settings);
}

void AudioSystem::useDevice(std::unique_ptr<AudioDevice> device) {
    // The handles belong to the device being replaced, so they are forgotten before it is
    // destroyed by the assignment below.
    voices_.clear();
    device_ = device ? std::move(device) : std::make_unique<AudioDevice>();
    if (!device_->isNull()) clips_.makeAll();
    appliedZone_ = nullptr;
    // A real mix is never below 0, so -1 differs from it by at least 1 and makes the next
    // updateReverb() send the reverb to the new device.
    appliedMix_ = -1;
}

void AudioSystem::sourceStarted(AudioSource& source) {
    // Playing again replaces the source's main voice instead of layering a second one; its
    // one-shots carry on.
    sourceStopped(source);
    listenerThisFrame();
    Voice voice;
    voice.owner = &source;
    voice.isMain = true;
    startVoice(source.clip, voice, voiceSettings(source, listener_, 1));
}

void AudioSystem::sourceStopped(AudioSource& source) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.owner != &source || !v.isMain) return false;
        device_->stop(v.handle);
        return true;
    });
}

void AudioSystem::sourceOneShot(AudioSource& source, const std::string& clip, float volumeScale) {
    listenerThisFrame();
    Voice voice;
    voice.owner = &source;
    voice.volumeScale = volumeScale;
    VoiceSettings settings = voiceSettings(source, listener_, volumeScale);
    // A one-shot ends by itself even when its source loops.
    settings.loop = false;
    startVoice(clip, voice, settings);
}

// Unlike sourceStopped(), this takes the one-shots too, so no Voice keeps a pointer to the source.
void AudioSystem::sourceGone(AudioSource& source) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.owner != &source) return false;
        device_->stop(v.handle);
        return true;
    });
}

void AudioSystem::addZone(const AudioReverbZone& zone) {
    if (std::find(zones_.begin(), zones_.end(), &zone) == zones_.end()) zones_.push_back(&zone);
}

void AudioSystem::removeZone(const AudioReverbZone& zone) {
    std::erase(zones_, &zone);
    // Cleared at once rather than at the next late step, because reverbZone() hands this pointer
    // out.
    if (reverbZone_ == &zone) reverbZone_ = nullptr;
}

float AudioSystem::mixGain(const Voice& voice) const {
    const PlayerSettings* settings = world_.findSystem<PlayerSettings>();
    if (!settings) return 1;
    // A sound at a point has no owner and so counts as an effect. With a master fraction of 0.5
    // and an effects fraction of 0.4 it plays at 0.2 of its own gain.
    const bool music = voice.owner && voice.owner->music;
    return settings->fraction(PlayerSettings::Value::MasterVolume) *
           settings->fraction(music ? PlayerSettings::Value::MusicVolume : PlayerSettings::Value::EffectsVolume);
}

void AudioSystem::startVoice(const std::string& clipName, Voice voice, const VoiceSettings& settings) {
    // The name is resolved even without a device: a family clip's length times the source.
    if (device_->isNull()) {
        // Called for its side effect: the first lookup of a name that borrows a family's clip
        // registers that length with AudioClips, where AudioSource::isPlaying() reads it.
        clips_.lengthOf(clipName);
        return;
    }
    const SynthClip* clip = clips_.resolve(clipName);
    if (!clip) return;
    VoiceSettings mixed = settings;
    mixed.gain *= mixGain(voice);
    voice.handle = device_->play(*clip, mixed);
    // Handle 0 means that the device started nothing, so there is no voice to follow.
    if (voice.handle) voices_.push_back(voice);
}

const ListenerPose& AudioSystem::listenerThisFrame() {
    const int64_t frame = world_.clock().frameCount();
    if (frame != listenerFrame_) {
        listener_ = findListener();
        listenerFrame_ = frame;
    }
    return listener_;
}

ListenerPose AudioSystem::findListener() const {
    if (const GameObject* player = world_.findWithTag("Player"))
        return {player->transform().position(), player->transform().rotation()};
    if (const Camera* camera = Camera::main(world_))
        return {camera->transform().position(), camera->transform().rotation()};
    return {};
}

VoiceSettings AudioSystem::voiceSettings(const AudioSource& source, const ListenerPose& listener, float volumeScale) {
    VoiceSettings s;
    // Volume 0.8 at a scale of 0.5 gives 0.4; a negative product becomes silence.
    s.gain = std::max(0.0f, source.volume * volumeScale);
    s.pitch = source.pitch;
    s.loop = source.loop;
    const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    // At blend 0 the position and rolloff keep the defaults of VoiceSettings. Above 0 the source
    // is placed in full, and only the rolloff grows with the blend.
    if (blend > 0) {
        s.position = listener.heardPosition(source.transform().position());
        s.rolloff = blend;
    }
    return s;
}

void AudioSystem::lateStep() {
    listener_ = findListener(); // where the ears are after everything moved this frame
    listenerFrame_ = world_.clock().frameCount();
    updateReverb();
    // Finished voices go first, so the loop below updates only handles that the device still
    // reports as playing.
    std::erase_if(voices_, [&](const Voice& v) { return !device_->isPlaying(v.handle); });
    for (const Voice& v : voices_) {
        if (v.owner) {
            // Rebuilt from the source's fields every frame, so changes to volume, pitch, blend or
            // position reach a sound already playing.
            VoiceSettings s = voiceSettings(*v.owner, listener_, v.volumeScale);
            if (!v.isMain) s.loop = false;
            s.gain *= mixGain(v);
            device_->update(v.handle, s);
        } else {
            VoiceSettings s;
            s.position = listener_.heardPosition(v.point);
            s.gain = std::max(0.0f, v.volumeScale) * mixGain(v);
            s.rolloff = 1;
            device_->update(v.handle, s);
        }
    }
}

void AudioSystem::updateReverb() {
    reverbZone_ = nullptr;
    reverbMix_ = 0;
    for (const AudioReverbZone* zone : zones_) {
        const float mix = zone->mixAt(listener_.position());
        // The strongest mix wins, whatever the distance to the zone's centre. The comparison is
        // strict, so among equal mixes the zone registered first is kept, and a mix of 0 selects
        // none.
        if (mix > reverbMix_) {
            reverbMix_ = mix;
            reverbZone_ = zone;
        }
    }
    // Compares with the mix last sent, not last frame's, so slow changes add up: after 0.500 is
    // sent, 0.505 is skipped and 0.512 goes out.
    if (reverbZone_ == appliedZone_ && std::abs(reverbMix_ - appliedMix_) < 0.01f) return;
    if (reverbZone_) device_->setReverb(reverbZone_->properties(), reverbMix_);
    else device_->setReverb(ReverbProperties{}, 0);
    appliedZone_ = reverbZone_;
    appliedMix_ = reverbMix_;
}

} // namespace zf
