#include "zombies/PlankZombie.h"

#include "platform/core/FieldVisitor.h"
#include "zombies/PlankPlace.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "zombies/SmartZombieAI.h"

namespace zf {

ZF_REGISTER_COMPONENT(PlankZombie);

namespace {

SmartZombieAI* zombieOf(Collider& other) {
    Transform* top = &other.transform();
    while (top->parent()) top = top->parent();
    return top->gameObject().getComponent<SmartZombieAI>();
}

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
