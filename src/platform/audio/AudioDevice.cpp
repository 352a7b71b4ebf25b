/*
 * Plays synthesized clips through OpenAL, either on the sound device or mixed into memory by a
 * loopback device. Opening makes a context with a fixed set of sources, the voices, and one reverb
 * slot they all feed. play() loads a clip on first use, picks a voice and returns a handle;
 * update(), stop() and isPlaying() find the voice again through slotOf(), which turns down handles
 * whose voice has been given away. OpenAL's current context is shared by the whole process, so the
 * methods make their own current before touching a source.
 */
#include "platform/audio/AudioDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace zf {
namespace {

/// Reference distance and range of 3-D voices: full level within 2 m, no further fall beyond 60 m.
constexpr float kReferenceDistance = 2.0f;
constexpr float kMaxDistance = 60.0f;

ALCdevice* asDevice(void* d) { return static_cast<ALCdevice*>(d); }
ALCcontext* asContext(void* c) { return static_cast<ALCcontext*>(c); }

// The flag is static, so repeated attempts to open an output write a single line per run of the
// program.
void logNoDeviceOnce(const std::string& why) {
    static bool logged = false;
    if (logged) return;
    logged = true;
    Log::error("audio: " + why + "; sounds are silent but keep their timing");
}

} // namespace

AudioDevice::AudioDevice() = default;

// OpenAL refuses to delete a buffer or effect slot still in use, so each source is stopped and cut
// off from both before anything is deleted. The context goes after the objects in it, and the
// device last. Without a context there can at most be a device to close.
AudioDevice::~AudioDevice() {
    if (!context_) {
        if (device_) alcCloseDevice(asDevice(device_));
        return;
    }
    alcMakeContextCurrent(asContext(context_));
    for (Slot& s : slots_) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        alSource3i(s.source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
        alDeleteSources(1, &s.source);
    }
    if (effectSlot_) alDeleteAuxiliaryEffectSlots(1, &effectSlot_);
    if (effect_) alDeleteEffects(1, &effect_);
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(asContext(context_));
    alcCloseDevice(asDevice(device_));
}

// Callers get an object even on failure, never nullptr: one without a context, whose play()
// returns 0.
std::unique_ptr<AudioDevice> AudioDevice::openOutput() {
    auto device = std::make_unique<AudioDevice>();
    ALCdevice* d = alcOpenDevice(nullptr);
    if (!d) {
        logNoDeviceOnce("no sound device could be opened");
        return device;
    }
    // Set before openContext(), which reads it, and so that the destructor closes the device if
    // that fails.
    device->device_ = d;
    if (!device->openContext(nullptr)) {
        logNoDeviceOnce("the sound device would not start");
        return std::make_unique<AudioDevice>();
    }
    device->kind_ = Kind::Output;
    if (const ALCchar* name = alcGetString(d, ALC_DEVICE_SPECIFIER)) device->name_ = name;
    Log::info("audio: playing through \"" + device->name_ + "\"" + (device->hasEffects() ? " with reverb" : ""));
    return device;
}

// A loopback device makes no sound of its own: its voices advance only as render() asks for
// samples.
std::unique_ptr<AudioDevice> AudioDevice::openLoopback(int sampleRate) {
    auto device = std::make_unique<AudioDevice>();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        Log::error("audio: this OpenAL cannot mix without a sound device (no ALC_SOFT_loopback)");
        return device;
    }
    ALCdevice* d = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!d) {
        Log::error("audio: the OpenAL loopback device would not open");
        return device;
    }
    device->device_ = d;
    // Pairs of name and value ended by a 0. HRTF is switched off so that the stereo mix is not
    // filtered for headphones.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    // The format is asked about first, so no context is made for one the device cannot render.
    if (!alcIsRenderFormatSupportedSOFT(d, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) ||
        !device->openContext(attributes)) {
        Log::error("audio: the OpenAL loopback device refused stereo float at " + std::to_string(sampleRate) + " Hz");
        return std::make_unique<AudioDevice>();
    }
    device->kind_ = Kind::Loopback;
    device->name_ = "loopback";
    return device;
}

// context_ is stored before the voices are made, so the destructor also cleans up a context that
// turned out to have none. The voices must come before the effects, because createEffects()
// connects each existing voice to the reverb slot.
bool AudioDevice::openContext(const int* attributes) {
    ALCcontext* c = alcCreateContext(asDevice(device_), attributes);
    if (!c) return false;
    context_ = c;
    alcMakeContextCurrent(c);
    // Gain is reference / (reference + rolloff * (distance - reference)), with the distance held
    // between the two limits. With rolloff 1, a sound 10 m away plays at 2 / (2 + 8) = 0.2.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    createVoices();
    createEffects();
    return !slots_.empty();
}

