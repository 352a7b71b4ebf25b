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
    GameObject* plankPlace = nullptr;
    bool onPlace = false;
    void declareFields(FieldVisitor& f);
};

/// A barricade place on the player's side of a doorway: its slots, and nailing planks into them
/// while the player stands in its trigger volume and holds the nail button.
class PlankPlace : public Component {
    ZF_COMPONENT(PlankPlace)
public:
    GameObject* plankTemplate = nullptr;
    GameObject* smokeTemplate = nullptr;
    int32_t placeIndex = -1;
    std::vector<PlankPlaces> plankPlaces;
    GameObject* nailButton = nullptr;
    GameObject* player = nullptr;
    GameObject* plank = nullptr;
    OpacityGroup* nailButtonCanvas = nullptr;
    Transform* transformPlankPlace = nullptr;
    GameplayManager* gameManager = nullptr;
    bool placing = false;
    bool needPlacing = false;
    bool buttonVisiblity = false;
    bool hasPlank = false;
    bool needShow = true;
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
