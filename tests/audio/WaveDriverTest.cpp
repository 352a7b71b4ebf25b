// End to end through OpenAL Soft's own mixer and its wave driver, the way a machine without a
// sound card can hear the game: a rifle shot goes to a WAV file, which is read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "SignalMeasure.h"
#include "WavFile.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

namespace fs = std::filesystem;

/// OpenAL reads its configuration once per process, on first use: point it at a wave-driver
/// configuration before any test runs.
class WaveDriverConfig {
public:
    WaveDriverConfig()
        : dir_(fs::temp_directory_path() / ("zf-audio-wave-" + std::to_string(::getpid()))) {
        std::error_code ec;
        fs::create_directories(dir_, ec);
        std::ofstream conf(dir_ / "alsoft.conf");
        conf << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
             << "[wave]\nfile = " << wavPath().string() << "\n";
        ::setenv("ALSOFT_CONF", (dir_ / "alsoft.conf").c_str(), 1);
    }
    ~WaveDriverConfig() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path wavPath() const { return dir_ / "heard.wav"; }

private:
    fs::path dir_;
};

const WaveDriverConfig config;

TEST(WaveDriverTest, ARifleShotIsHeardInTheWaveFile) {
    {
        TestWorld tw;
        tw->createScene("Range");
        GameObject& player = tw->createObject("Player");
        player.tag = "Player";
        AudioSystem& audio = tw->system<AudioSystem>();
        audio.useDevice(AudioDevice::openOutput());
        if (audio.device().kind() != AudioDevice::Kind::Output)
            GTEST_SKIP() << "OpenAL Soft could not open its wave driver (ALSOFT_CONF) on this machine";

        GameObject& gun = tw->createObject("Gun");
        gun.transform().setPosition({0.3f, -0.2f, 0.5f});
        AudioSource& source = gun.addComponent<AudioSource>();
        source.spatialBlend = 1;
        source.playOneShot("rifle_shot");
        ASSERT_EQ(audio.voiceCount(), 1);
        // The wave driver mixes in real time: wait (bounded) until the device has played the shot.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (audio.device().playingCount() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(audio.device().playingCount(), 0) << "the shot finished playing";
        audio.useDevice(nullptr); // closing the device completes the file
    }
    const auto wav = WavFile::read(config.wavPath());
    ASSERT_TRUE(wav.has_value()) << "no readable WAV at " << config.wavPath();
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->sampleRate, 44100);
    EXPECT_GT(wav->samples.size(), static_cast<size_t>(0.4 * 44100 * 2)) << "the shot's length was written";
    EXPECT_GT(SignalMeasure::peak(wav->samples), 0.05f) << "the shot is heard";
    EXPECT_GT(SignalMeasure::rms(wav->samples), 0.001f);
}

} // namespace
} // namespace zf::test
