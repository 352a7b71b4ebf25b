#pragma once
#include <span>

namespace zf::test {

/// Loudness measures of a run of samples, for the sound tests.
class SignalMeasure {
public:
    static float peak(std::span<const float> samples);
    static float rms(std::span<const float> samples);
    /// Distinct clicks: rises above `threshold` after at least `quietSeconds` below it.
    static int onsets(std::span<const float> samples, int sampleRate, float threshold, float quietSeconds);
    /// Index of the loudest sample.
    static size_t peakIndex(std::span<const float> samples);
};

} // namespace zf::test
