/*
 * Runs an explosion effect from the moment its object is enabled: one routine times its return to
 * the pool, another flashes the optional light, and a random sound is played. Starting from
 * enabling rather than awakening lets a reused object run it all again.
 */
#include "weapons/ExplosionScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/ObjectPool.h"
#include "weapons/EffectSwitches.h"

namespace zf {

ZF_REGISTER_COMPONENT(ExplosionScript);

void ExplosionScript::declareFields(FieldVisitor& f) {
    f.field("despawnTime", despawnTime, FieldLimits::atLeast(0));
    f.field("lightDuration", lightDuration, FieldLimits::atLeast(0));
    f.field("lightFlash", lightFlash);
    f.field("explosionSounds", explosionSounds);
    f.field("audioSource", audioSource);
}

void ExplosionScript::onEnable() {
    startRoutine(DespawnTimer());
    if (lightFlash) startRoutine(LightFlash());
    playSound();
}

Routine ExplosionScript::DespawnTimer() {
    co_await waitSeconds(despawnTime);
    ObjectPool::Despawn(gameObject());
}

Routine ExplosionScript::LightFlash() {
    switchLight(lightFlash, true);
    co_await waitSeconds(lightDuration);
    switchLight(lightFlash, false);
}

void ExplosionScript::playSound() {
    if (!audioSource || explosionSounds.empty()) {
        // reported_ is never reset, so a reused effect logs this once, not at every enabling.
        if (!reported_) Log::error(gameObject().path() + ": explosion effect has no sounds or no audio source");
        reported_ = true;
        return;
    }
    const int count = static_cast<int>(explosionSounds.size());
    // The upper bound is left out: three sounds give index 0, 1 or 2.
    audioSource->clip = explosionSounds[static_cast<size_t>(world().random().range(0, count))];
    audioSource->play();
}

} // namespace zf
