/*
 * Offers a closed area for sale when the player enters the trigger. The managers found on start
 * are both required: without either, entering does nothing. The area's cost is read from the game
 * manager at that moment, and the interface receives the index before the question is opened.
 */
#include "flow/LevelShop.h"

#include "flow/GameplayManager.h"
#include "localisation/MultiLanguages.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "ui/GUIManager.h"

namespace zf {

ZF_REGISTER_COMPONENT(LevelShop);

void LevelShop::declareFields(FieldVisitor& f) {
    f.field("levelIndex", levelIndex);
    f.field("gameManager", gameManager);
    f.field("guiManager", guiManager);
}

void LevelShop::start() {
    gameManager = world().findObjectOfType<GameplayManager>();
    guiManager = world().findObjectOfType<GUIManager>();
}

void LevelShop::onTriggerEnter(Collider& other) {
    if (other.tag() != "Player" || !gameManager || !guiManager || gameManager->isTutorial) return;
    // The sign is tested before the cast, because -1 as size_t would be huge. With three levels, 1
    // and 2 pass, while 0 and 3 are logged and refused.
    if (levelIndex <= 0 || static_cast<size_t>(levelIndex) >= gameManager->levels.size()) {
        Log::error(gameObject().path() + ": level shop offers area " + std::to_string(levelIndex) +
                   ", which the game manager does not have");
        return;
    }
    const GameplayManager::Levels& area = gameManager->levels[static_cast<size_t>(levelIndex)];
    if (area.isOpen) return;
    guiManager->SetButtonListener(levelIndex);
    guiManager->OpenLevelShopWindow(MultiLanguages::LEVEL_SHOP_MESSAGE() + " $" + std::to_string(area.levelCost) + "?");
}

} // namespace zf
