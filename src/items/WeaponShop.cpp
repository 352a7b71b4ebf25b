/*
 * Switches the shop panel on and off through the GUIManager and pays out the advert reward.
 * start() collects the scene references and closes the panel; OpenShop and CloseShop then keep
 * isShoping in step with it. The three methods registered as messages can be called by name.
 */
#include "items/WeaponShop.h"

#include "flow/GameplayManager.h"
#include "items/GUIPlayerItemLoader.h"
#include "items/GUIShopItemLoader.h"
#include "localisation/Translate.h"
#include "platform/animation/Animator.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/World.h"
#include "ui/GUIManager.h"

namespace zf {

ZF_REGISTER_COMPONENT(WeaponShop);
ZF_REGISTER_MESSAGE(WeaponShop, OpenShop);
ZF_REGISTER_MESSAGE(WeaponShop, CloseShop);
ZF_REGISTER_MESSAGE(WeaponShop, AdvertismentForMoney);

void WeaponShop::declareFields(FieldVisitor& f) {
    f.field("shopButton", shopButton);
    f.field("shopButtonIcon", shopButtonIcon);
    f.field("shopObject", shopObject);
    f.field("isShoping", isShoping);
    f.field("shopAnimator", shopAnimator);
    f.field("guiManager", guiManager);
    f.field("gameManager", gameManager);
    f.field("currentColor", currentColor);
    f.field("minus", minus);
}

void WeaponShop::start() {
    World& w = world();
    if (!guiManager) guiManager = w.findObjectOfType<GUIManager>(true);
    if (!gameManager) gameManager = w.findObjectOfType<GameplayManager>(true);
    if (!translate) translate = w.findObjectOfType<Translate>(true);
    // With a shopObject its Animator replaces any set in the scene; without one the scene's stays.
    if (shopObject) shopAnimator = shopObject->getComponent<Animator>();
    if (!shopAnimator) Log::error(gameObject().path() + ": the shop panel has no Animator; it can neither open nor close");
    if (guiManager) guiManager->DisablePanel(shopAnimator);
}

void WeaponShop::OpenShop() {
    // The labels are written before the panel is enabled, so it opens with its text in place.
    if (translate) translate->TranslateShop();
    if (guiManager) {
        guiManager->HideGUI(false);
        guiManager->EnablePanel(shopAnimator, false);
    }
    isShoping = true;
}

void WeaponShop::CloseShop() {
    if (guiManager) guiManager->DisablePanel(shopAnimator);
    isShoping = false;
}

void WeaponShop::AdvertismentForMoney() {
    // The money goes in before the two windows update, so they are rebuilt with the new balance
    // already in effect.
    if (gameManager) gameManager->AddMoney(kAdvertMoney);
    World& w = world();
    if (auto* owned = w.findObjectOfType<GUIPlayerItemLoader>(true)) owned->UpdateWindow();
    if (auto* forSale = w.findObjectOfType<GUIShopItemLoader>(true)) forSale->UpdateWindow();
}

} // namespace zf
