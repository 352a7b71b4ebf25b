/*
 * Single-pass measures of sample magnitude that keep no state between calls and return 0 for an
 * empty run.
 */
#include "SignalMeasure.h"

#include <cmath>

namespace zf::test {

float SignalMeasure::peak(std::span<const float> samples) {
    float p = 0;
    for (float s : samples) p = std::max(p, std::abs(s));
    return p;
}

float SignalMeasure::rms(std::span<const float> samples) {
    if (samples.empty()) return 0;
    // Summed in double so that small squares are not lost in a large running total.
    double sum = 0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

int SignalMeasure::onsets(std::span<const float> samples, int sampleRate, float threshold, float quietSeconds) {
    const auto quietNeeded = static_cast<size_t>(quietSeconds * static_cast<float>(sampleRate));
    // Starts as if silence came before, so a click on the very first sample counts.
    size_t quiet = quietNeeded;
    int count = 0;
    for (float s : samples) {
        if (std::abs(s) >= threshold) {
            if (quiet >= quietNeeded) ++count;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return count;
}

size_t SignalMeasure::peakIndex(std::span<const float> samples) {
    size_t best = 0;
    // The strict comparison keeps the first of equally loud samples.
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > std::abs(samples[best])) best = i;
    return best;
}

} // namespace zf::test
