#pragma once

namespace zf {

/// How a space rings: the EFX reverb's parameters, in its units (gains 0 to 1, times in seconds).
struct ReverbProperties {
    float density = 1;
    float diffusion = 1;
    float gain = 0.32f;
    float gainHF = 0.89f;
    float decayTime = 1.49f;      ///< [Limit: 0.1 to 20]
    float decayHFRatio = 0.83f;
    float reflectionsGain = 0.05f;
    float reflectionsDelay = 0.007f;
    float lateReverbGain = 1.26f;
    float lateReverbDelay = 0.011f;
    float airAbsorptionGainHF = 0.994f;
    float roomRolloffFactor = 0;
};

} // namespace zf
