#pragma once
#include <cstdint>

#include "platform/core/Component.h"

namespace zf {

class GUIManager;
class GameplayManager;

/// The trigger volume in front of a locked hub door: when the player walks in, the level shop
/// window asks whether to buy the area behind it, naming its price. It stays silent for an open
/// area and during the tutorial.
class LevelShop : public Component {
    ZF_COMPONENT(LevelShop)
public:
    int32_t levelIndex = 0;                 ///< the area offered: an index into GameplayManager.levels [Limit: >= 1]
    GameplayManager* gameManager = nullptr; ///< found on start
    GUIManager* guiManager = nullptr;       ///< found on start

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void onTriggerEnter(Collider& other) override;
};

} // namespace zf