void AudioDevice::createVoices() {
    for (int i = 0; i < kMaxVoices; ++i) {
        ALuint source = 0;
        // Clears any older error, so that the check below speaks only of this source.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break; // the device has fewer voices: use what it has
        slots_.push_back({source, 0, 0, false});
    }
}

void AudioDevice::createEffects() {
    if (!alcIsExtensionPresent(asDevice(device_), ALC_EXT_EFX_NAME)) return;
    alGetError();
    alGenEffects(1, &effect_);
    alEffecti(effect_, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    // Reading the error also clears it, so a refused extended reverb does not count against the
    // standard one tried next. The later check then covers that fallback and the slot together.
    eaxReverb_ = alGetError() == AL_NO_ERROR;
    if (!eaxReverb_) alEffecti(effect_, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    alGenAuxiliaryEffectSlots(1, &effectSlot_);
    if (alGetError() != AL_NO_ERROR) {
        if (effect_) alDeleteEffects(1, &effect_);
        effect_ = effectSlot_ = 0;
        return;
    }
    alAuxiliaryEffectSloti(effectSlot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect_));
    // The reverb stays silent until setReverb() gives it a mix.
    alAuxiliaryEffectSlotf(effectSlot_, AL_EFFECTSLOT_GAIN, 0.0f);
    for (Slot& s : slots_) alSource3i(s.source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(effectSlot_), 0, AL_FILTER_NULL);
}

// Buffers are kept by the clip's address, so a clip must stay where it is and unchanged while the
// device lives. Samples are cut to -1..1 before scaling: 0.5 becomes 16384 and 1.7 becomes 32767
// instead of wrapping round.
unsigned AudioDevice::bufferFor(const SynthClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    std::vector<int16_t> pcm(clip.samples.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(clip.samples[i], -1.0f, 1.0f) * 32767.0f));
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        Log::error("audio: clip \"" + clip.name + "\" could not be loaded into the sound device");
        alDeleteBuffers(1, &buffer);
        buffer = 0;
    }
    // A failure is remembered as 0 too: the clip stays silent and is neither tried nor logged
    // again.
    buffers_[&clip] = buffer;
    return buffer;
}

void AudioDevice::applySettings(unsigned source, const VoiceSettings& s) {
    // Positions are relative to the listener, so the caller gives them in the listener's own
    // space.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, s.position.x, s.position.y, s.position.z);
    alSourcef(source, AL_GAIN, std::max(0.0f, s.gain));
    alSourcef(source, AL_PITCH, std::clamp(s.pitch, 0.01f, 8.0f));
    alSourcei(source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_ROLLOFF_FACTOR, std::max(0.0f, s.rolloff));
    alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
    alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
}

// Takes the first voice that is neither playing nor paused; if there is none, the one that started
// longest ago among those that do not loop. Returns 0 when nothing was started.
uint32_t AudioDevice::play(const SynthClip& clip, const VoiceSettings& settings) {
    if (isNull() || clip.samples.empty()) return 0;
    alcMakeContextCurrent(asContext(context_));
    const unsigned buffer = bufferFor(clip);
    if (!buffer) return 0;
    Slot* chosen = nullptr;
    for (Slot& s : slots_) {
        ALint state = AL_STOPPED;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED) {
            chosen = &s;
            break;
        }
        if (!s.loop && (!chosen || s.startedOrder < chosen->startedOrder)) chosen = &s;
    }
    if (!chosen) return 0; // every voice loops: a new sound cannot push one out
    // A source's buffer cannot be changed while it plays, so a voice taken from another sound is
    // stopped first.
    alSourceStop(chosen->source);
    alSourcei(chosen->source, AL_BUFFER, static_cast<ALint>(buffer));
    applySettings(chosen->source, settings);
    alSourcePlay(chosen->source);
    // The new generation makes handles from the voice's earlier sounds stale. It is kept to 24
    // bits because the handle has only that much room for it.
    chosen->generation = (chosen->generation + 1) & 0xffffffu;
    chosen->startedOrder = ++startCounter_;
    chosen->loop = settings.loop;
    const auto index = static_cast<uint32_t>(chosen - slots_.data());
    // The low 8 bits hold the slot number plus one, so a handle is never 0. The first sound on the
    // first slot gets (1 << 8) | 1 = 257.
    return (chosen->generation << 8) | (index + 1);
}

AudioDevice::Slot* AudioDevice::slotOf(uint32_t voice) {
    return const_cast<Slot*>(static_cast<const AudioDevice*>(this)->slotOf(voice));
}

