#pragma once
#include <string>
#include <vector>

#include "platform/core/FieldVisitor.h"

namespace zf {

/// The player's footstep sounds and how far apart they fall.
struct FootstepSettings {
    std::vector<std::string> clips; ///< one is picked at random for each step
    std::string landingClip;        ///< played on touching down after a jump or fall
    float strideLength = 1.8f;      ///< metres walked per step
    /// Metres run per step: longer strides, yet quicker steps at running speed.
    float runStrideLength = 2.5f;
    float volume = 1;
    /// Seconds off the ground before touching down counts as a landing (not a step off a kerb).
    float minimumAirTime = 0.2f;

    void declareFields(FieldVisitor& f) {
        f.field("clips", clips);
        f.field("landingClip", landingClip);
        f.field("strideLength", strideLength);
        f.field("runStrideLength", runStrideLength);
        f.field("volume", volume);
        f.field("minimumAirTime", minimumAirTime);
    }
};

} // namespace zf
