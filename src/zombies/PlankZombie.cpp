#include "zombies/PlankZombie.h"

#include "platform/core/FieldVisitor.h"
#include "zombies/PlankPlace.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "zombies/SmartZombieAI.h"

namespace zf {

ZF_REGISTER_COMPONENT(PlankZombie);

namespace {

// The zombie is the nearest holder of the behaviour above the part that touched the doorway, not
// the hierarchy's root: in the game scene zombies live under their area's "Zombies" object.
SmartZombieAI* zombieOf(Collider& other) { return other.gameObject().getComponentInParent<SmartZombieAI>(); }

} // namespace

void PlankZombie::declareFields(FieldVisitor& f) {
    f.field("plankPlace", plankPlace);
    f.field("zombieAI", zombieAI);
}

void PlankZombie::onTriggerEnter(Collider& other) {
    if (other.tag() != "Enemy") return;
    zombieAI = zombieOf(other);
    if (!zombieAI) return;
    zombieAI->plankPlace = plankPlace;
    zombieAI->needCheckPlank = true;
}

void PlankZombie::onTriggerStay(Collider& other) {
    if (other.tag() == "Enemy" && zombieAI) zombieAI->needCheckPlank = true;
}

void PlankZombie::onTriggerExit(Collider& other) {
    if (other.tag() != "Enemy") return;
    zombieAI = zombieOf(other);
    if (zombieAI) zombieAI->needCheckPlank = false;
}

} // namespace zf
