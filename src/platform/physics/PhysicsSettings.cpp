/*
 * Stores a scene's gravity and ignored layer pairs as fields and hands them to the physics world
 * in awake. Nothing here applies them again, so a field changed later has no effect until awake
 * runs once more.
 */
#include "platform/physics/PhysicsSettings.h"

#include <string>

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace zf {

ZF_REGISTER_COMPONENT(PhysicsSettings);

void PhysicsSettings::LayerPair::declareFields(FieldVisitor& f) {
    f.field("layerA", layerA);
    f.field("layerB", layerB);
}

void PhysicsSettings::declareFields(FieldVisitor& f) {
    f.field("gravity", gravity);
    f.field("ignoredLayerPairs", ignoredLayerPairs);
}

void PhysicsSettings::awake() {
    PhysicsWorld& physics = world().system<PhysicsWorld>();
    physics.setGravity(gravity);
    physics.resetLayerCollisions(); // the pairs of an earlier scene do not carry over
    for (const LayerPair& p : ignoredLayerPairs) {
        // setLayerCollision refuses such layers too, but the message here can name the object. The
        // valid pairs still apply.
        if (p.layerA < 0 || p.layerA > 31 || p.layerB < 0 || p.layerB > 31) {
            Log::error("PhysicsSettings on \"" + gameObject().path() + "\": ignored layer pair (" +
                       std::to_string(p.layerA) + ", " + std::to_string(p.layerB) +
                       ") names a layer outside 0 to 31; the pair is skipped");
            continue;
        }
        // Clears both directions, so (3, 5) covers (5, 3) as well.
        physics.setLayerCollision(p.layerA, p.layerB, false);
    }
}

} // namespace zf
