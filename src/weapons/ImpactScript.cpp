/*
 * Sets up an impact effect entirely in awake(): it sizes the optional bullet hole, schedules its
 * own removal and plays one random sound.
 */
#include "weapons/ImpactScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(ImpactScript);

void ImpactScript::declareFields(FieldVisitor& f) {
    f.field("despawnTimer", despawnTimer, FieldLimits::atLeast(0));
    f.field("impactSounds", impactSounds);
    f.field("audioSource", audioSource);
    f.field("usesBulletHole", usesBulletHole);
    f.field("bulletHoleSprite", bulletHoleSprite);
    f.field("bulletHoleMinSize", bulletHoleMinSize, FieldLimits::atLeast(0));
    f.field("bulletHoleMaxSize", bulletHoleMaxSize, FieldLimits::atLeast(0));
    f.field("randomSize", randomSize);
}

void ImpactScript::awake() {
    Random& random = world().random();
    if (usesBulletHole && bulletHoleSprite) {
        randomSize = random.range(bulletHoleMinSize, bulletHoleMaxSize);
        // Replaces the sprite's own local scale rather than multiplying it.
        bulletHoleSprite->transform().setLocalScale({randomSize, randomSize, randomSize});
    }
    world().destroy(gameObject(), despawnTimer);
    // Removal is already scheduled, so an effect without sounds still disappears; the check also
    // keeps index() from being asked to pick out of zero.
    if (!impactSounds.empty() && audioSource) {
        audioSource->clip = impactSounds[random.index(impactSounds.size())];
        audioSource->play();
    }
}

} // namespace zf
