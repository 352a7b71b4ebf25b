#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace zf {

class OffScreenIndicator;
class PlankPlace;
class SmartZombieAI;
class Transform;

/// Alerts that need no sound, drawn by the off-screen arrows: an arrow toward every doorway
/// a zombie is beating on, with the planks it has left, and an arrow at the screen's edge toward
/// every zombie attacking the player from outside the view (none while it is in view).
class SiegeAlerts : public Component {
    ZF_COMPONENT(SiegeAlerts)
public:
    /// The arrow service; the one in the scene when left empty.
    OffScreenIndicator* indicator = nullptr;
    /// Arrow style (colour) of a doorway under attack. [Limit: >= 0]
    int32_t doorwayStyle = 2;
    /// Arrow style (colour) of a zombie attacking the player. [Limit: >= 0]
    int32_t attackerStyle = 3;

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void update() override;

    /// A zombie is held at the place's barricade, beating on its planks.
    bool IsUnderAttack(const PlankPlace& place) const;
    /// The zombie is alive, in play and attacking the player.
    static bool IsAttackingPlayer(const SmartZombieAI& zombie);
    /// Slots of the place holding a nailed plank.
    static int32_t PlanksLeft(const PlankPlace& place);

private:
    /// Puts up or takes down this component's arrow toward a target; an arrow someone else put up
    /// (the tutorial's) is left alone. Answers whether the target now has this component's arrow.
    bool show(Transform& target, bool shown, int32_t style, bool edgeOnly);

    std::vector<PlankPlace*> places_;
    std::vector<SmartZombieAI*> zombies_;
    std::vector<const Transform*> mine_;
};

} // namespace zf
