/*
 * Turns a listener's distance into a reverb strength and a preset name into reverb values. While
 * enabled, a zone is registered with AudioSystem, which calls mixAt() with the listener's position
 * in its late step and asks the strongest zone for properties() when the reverb has to be sent
 * again. Both methods read the fields afresh at each call.
 */
#include "platform/audio/AudioReverbZone.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ReverbPreset.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(AudioReverbZone);

void AudioReverbZone::declareFields(FieldVisitor& f) {
    f.field("minDistance", minDistance);
    f.field("maxDistance", maxDistance);
    f.field("preset", preset);
    f.field("decayTime", decayTime);
}

void AudioReverbZone::onEnable() { world().system<AudioSystem>().addZone(*this); }

void AudioReverbZone::onDisable() {
    if (auto* audio = world().findSystem<AudioSystem>()) audio->removeZone(*this);
}

void AudioReverbZone::onDestroy() {
    if (auto* audio = world().findSystem<AudioSystem>()) audio->removeZone(*this);
}

void AudioReverbZone::reportBadFields() const {
    if (reported_) return;
    reported_ = true;
    if (!ReverbPreset::named(preset)) {
        std::string known;
        for (std::string_view n : ReverbPreset::names()) known += (known.empty() ? "" : ", ") + std::string(n);
        Log::error("reverb zone \"" + gameObject().path() + "\": unknown preset \"" + preset +
                   "\"; it rings like \"generic\" (presets: " + known + ")");
    }
    if (minDistance < 0 || maxDistance < minDistance)
        Log::error("reverb zone \"" + gameObject().path() + "\": distances must be 0 <= minDistance <= maxDistance");
}

float AudioReverbZone::mixAt(const Vec3& point) const {
    reportBadFields();
    // A negative minDistance counts as 0, and an outer radius below the inner one is raised to it.
    // When the two are equal, one of the early returns is taken, so the division by zero is not
    // reached.
    const float inner = std::max(0.0f, minDistance);
    const float outer = std::max(inner, maxDistance);
    const float d = glm::length(point - transform().position());
    if (d <= inner) return 1;
    if (d >= outer) return 0;
    // With 10 and 15 metres, a point at 12 gets (15 - 12) / (15 - 10) = 0.6.
    return (outer - d) / (outer - inner);
}

ReverbProperties AudioReverbZone::properties() const {
    reportBadFields();
    // The fallback is dereferenced even when the preset is known, so "generic" must stay among the
    // presets.
    ReverbProperties p = ReverbPreset::named(preset).value_or(*ReverbPreset::named("generic"));
    // Zero or less keeps the preset's decay; 30 becomes 20.
    if (decayTime > 0) p.decayTime = std::clamp(decayTime, 0.1f, 20.0f);
    return p;
}

} // namespace zf
