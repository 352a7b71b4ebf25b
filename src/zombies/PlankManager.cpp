/*
 * Holds the health of one plank and breaks it. start() fills the health, ApplyDamage() only lowers
 * it, and the next update() finds it at 0 or less and calls DestroyPlank(), which frees the slot
 * in the matching PlankPlace before the plank goes.
 */
#include "zombies/PlankManager.h"

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "zombies/PlankPlace.h"

namespace zf {

ZF_REGISTER_COMPONENT(PlankManager);

void PlankManager::declareFields(FieldVisitor& f) {
    f.field("HP", HP);
    f.field("currentHP", currentHP);
    f.field("indexPlank", indexPlank);
    f.field("indexPlace", indexPlace);
    f.field("onPlace", onPlace);
    f.field("destroyEffect", destroyEffect);
    f.field("gameManager", gameManager);
}

void PlankManager::start() {
    gameManager = world().findObjectOfType<GameplayManager>();
    // Fixed when the plank is made, with the wave's and the area's factors of that moment.
    const float factor = GameplayManager::factorOf(gameManager, GameplayManager::Scaled::Health).combined();
    HP = static_cast<float>(BalanceSettings::plankHealth) * factor;
    currentHP = HP;
}

void PlankManager::update() {
    if (currentHP <= 0) {
        currentHP = 0;
        DestroyPlank();
    }
}

void PlankManager::ApplyDamage(float damage) {
    // A plank already at 0 takes no more, so several hits before the next update() still lead to
    // one break.
    if (currentHP <= 0) return;
    currentHP -= damage;
}

void PlankManager::DestroyPlank() {
    World& w = world();
    for (PlankPlace* place : w.findObjectsOfType<PlankPlace>(true)) {
        if (place->placeIndex != indexPlace) continue;
        // indexPlank stays -1 until PlankPlace hands out a slot, so it is checked before it is
        // used as an index.
        if (indexPlank >= 0 && static_cast<size_t>(indexPlank) < place->plankPlaces.size())
            place->plankPlaces[static_cast<size_t>(indexPlank)].onPlace = false;
        place->needShow = true;
    }
    if (destroyEffect) w.instantiate(*destroyEffect, transform().position(), transform().rotation());
    w.destroy(gameObject());
}

} // namespace zf
