#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zf {

/// One sound layer of a clip recipe: a noise burst or a tone shaped by an envelope and filters,
/// played once, a few times at a fixed interval, or at random moments (clicks, crackle).
/// Times are seconds, frequencies hertz.
struct ClipLayer {
    enum class Source { Noise, Sine, Square, Saw, Triangle };
    Source source = Source::Noise;

    float start = 0;        ///< when the first event begins [Limit: >= 0]
    float length = -1;      ///< length of one event; < 0: to the end of the clip
    float gain = 1;         ///< [Limit: 0 to 4]

    // Envelope of one event: linear rise, hold at full level, exponential decay, linear fade out.
    float attack = 0.002f;  ///< rise time [Limit: >= 0]
    float hold = 0;         ///< time at full level after the rise [Limit: >= 0]
    float decay = 0;        ///< time constant of the fall after the hold; 0 keeps the level
    float release = 0.005f; ///< linear fade at the end of the event, so it never ends in a click

    // Tones
    float frequency = 440;    ///< [Limit: 1 to 20000]
    float frequencyEnd = 0;   ///< the pitch sweeps (exponentially) to this over the event; 0: no sweep
    float wobbleRate = 0;     ///< vibrato (or growl roughness) rate
    float wobbleDepth = 0;    ///< vibrato depth as a fraction of the frequency [Limit: 0 to 0.9]

    // One-pole filters; 0 switches a filter off.
    float lowpass = 0;      ///< cut-off at the start of the event
    float lowpassEnd = 0;   ///< the low-pass cut-off sweeps to this; 0: no sweep
    float highpass = 0;

    // Events: `repeat` copies `interval` apart (each `gainStep` times the one before, the pitch
    // moved by `notes` semitones in turn), or random events at `rate` a second with at least
    // `minGap` between them, from `start` to the end of the clip.
    int repeat = 1;              ///< [Limit: 1 to 256]
    float interval = 0.1f;
    float jitter = 0;            ///< random shift of each repeat, as a fraction of the interval
    float gainStep = 1;
    std::vector<float> notes;    ///< semitones, one per repeat, cycling
    float rate = 0;              ///< random events per second; 0: use repeat
    float minGap = 0;

    uint32_t seed = 1;           ///< noise and random timing are repeatable
};

/// How a clip is made: its layers mixed, optionally driven into soft clipping, and scaled to its
/// peak. A looping clip renders `seam` seconds past its end and folds them onto its start, so the
/// loop has no click where it wraps: "wrap" adds what rings on past the end (rhythmic loops),
/// "crossfade" blends it in (steady beds like a flame's roar).
struct ClipRecipe {
    enum class Loop { None, Wrap, Crossfade };
    std::string name;
    float length = 0.5f;  ///< seconds [Limit: 0.01 to 30]
    float peak = 0.8f;    ///< highest sample after scaling [Limit: 0.05 to 1]
    float drive = 0;      ///< soft clipping: 0 none, 1 to 6 ever harder
    Loop loop = Loop::None;
    float seam = 0.1f;    ///< seconds folded back onto the start of a loop
    std::vector<ClipLayer> layers;
};

} // namespace zf
