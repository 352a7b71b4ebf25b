#pragma once
#include <string>
#include <vector>

namespace zf {

/// A synthesized sound: mono samples in [-1, 1] at a sample rate.
struct SynthClip {
    std::string name;
    int sampleRate = 44100;
    bool loops = false;
    std::vector<float> samples;

    float lengthSeconds() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

} // namespace zf
