#pragma once
#include "platform/core/Component.h"

namespace zf {

class PlankPlace;
class SmartZombieAI;

/// The zombies' side of a barricaded doorway: tells arriving zombies which plank place they are at.
class PlankZombie : public Component {
    ZF_COMPONENT(PlankZombie)
public:
    /// The plank place on the player's side of this doorway, told to arriving zombies.
    PlankPlace* plankPlace = nullptr;
    /// The zombie that last entered the trigger.
    SmartZombieAI* zombieAI = nullptr;

    void declareFields(FieldVisitor& f) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

} // namespace zf
