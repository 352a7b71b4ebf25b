#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/ReverbProperties.h"
#include "platform/audio/SynthClip.h"
#include "platform/audio/VoiceSettings.h"

namespace zf {

/// The sound output: an OpenAL device and context, the clips uploaded to it and a fixed pool of
/// voices (OpenAL sources). A null device accepts everything and plays nothing, so the game runs
/// alike without a sound card. Main thread only.
///
/// Voices are handles (0 is none) that stay unique when a pool slot is reused: a handle of a voice
/// that finished or was taken for a newer sound simply reports that it is not playing.
class AudioDevice {
public:
    enum class Kind { Null, Output, Loopback };
    static constexpr int kMaxVoices = 48;

    /// The null device.
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// The default output of OpenAL (its driver as ALSOFT_DRIVERS or an ALSOFT_CONF file choose);
    /// the null device, with one error line per process, when none opens.
    static std::unique_ptr<AudioDevice> openOutput();
    /// A device that mixes only when render() asks (stereo, 32-bit float): exact and without a
    /// sound card. The null device (and an error line) when the OpenAL library cannot.
    static std::unique_ptr<AudioDevice> openLoopback(int sampleRate);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    /// Whether reverb is heard (the device offers EFX); without it reverb zones are state only.
    bool hasEffects() const { return effectSlot_ != 0; }
    const std::string& name() const { return name_; }

    /// Starts a clip; when every voice is busy the oldest sound that does not loop gives way.
    /// 0 on the null device or when no voice is free.
    uint32_t play(const SynthClip& clip, const VoiceSettings& settings);
    void update(uint32_t voice, const VoiceSettings& settings);
    void stop(uint32_t voice);
    bool isPlaying(uint32_t voice) const;
    int playingCount() const;

    /// The reverb every voice is sent through, at mix 0 (dry) to 1 (full).
    void setReverb(const ReverbProperties& properties, float mix);

    /// Loopback devices only: mixes the next frames into interleaved stereo samples (left, right).
    bool render(float* interleavedStereo, int frames);

private:
    struct Slot {
        unsigned source = 0;
        uint32_t generation = 0;
        uint64_t startedOrder = 0;
        bool loop = false;
    };
    bool openContext(const int* attributes);
    void createVoices();
    void createEffects();
    unsigned bufferFor(const SynthClip& clip);
    Slot* slotOf(uint32_t voice);
    const Slot* slotOf(uint32_t voice) const;
    static void applySettings(unsigned source, const VoiceSettings& settings);

    Kind kind_ = Kind::Null;
    std::string name_ = "null";
    void* device_ = nullptr;  // ALCdevice*
    void* context_ = nullptr; // ALCcontext*
    std::vector<Slot> slots_;
    std::map<const SynthClip*, unsigned> buffers_;
    unsigned effectSlot_ = 0;
    unsigned effect_ = 0;
    bool eaxReverb_ = false;
    uint64_t startCounter_ = 0;
};

} // namespace zf
