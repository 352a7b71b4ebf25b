#include "ui/GUIManager.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"

namespace zf {

ZF_REGISTER_COMPONENT(GUIManager);

void GUIManager::declareFields(FieldVisitor& f) {
    f.field("panels", panels);
    f.field("playerControls", playerControls);
    f.field("itemsShortcuts", itemsShortcuts);
    f.field("playerHUD", playerHUD);
    f.field("shop", shop);
    f.field("totalAmmoText", totalAmmoText);
    f.field("ammoLeftText", ammoLeftText);
    f.field("tempAmmoInPack", tempAmmoInPack);
    f.field("tempAmmoInMag", tempAmmoInMag);
    f.field("showAmmoText", showAmmoText);
    f.field("showButtons", showButtons);
    f.field("modalWindow", modalWindow);
    f.field("modalWindowText", modalWindowText);
}

void GUIManager::ShowGUI() {
    if (IsPanelOpened()) return;
    for (OpacityGroup* control : playerControls) {
        if (!control) continue;
        GameObject& o = control->gameObject();
        o.setActive(showButtons || (o.name != "ZoomButton" && o.name != "ReloadButton"));
    }
}

void GUIManager::HideGUI(bool items) {
    for (OpacityGroup* control : playerControls)
        if (control) control->gameObject().setActive(false);
    if (!items) return;
    for (GameObject* o : {itemsShortcuts, playerHUD, shop})
        if (o) o->setActive(false);
}

bool GUIManager::IsPanelOpened() const {
    for (GameObject* panel : panels)
        if (panel && panel->activeSelf()) return true;
    return false;
}

void GUIManager::ShowAmmo(int32_t currentAmmoInPack, int32_t currentAmmoInMag) {
    if (!showAmmoText) {
        tempAmmoInPack = tempAmmoInMag = -1;
        if (totalAmmoText) totalAmmoText->text.clear();
        if (ammoLeftText) ammoLeftText->text.clear();
        return;
    }
    // Rewritten only on change; the -1 left by a blank read-out forces the first write.
    if (currentAmmoInPack != tempAmmoInPack) {
        tempAmmoInPack = currentAmmoInPack;
        if (totalAmmoText) totalAmmoText->text = std::to_string(currentAmmoInPack);
    }
    if (currentAmmoInMag != tempAmmoInMag) {
        tempAmmoInMag = currentAmmoInMag;
        if (ammoLeftText) ammoLeftText->text = std::to_string(currentAmmoInMag) + " / ";
    }
}

void GUIManager::OpenModalWindow(bool needPause, const std::string& text) {
    if (modalWindowText) modalWindowText->text = text;
    if (modalWindow) {
        modalWindow->gameObject().setActive(true);
        modalWindow->alpha = 1;
        modalWindow->blocksRaycasts = true;
        modalWindow->interactable = true;
    }
    modalOpen_ = true;
    if (needPause) world().clock().setTimeScale(0);
}

} // namespace zf
