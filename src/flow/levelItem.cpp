/*
 * Handles a press on an entry of the level list. For an open area, the press starts a fade that
 * update() carries on each frame until the overlay is dark and the player is moved. For a locked
 * one, it passes the index to the interface and opens the shop window with a question that depends
 * on whether the game manager finds the cost affordable. The lock state and price are set from
 * outside through setLock() and setPrice(), which also refresh the visible parts.
 */
#include "flow/levelItem.h"

#include "flow/AreaFade.h"
#include "flow/GameplayManager.h"
#include "localisation/LanguageManager.h"
#include "localisation/MultiLanguages.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/FirstPersonController.h"
#include "platform/services/AdvertService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "ui/GUIManager.h"

namespace zf {

ZF_REGISTER_COMPONENT(levelItem);

void levelItem::declareFields(FieldVisitor& f) {
    f.field("lockIcon", lockIcon);
    f.field("priceText", priceText);
    f.field("cText", cText);
    f.field("_lock", _lock);
    f.field("levelIndex", levelIndex, FieldLimits::atLeast(0));
    f.field("_price", _price);
    f.field("player", player);
    f.field("blackScreen", blackScreen);
    f.field("gameManager", gameManager);
    f.field("mainAudioSource", mainAudioSource);
    f.field("playerController", playerController);
    f.field("needShowScreen", needShowScreen);
    f.field("needHideScreen", needHideScreen);
    f.field("spawnPlayerPoint", spawnPlayerPoint);
    f.field("guiManager", guiManager);
}

void levelItem::start() {
    World& w = world();
    player = w.findWithTag("Player");
    if (GameObject* overlay = w.find("BlackScreen")) blackScreen = overlay->getComponent<OpacityGroup>();
    gameManager = w.findObjectOfType<GameplayManager>();
    playerController = player ? player->getComponent<FirstPersonController>() : nullptr;
    mainAudioSource = gameObject().getComponent<AudioSource>();
    guiManager = w.findObjectOfType<GUIManager>();
    auto* button = gameObject().getComponent<Button>();
    if (!button) {
        Log::error(gameObject().path() + ": a level list entry without a button cannot be pressed");
        return;
    }
    // Handlers already on the button are dropped first, so one press runs onLevelBtn() once and
    // nothing else.
    button->removeAllListeners();
    button->onClick.clear();
    button->addListener([this] { onLevelBtn(); });
}

void levelItem::update() {
    if (!needShowScreen) return;
    // darken() returns false until the overlay is dark, which holds the switch back. With no
    // overlay the test is skipped and the switch happens on the first update after the press.
    if (blackScreen && !AreaFade::darken(*blackScreen, gameManager, world().clock().deltaTime())) return;
    spawnPlayerPoint = AreaFade::arrive(world(), levelIndex, gameManager, player, playerController);
    needShowScreen = false;
    // The areas of the list are playing areas, whose switch has cleared the overlay already:
    // there is nothing left to fade out.
    needHideScreen = false;
}

void levelItem::onLevelBtn() {
    if (!gameManager) return;
    // Stages 0 to 6 of the tutorial ignore the press, for open and locked areas alike.
    if (gameManager->isTutorial && gameManager->tutorialStage < 7) return;
    if (!_lock) {
        if (!blackScreen) Log::error(gameObject().path() + ": no \"BlackScreen\" overlay; the area switches without a fade");
        // Only starts the fade: the move itself is left to update(), which acts while
        // needShowScreen is set.
        AreaFade::begin(needShowScreen, needHideScreen, blackScreen, playerController);
        return;
    }
    world().system<AdvertService>().signal(AdvertMoment::InGameChoice);
    // The result is only logged here; lockedQuestion() asks again to choose its wording.
    Log::info(gameManager->CheckLevelCost(levelIndex) ? "True" : "False");
    if (!guiManager) {
        Log::error(gameObject().path() + ": no interface to offer area " + std::to_string(levelIndex));
        return;
    }
    guiManager->SetButtonListener(levelIndex);
    guiManager->OpenLevelShopWindow(lockedQuestion());
}

// With an affordable area and _price 300, the text is the shop message followed by " 300?".
// Otherwise, and also without a game manager, it offers the free unlock, in Chinese or English.
std::string levelItem::lockedQuestion() const {
    if (gameManager && gameManager->CheckLevelCost(levelIndex))
        return MultiLanguages::LEVEL_SHOP_MESSAGE() + " " + std::to_string(_price) + "?";
    if (LanguageManager::isChinese()) return "积分不足,免费解锁下一关卡?";
    return "Insufficient points, unlock the next level for free?";
}

// The argument is the opposite of the stored flag: setLock(true) leaves _lock false, so Lock()
// then returns false. Either visible part may be missing.
void levelItem::setLock(bool open) {
    Log::info("执行");
    _lock = !open;
    if (cText) cText->setActive(open);
    if (lockIcon) lockIcon->setActive(!open);
}

// The number is kept even without a label, since lockedQuestion() reads it too.
void levelItem::setPrice(int32_t value) {
    Log::info("执行3");
    _price = value;
    if (priceText) priceText->text = std::to_string(value);
}

} // namespace zf
