/*
 * Opens and closes the hub's two views in answer to messages. Each of the four methods first
 * signals the advert service, with one moment for opening and another for closing, then switches
 * the view on or off. Opening also has the view's labels written, and the shop methods set the
 * tutorial arrow's opacity as well. Views and helpers that are not set are skipped.
 */
#include "ui/newMain.h"

#include "flow/GameplayManager.h"
#include "localisation/Translate.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/World.h"
#include "platform/services/AdvertService.h"
#include "platform/ui/OpacityGroup.h"

namespace zf {

ZF_REGISTER_COMPONENT(newMain);
ZF_REGISTER_MESSAGE(newMain, showShopView);
ZF_REGISTER_MESSAGE(newMain, hideShopView);
ZF_REGISTER_MESSAGE(newMain, showSetView);
ZF_REGISTER_MESSAGE(newMain, hideSetView);

namespace {
/// The tutorial stage that leads the player through the hub's shop.
constexpr int32_t kShopTutorialStage = 6;
} // namespace

void newMain::declareFields(FieldVisitor& f) {
    f.field("shopView", shopView);
    f.field("setView", setView);
    f.field("gameManager", gameManager);
}

void newMain::awake() {
    if (!gameManager) gameManager = world().findObjectOfType<GameplayManager>();
    if (!translate) translate = world().findObjectOfType<Translate>(true);
}

void newMain::showShopView() {
    world().system<AdvertService>().signal(AdvertMoment::Ordinary);
    const bool shopStage = gameManager && gameManager->isTutorial && gameManager->tutorialStage == kShopTutorialStage;
    // Set for both outcomes, so an arrow shown at an earlier opening does not stay visible once
    // the stage has passed.
    setShopArrowOpacity(shopStage ? 1.0f : 0.0f);
    if (shopView) shopView->setActive(true);
    if (translate) translate->TranslateShop();
}

void newMain::hideShopView() {
    world().system<AdvertService>().signal(AdvertMoment::LevelChoice);
    if (shopView) shopView->setActive(false);
    setShopArrowOpacity(0);
}

void newMain::showSetView() {
    world().system<AdvertService>().signal(AdvertMoment::Ordinary);
    if (setView) setView->setActive(true);
    if (translate) translate->TranslateSettings();
}

void newMain::hideSetView() {
    world().system<AdvertService>().signal(AdvertMoment::LevelChoice);
    if (setView) setView->setActive(false);
}

void newMain::setShopArrowOpacity(float alpha) {
    // Looked up by name at each call; if the object or its OpacityGroup is absent nothing changes.
    GameObject* arrow = world().findIncludingInactive("ArrowShopNext");
    if (auto* group = arrow ? arrow->getComponent<OpacityGroup>() : nullptr) group->alpha = alpha;
}

} // namespace zf
