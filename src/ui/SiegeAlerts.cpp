/*
 * Keeps off-screen arrows in step with the zombies' attacks. start collects the doorways and
 * zombies, and update then asks of each one, every frame, whether it needs an arrow. show compares
 * that answer with mine_, the targets this component has put up arrows for, and adds or removes an
 * arrow where the two differ. isPlayerHit splits the zombies: with it set one can count against
 * the player, without it against its doorway, not both.
 */
#include "ui/SiegeAlerts.h"

#include <algorithm>
#include <string>

#include "localisation/MultiLanguages.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/services/OffScreenIndicator.h"
#include "zombies/DamageManager.h"
#include "zombies/PlankPlace.h"
#include "zombies/SmartZombieAI.h"

namespace zf {

ZF_REGISTER_COMPONENT(SiegeAlerts);

namespace {
/// SmartZombieAI::state of a zombie in its attack.
constexpr int32_t kAttackState = 4;

bool inPlay(const SmartZombieAI& zombie) {
    if (!zombie.gameObject().activeInHierarchy()) return false;
    const DamageManager* health = zombie.damageManagerZombie;
    // A zombie without a DamageManager counts as alive.
    return !health || !health->isDead;
}
} // namespace

void SiegeAlerts::declareFields(FieldVisitor& f) {
    f.field("indicator", indicator);
    f.field("doorwayStyle", doorwayStyle, FieldLimits::atLeast(0));
    f.field("attackerStyle", attackerStyle, FieldLimits::atLeast(0));
}

void SiegeAlerts::start() {
    World& w = world();
    if (!indicator) indicator = gameObject().getComponent<OffScreenIndicator>();
    if (!indicator) indicator = w.findObjectOfType<OffScreenIndicator>(true);
    // Zombies and doorways are all in the scene from its start (zombies are re-used, never made).
    places_ = w.findObjectsOfType<PlankPlace>(true);
    zombies_ = w.findObjectsOfType<SmartZombieAI>(true);
}

bool SiegeAlerts::IsUnderAttack(const PlankPlace& place) const {
    return std::any_of(zombies_.begin(), zombies_.end(), [&place](const SmartZombieAI* zombie) {
        return zombie && zombie->plankPlace == &place && !zombie->isPlayerHit && inPlay(*zombie);
    });
}

bool SiegeAlerts::IsAttackingPlayer(const SmartZombieAI& zombie) {
    return inPlay(zombie) && zombie.isPlayerHit && zombie.isHumanTarget &&
           (zombie.state == kAttackState || zombie.isAttack);
}

int32_t SiegeAlerts::PlanksLeft(const PlankPlace& place) {
    return static_cast<int32_t>(std::count_if(place.plankPlaces.begin(), place.plankPlaces.end(),
                                              [](const PlankPlaces& slot) { return slot.onPlace; }));
}

bool SiegeAlerts::show(Transform& target, bool shown, int32_t style, bool edgeOnly) {
    const auto at = std::find(mine_.begin(), mine_.end(), &target);
    const bool isMine = at != mine_.end();
    // A target that already has another user's arrow is not added to mine_, so the answer is
    // false: update then leaves its label alone, and the arrow is not removed from here later.
    if (shown && !isMine && !indicator->HasIndicator(&target)) {
        indicator->AddIndicator(&target, style, edgeOnly);
        mine_.push_back(&target);
    } else if (!shown && isMine) {
        indicator->RemoveIndicator(&target);
        mine_.erase(at);
        return false;
    }
    // Searched again because push_back may have changed the list since at was found.
    return shown && std::find(mine_.begin(), mine_.end(), &target) != mine_.end();
}

void SiegeAlerts::update() {
    // show uses the indicator without a test of its own, so this check has to come first.
    if (!indicator) return;
    for (PlankPlace* place : places_) {
        if (!place) continue;
        // A doorway switched off counts as not attacked, which takes its arrow down.
        const bool attacked = place->gameObject().activeInHierarchy() && IsUnderAttack(*place);
        if (show(place->transform(), attacked, doorwayStyle, false))
            indicator->SetLabel(&place->transform(),
                                MultiLanguages::PLANKS_LEFT() + ": " + std::to_string(PlanksLeft(*place)));
    }
    for (SmartZombieAI* zombie : zombies_)
        if (zombie) show(zombie->transform(), IsAttackingPlayer(*zombie), attackerStyle, true);
}

} // namespace zf
