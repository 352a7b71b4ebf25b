#pragma once
#include "platform/core/Component.h"

namespace zf {

class GameplayManager;

/// One plank nailed over a doorway: health from the balance file, broken at 0.
class PlankManager : public Component {
    ZF_COMPONENT(PlankManager)
public:
    /// Health: the balance file's plank health times the factors at start. [Unit: hit points]
    float HP = 100;
    /// Present health; the plank breaks at 0 or less. [Unit: hit points]
    float currentHP = 0;
    int32_t indexPlank = -1;  ///< slot in its place
    int32_t indexPlace = -1;  ///< placeIndex of its place
    bool onPlace = false;     ///< settled in its slot
    /// The effect template created where the plank breaks.
    GameObject* destroyEffect = nullptr;
    /// The scene's game manager.
    GameplayManager* gameManager = nullptr;

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void update() override;

    void ApplyDamage(float damage);
    void DestroyPlank();
};

} // namespace zf
