#pragma once
#include "platform/core/Math.h"

namespace zf {

/// What a playing voice sounds like right now.
struct VoiceSettings {
    /// Relative to the listener in OpenAL's axes: x right, y up, -z ahead; metres.
    Vec3 position{0, 0, 0};
    float gain = 1;          ///< [Limit: >= 0]
    float pitch = 1;         ///< [Limit: > 0]
    bool loop = false;
    /// How fast the sound fades with distance: 0 heard alike everywhere, 1 fully 3-D.
    float rolloff = 0;
};

} // namespace zf