// Undoes the packing of play(): 257 is slot 0 at generation 1. Returns nullptr once the slot's
// generation has moved on, so an old handle cannot touch the sound that now has the voice.
const AudioDevice::Slot* AudioDevice::slotOf(uint32_t voice) const {
    const uint32_t index = voice & 0xffu;
    if (voice == 0 || index == 0 || index > slots_.size()) return nullptr;
    const Slot& s = slots_[index - 1];
    return s.generation == (voice >> 8) ? &s : nullptr;
}

void AudioDevice::update(uint32_t voice, const VoiceSettings& settings) {
    Slot* s = slotOf(voice);
    if (!s) return;
    alcMakeContextCurrent(asContext(context_));
    applySettings(s->source, settings);
    // Kept in step with the source, since play() goes by this flag when it looks for a voice to
    // take over.
    s->loop = settings.loop;
}

void AudioDevice::stop(uint32_t voice) {
    Slot* s = slotOf(voice);
    if (!s) return;
    alcMakeContextCurrent(asContext(context_));
    alSourceStop(s->source);
    // Handle 257 stops matching as soon as the slot is at generation 2, and the next play() there
    // returns one of generation 3.
    s->generation = (s->generation + 1) & 0xffffffu; // the handle is spent
}

// A sound that ran to its end gives false although its handle still matches, because the source
// itself has stopped. A paused one counts as playing.
bool AudioDevice::isPlaying(uint32_t voice) const {
    const Slot* s = slotOf(voice);
    if (!s) return false;
    alcMakeContextCurrent(asContext(context_));
    ALint state = AL_STOPPED;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

int AudioDevice::playingCount() const {
    if (isNull()) return 0;
    alcMakeContextCurrent(asContext(context_));
    int n = 0;
    for (const Slot& s : slots_) {
        ALint state = AL_STOPPED;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        n += state == AL_PLAYING || state == AL_PAUSED;
    }
    return n;
}

void AudioDevice::setReverb(const ReverbProperties& p, float mix) {
    if (!hasEffects()) return;
    alcMakeContextCurrent(asContext(context_));
    // The same settings under the extended reverb's names or the standard one's.
    const struct {
        ALenum eax, standard;
        float value;
    } settings[] = {
        {AL_EAXREVERB_DENSITY, AL_REVERB_DENSITY, p.density},
        {AL_EAXREVERB_DIFFUSION, AL_REVERB_DIFFUSION, p.diffusion},
        {AL_EAXREVERB_GAIN, AL_REVERB_GAIN, p.gain},
        {AL_EAXREVERB_GAINHF, AL_REVERB_GAINHF, p.gainHF},
        {AL_EAXREVERB_DECAY_TIME, AL_REVERB_DECAY_TIME, std::clamp(p.decayTime, 0.1f, 20.0f)},
        {AL_EAXREVERB_DECAY_HFRATIO, AL_REVERB_DECAY_HFRATIO, std::clamp(p.decayHFRatio, 0.1f, 2.0f)},
        {AL_EAXREVERB_REFLECTIONS_GAIN, AL_REVERB_REFLECTIONS_GAIN, p.reflectionsGain},
        {AL_EAXREVERB_REFLECTIONS_DELAY, AL_REVERB_REFLECTIONS_DELAY, p.reflectionsDelay},
        {AL_EAXREVERB_LATE_REVERB_GAIN, AL_REVERB_LATE_REVERB_GAIN, p.lateReverbGain},
        {AL_EAXREVERB_LATE_REVERB_DELAY, AL_REVERB_LATE_REVERB_DELAY, p.lateReverbDelay},
        {AL_EAXREVERB_AIR_ABSORPTION_GAINHF, AL_REVERB_AIR_ABSORPTION_GAINHF, p.airAbsorptionGainHF},
        {AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, AL_REVERB_ROOM_ROLLOFF_FACTOR, p.roomRolloffFactor},
    };
    // One table serves both reverb types; the type chosen in createEffects() decides which column
    // of names is used. A value outside OpenAL's range would be refused and the old one kept,
    // hence the clamped decay times.
    for (const auto& setting : settings) alEffectf(effect_, eaxReverb_ ? setting.eax : setting.standard, setting.value);
    // Re-attaching the effect makes the slot take its new parameters.
    alAuxiliaryEffectSloti(effectSlot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect_));
    alAuxiliaryEffectSlotf(effectSlot_, AL_EFFECTSLOT_GAIN, std::clamp(mix, 0.0f, 1.0f));
}

// Works on a loopback device only. The buffer must hold 2 * frames floats, left and right in turn:
// 480 frames fill 960.
bool AudioDevice::render(float* interleavedStereo, int frames) {
    if (kind_ != Kind::Loopback || frames <= 0) return false;
    alcMakeContextCurrent(asContext(context_));
    alcRenderSamplesSOFT(asDevice(device_), interleavedStereo, frames);
    return true;
}

} // namespace zf
