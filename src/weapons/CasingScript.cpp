/*
 * Throws a spent casing when it awakes and rattles it on collisions. Awakening draws spin and push
 * from the world's random generator, applies both in the casing's own axes, and books the removal;
 * each later collision picks a sound and plays it through the audio source.
 */
#include "weapons/CasingScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace zf {

ZF_REGISTER_COMPONENT(CasingScript);

void CasingScript::declareFields(FieldVisitor& f) {
    f.field("SawnOffShotgunCasing", SawnOffShotgunCasing);
    f.field("minimumXForce", minimumXForce);
    f.field("maximumXForce", maximumXForce);
    f.field("minimumYForce", minimumYForce);
    f.field("maximumYForce", maximumYForce);
    f.field("minimumRotation", minimumRotation);
    f.field("maximumRotation", maximumRotation);
    f.field("despawnTime", despawnTime, FieldLimits::atLeast(0));
    f.field("casingSounds", casingSounds);
    f.field("audioSource", audioSource);
}

void CasingScript::awake() {
    World& w = world();
    Random& random = w.random();
    if (auto* body = gameObject().getComponent<Rigidbody>()) {
        const float a = random.range(minimumRotation, maximumRotation);
        const float b = random.range(minimumRotation, maximumRotation);
        const float c = random.range(minimumRotation, maximumRotation);
        body->AddRelativeTorque({a, b, c * w.clock().deltaTime()});
        const float x = random.range(minimumXForce, maximumXForce);
        const float y = random.range(minimumYForce, maximumYForce);
        // Sawn-off shells are kicked back toward the player.
        const float z = SawnOffShotgunCasing ? static_cast<float>(random.range(-79, -39)) : 0.0f;
        // The z push stays 0 for ordinary casings; a sawn-off shell gets a negative whole number,
        // starting at -79.
        body->AddRelativeForce({x, y, z});
    } else {
        Log::error(gameObject().path() + ": casing has no Rigidbody to throw");
    }
    // Booked outside the branch above, so a casing without a Rigidbody is still removed after
    // despawnTime.
    w.destroy(gameObject(), despawnTime);
}

void CasingScript::onCollisionEnter(const Collision&) {
    // An empty list must leave here, because the pick below needs at least one sound.
    if (!audioSource || casingSounds.empty()) return;
    audioSource->clip = casingSounds[world().random().index(casingSounds.size())];
    audioSource->play();
}

} // namespace zf
