#pragma once
#include "platform/core/Component.h"

namespace zf {

/// A reverb zone around its object: sounds heard inside it ring on. Switched on and off by
/// enabling the component; the audio back end reads it (state only without a sound device).
class AudioReverbZone : public Component {
    ZF_COMPONENT(AudioReverbZone)
public:
    float minDistance = 10; ///< full reverb within this distance [Limit: >= 0]
    float maxDistance = 15; ///< no reverb beyond this distance [Limit: >= minDistance]

    void declareFields(FieldVisitor& f) override;
};

} // namespace zf
