/*
 * Renders a recipe into samples by adding up every event of every layer. eventsOf() turns a layer
 * into a list of start times, gains, pitches and seeds, and renderEvent() adds each of them to one
 * shared mix buffer. render() then applies drive, folds a loop's seam or fades a one-shot, and
 * scales to the peak last, because each earlier step can change the loudest sample. All randomness
 * comes from NoiseSource, seeded from the layer.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zf {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

/// Small, fast and repeatable: noise for every layer from its own seed.
class NoiseSource {
public:
    // The multiply and add spread neighbouring seeds apart. Zero must be avoided, because the
    // shifts and xors in unit() would turn it into zero for ever.
    explicit NoiseSource(uint32_t seed) : state_(seed * 2654435761u + 0x9e3779b9u) {
        if (state_ == 0) state_ = 1;
    }
    /// Uniform in [0, 1).
    float unit() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Keeps the top 24 bits, which a float holds exactly, so the largest result is
        // 16777215/16777216 and 1 is never reached. eventsOf() relies on that for its logarithm.
        return static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
    }
    float bipolar() { return unit() * 2 - 1; }

private:
    uint32_t state_;
};

/// Coefficient of a one-pole low-pass at a cut-off.
float onePole(float cutoffHz, int sampleRate) {
    // Capped below half the sample rate: at 44100 Hz, a cut-off of 20000 is treated as 19845. A
    // cut-off of 1000 there gives a coefficient of about 0.13.
    const float nyquistSafe = std::min(cutoffHz, 0.45f * static_cast<float>(sampleRate));
    return 1.0f - std::exp(static_cast<float>(-kTwoPi) * nyquistSafe / static_cast<float>(sampleRate));
}

// Phase is in cycles, not radians, and only its fraction counts. At 0.25 the sine is at 1, the saw
// at -0.5 and the triangle at 0. Noise has no phase; renderEvent() makes it itself.
float oscillator(ClipLayer::Source source, double phase) {
    const double p = phase - std::floor(phase);
    switch (source) {
    case ClipLayer::Source::Sine: return static_cast<float>(std::sin(kTwoPi * p));
    case ClipLayer::Source::Square: return p < 0.5 ? 1.0f : -1.0f;
    case ClipLayer::Source::Saw: return static_cast<float>(2 * p - 1);
    case ClipLayer::Source::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    case ClipLayer::Source::Noise: break;
    }
    return 0;
}

// The parts multiply, so a release may overlap the decay or even the attack. With attack 0.002,
// hold 0 and decay 0.04, the level at 0.042 s is 1/e, about 0.37; 0.001 s before the end, a
// release of 0.005 scales it by 0.2.
float envelope(const ClipLayer& layer, float t, float eventLength) {
    float level = 1;
    if (layer.attack > 0 && t < layer.attack) level = t / layer.attack;
    const float fallFrom = layer.attack + layer.hold;
    if (layer.decay > 0 && t > fallFrom) level *= std::exp(-(t - fallFrom) / layer.decay);
    const float untilEnd = eventLength - t;
    if (layer.release > 0 && untilEnd < layer.release) level *= std::max(0.0f, untilEnd / layer.release);
    return level;
}

struct Event {
    float start;
    float gain;
    float pitchFactor;
    uint32_t seed;
};

std::vector<Event> eventsOf(const ClipLayer& layer, float renderEnd) {
    std::vector<Event> events;
    // Timing draws from its own generator, so it doesn't disturb the noise inside the events.
    NoiseSource timing(layer.seed * 7919u + 17u);
    if (layer.rate > 0) {
        // Random moments at the mean rate (exponential gaps), never closer than minGap.
        float t = layer.start;
        // The cap bounds the work for dense layers.
        for (uint32_t k = 0; events.size() < 4096; ++k) {
            // 1 - unit() is never 0, so the logarithm stays finite. At rate 10 a draw of 0.5 gives
            // a gap of 0.069 s, which a minGap of 0.1 lifts to 0.1. The first event also waits one
            // gap after `start`.
            const float gap = -std::log(1.0f - timing.unit()) / layer.rate;
            t += std::max(gap, layer.minGap);
            if (t >= renderEnd) break;
            events.push_back({t, layer.gain, 1.0f, layer.seed + k * 101u});
        }
        return events;
    }
    float gain = layer.gain;
    for (int k = 0; k < layer.repeat; ++k) {
        float t = layer.start + static_cast<float>(k) * layer.interval;
        // The first event stays exactly on `start`. With jitter 0.5 and interval 0.1, later ones
        // move by up to 0.05 s either way.
        if (layer.jitter > 0 && k > 0) t += timing.bipolar() * layer.jitter * layer.interval;
        float pitch = 1;
        // Notes {0, 7} alternate between factors 1 and 2^(7/12), about 1.5.
        if (!layer.notes.empty())
            pitch = std::exp2(layer.notes[static_cast<size_t>(k) % layer.notes.size()] / 12.0f);
        events.push_back({std::max(0.0f, t), gain, pitch, layer.seed + static_cast<uint32_t>(k) * 101u});
        gain *= layer.gainStep;
    }
    return events;
}

void renderEvent(const ClipLayer& layer, const Event& event, float renderEnd, int sampleRate,
                 std::vector<float>& out) {
    // An open-ended event runs through the seam as well, so a loop has a tail to fold back.
    const float eventLength = layer.length > 0 ? layer.length : renderEnd - event.start;
    const size_t first = static_cast<size_t>(std::lround(event.start * static_cast<float>(sampleRate)));
    // Must come before the subtraction below, which would wrap round for an event starting past
    // the buffer.
    if (first >= out.size() || eventLength <= 0) return;
    const size_t count =
        std::min(out.size() - first, static_cast<size_t>(std::lround(eventLength * static_cast<float>(sampleRate))));

    NoiseSource noise(event.seed);
    const float startFrequency = layer.frequency * event.pitchFactor;
    // Sweeps are exponential: 440 to 220 Hz gives log(0.5), and halfway exp(-0.35) puts the pitch
    // at 311 Hz. The ratio leaves out pitchFactor, so a note shifts the whole sweep.
    const float sweep = layer.frequencyEnd > 0 ? std::log(layer.frequencyEnd / layer.frequency) : 0.0f;
    const float lowSweep = layer.lowpass > 0 && layer.lowpassEnd > 0 ? std::log(layer.lowpassEnd / layer.lowpass) : 0.0f;
    const float highCoefficient = layer.highpass > 0 ? onePole(layer.highpass, sampleRate) : 0.0f;
    float lowCoefficient = layer.lowpass > 0 ? onePole(layer.lowpass, sampleRate) : 1.0f;
    float lowState = 0, highState = 0;
    double phase = 0;

    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        const float progress = t / eventLength;
        float x;
        if (layer.source == ClipLayer::Source::Noise) {
            x = noise.bipolar();
        } else {
            float f = startFrequency * std::exp(sweep * progress);
            if (layer.wobbleDepth > 0) f *= 1 + layer.wobbleDepth * std::sin(static_cast<float>(kTwoPi) * layer.wobbleRate * t);
            x = oscillator(layer.source, phase);
            // Adding up phase step by step keeps the wave unbroken while the frequency changes.
            phase += static_cast<double>(f) / sampleRate;
        }
        if (layer.lowpass > 0) {
            // A sweeping cut-off is refreshed every 16 samples to save an exponential on each one.
            if (lowSweep != 0 && (i & 15) == 0) lowCoefficient = onePole(layer.lowpass * std::exp(lowSweep * progress), sampleRate);
            lowState += lowCoefficient * (x - lowState);
            x = lowState;
        }
        if (layer.highpass > 0) {
            // The high-pass is the signal minus its own low-passed copy.
            highState += highCoefficient * (x - highState);
            x -= highState;
        }
        out[first + i] += x * event.gain * envelope(layer, t, eventLength);
    }
}

} // namespace

// Rounds to whole samples just as render() does, so the two agree; change them together.
float ClipSynth::lengthOf(const ClipRecipe& recipe, int sampleRate) {
    const float rate = static_cast<float>(sampleRate);
    return static_cast<float>(std::lround(std::max(0.0f, recipe.length) * rate)) / rate;
}

SynthClip ClipSynth::render(const ClipRecipe& recipe, int sampleRate) {
    SynthClip clip;
    clip.name = recipe.name;
    clip.sampleRate = sampleRate;
    clip.loops = recipe.loop != ClipRecipe::Loop::None;

    const float rate = static_cast<float>(sampleRate);
    const size_t length = static_cast<size_t>(std::lround(std::max(0.0f, recipe.length) * rate));
    // Held to the clip's length, since the fold below writes samples[i] for every i under seam.
    const size_t seam =
        clip.loops ? std::min(length, static_cast<size_t>(std::lround(std::max(0.0f, recipe.seam) * rate))) : 0;
    const float renderEnd = static_cast<float>(length + seam) / rate;
    std::vector<float> mix(length + seam, 0.0f);
    for (const ClipLayer& layer : recipe.layers)
        for (const Event& event : eventsOf(layer, renderEnd)) renderEvent(layer, event, renderEnd, sampleRate, mix);

    if (recipe.drive > 0) {
        // Brings the loudest sample back to exactly 1. With drive 2 and a loudest of 0.5, a sample
        // of 0.25 becomes tanh(1)/tanh(2), about 0.79.
        const float norm = 1.0f / std::tanh(recipe.drive);
        float loudest = 0;
        for (float s : mix) loudest = std::max(loudest, std::abs(s));
        // Drive relative to the clip's own level, so the same drive shapes quiet and loud recipes alike.
        const float pre = loudest > 0 ? recipe.drive / loudest : 0.0f;
        for (float& s : mix) s = std::tanh(s * pre) * norm;
    }

    clip.samples.assign(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(length));
    if (clip.loops) {
        // What plays past the end of the loop lands on its start, as it would when the loop wraps.
        for (size_t i = 0; i < seam; ++i) {
            const float tail = mix[length + i];
            if (recipe.loop == ClipRecipe::Loop::Wrap) {
                clip.samples[i] += tail;
            } else {
                // Starts fully on the tail, which follows on from the clip's last sample, and
                // moves over to the clip's own start.
                const float w = static_cast<float>(i) / static_cast<float>(seam);
                clip.samples[i] = clip.samples[i] * w + tail * (1 - w);
            }
        }
    } else {
        // A one-shot ends in silence, never on a step.
        const size_t fade = std::min(length, static_cast<size_t>(0.003f * rate));
        for (size_t i = 0; i < fade; ++i) clip.samples[length - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }

    float loudest = 0;
    for (float s : clip.samples) loudest = std::max(loudest, std::abs(s));
    // A silent clip is left as it is, which also avoids dividing by zero.
    if (loudest > 0) {
        const float scale = std::clamp(recipe.peak, 0.05f, 1.0f) / loudest;
        for (float& s : clip.samples) s *= scale;
    }
    return clip;
}

} // namespace zf
