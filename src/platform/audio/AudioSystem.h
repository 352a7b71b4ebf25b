#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/ListenerPose.h"
#include "platform/audio/VoiceSettings.h"
#include "platform/core/Math.h"
#include "platform/core/System.h"

namespace zf {

class AudioSource;
class ClipBank;
class AudioReverbZone;

/// The game's sound: plays what AudioSources ask for on the audio device, places the listener on
/// the object tagged "Player" (else the main camera), follows 3-D sources (spatialBlend > 0)
/// with their objects and applies the nearest reverb zone. Made on first use by any AudioSource;
/// the clips come from ClipBank::game(), synthesized once per process.
///
/// A headless World gets the null device: nothing is heard and AudioSource keeps its own timing.
/// Otherwise it opens OpenAL's default output, falling back to the null device when it cannot.
class AudioSystem : public System {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    int order() const override { return 100; }
    void lateStep() override;

    /// Plays a clip once at a point of the current World (heard in 3-D, from nothing that moves).
    static void PlayClipAtPoint(const std::string& clip, const Vec3& position, float volume = 1);
    void playClipAt(const std::string& clip, const Vec3& position, float volume = 1);

    /// Puts another device in place (tests: a loopback device); every voice stops.
    void useDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }

    // ---- What AudioSource tells it -----------------------------------------------------------
    void sourceStarted(AudioSource& source);
    void sourceStopped(AudioSource& source);
    void sourceOneShot(AudioSource& source, const std::string& clip, float volumeScale);
    /// Stops everything the source plays and forgets it (disabled or removed).
    void sourceGone(AudioSource& source);
    /// Enabled reverb zones register here, so no frame searches the scene for them.
    void addZone(const AudioReverbZone& zone);
    void removeZone(const AudioReverbZone& zone);

    // ---- State ---------------------------------------------------------------------------------
    /// The listener as of the last late step (or the last sound started).
    const ListenerPose& listener() const { return listener_; }
    /// Where the listener is now: the "Player" object, else the main camera, else the origin.
    ListenerPose findListener() const;
    /// How a source sounds to a listener: 2-D sources at the listener, 3-D ones placed and fading
    /// with distance as much as their spatialBlend says.
    static VoiceSettings voiceSettings(const AudioSource& source, const ListenerPose& listener, float volumeScale);
    /// The reverb zone heard now and how much of it (0 to 1); nullptr when none.
    const AudioReverbZone* reverbZone() const { return reverbZone_; }
    float reverbMix() const { return reverbMix_; }
    /// Voices this system has playing on the device.
    int voiceCount() const { return static_cast<int>(voices_.size()); }

private:
    struct Voice {
        uint32_t handle = 0;
        AudioSource* owner = nullptr; ///< nullptr for sounds at a point
        bool isMain = false;          ///< the owner's play() voice (not a one-shot)
        float volumeScale = 1;
        Vec3 point{0, 0, 0};
    };
    void startVoice(const std::string& clip, Voice voice, const VoiceSettings& settings);
    /// The player's volumes for a voice: master times music or effects.
    float mixGain(const Voice& voice) const;
    /// The listener, looked up at most once a frame however many sounds start in it.
    const ListenerPose& listenerThisFrame();
    void updateReverb();

    World& world_;
    ClipBank& clips_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<Voice> voices_;
    std::vector<const AudioReverbZone*> zones_;
    ListenerPose listener_;
    int64_t listenerFrame_ = -1;
    const AudioReverbZone* reverbZone_ = nullptr;
    float reverbMix_ = 0;
    const AudioReverbZone* appliedZone_ = nullptr;
    float appliedMix_ = -1;
};

} // namespace zf
