#pragma once
#include "platform/core/FieldVisitor.h"

namespace zf {

/// How the camera bobs while the player walks and runs.
struct HeadBobSettings {
    float amplitude = 0.05f;      ///< metres up and down at walking pace
    float sideAmplitude = 0.025f; ///< metres left and right at walking pace
    float frequency = 1.8f;       ///< sway cycles per second at walking speed (two bobs each)
    float runAmplitudeScale = 1.4f;
    float returnSpeed = 5;        ///< per second: how fast the bob fades in and out

    void declareFields(FieldVisitor& f) {
        f.field("amplitude", amplitude);
        f.field("sideAmplitude", sideAmplitude);
        f.field("frequency", frequency);
        f.field("runAmplitudeScale", runAmplitudeScale);
        f.field("returnSpeed", returnSpeed);
    }
};

} // namespace zf
