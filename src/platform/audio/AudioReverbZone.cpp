#include "platform/audio/AudioReverbZone.h"

#include "platform/core/FieldVisitor.h"

namespace zf {

ZF_REGISTER_COMPONENT(AudioReverbZone);

void AudioReverbZone::declareFields(FieldVisitor& f) {
    f.field("minDistance", minDistance);
    f.field("maxDistance", maxDistance);
}

} // namespace zf
