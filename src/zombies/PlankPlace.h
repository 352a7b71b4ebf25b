#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace zf {

class Button;
class GameplayManager;
class OpacityGroup;
class PlankManager;
class Transform;

/// One slot of a plank place: where a plank goes and whether one sits there.
struct PlankPlaces {
    /// The slot's object: where a plank goes and how it is turned there.
    GameObject* plankPlace = nullptr;
    /// A plank sits in this slot.
    bool onPlace = false;
    void declareFields(FieldVisitor& f);
};

/// A barricade place on the player's side of a doorway: its slots, and nailing planks into them
/// while the player stands in its trigger volume and holds the nail button.
class PlankPlace : public Component {
    ZF_COMPONENT(PlankPlace)
public:
    /// The plank template (a PlankManager and a mesh collider switched on when it settles).
    GameObject* plankTemplate = nullptr;
    /// The effect template created where a plank settles.
    GameObject* smokeTemplate = nullptr;
    /// Number of the place; planks and zombies refer to it by this; -1 for none. [Limit: >= -1]
    int32_t placeIndex = -1;
    /// The slots, in the order they are filled.
    std::vector<PlankPlaces> plankPlaces;
    /// The HUD object named "NailButton".
    GameObject* nailButton = nullptr;
    /// The object tagged "Player".
    GameObject* player = nullptr;
    /// The plank being brought in, while placing.
    GameObject* plank = nullptr;
    /// The nail button's opacity group (opacity, interactable, blocks touches).
    OpacityGroup* nailButtonCanvas = nullptr;
    /// The target slot of the plank being brought in.
    Transform* transformPlankPlace = nullptr;
    /// The scene's game manager.
    GameplayManager* gameManager = nullptr;
    /// A plank is on its way to a slot.
    bool placing = false;
    /// The nail button is offered here (player in the volume, a slot was free).
    bool needPlacing = false;
    /// The visibility last given to the nail button.
    bool buttonVisiblity = false;
    /// Result of the last CheckPlank: some slot holds a plank.
    bool hasPlank = false;
    /// Offer the nail button while the player is in the volume.
    bool needShow = true;
    /// The slot being filled, or -1. [Limit: >= -1]
    int32_t index = -1;

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void update() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void CheckNeedPlank();
    void CheckPlank();
    PlankManager* CheckPlankForDamage();
    void ButtonVisible(bool isVisible);
};

} // namespace zf
