/*
 * Keeps one weapon of the item catalogue in the player's hands and tells the HUD about it.
 * update() waits until the inventory reports ready, lets chooseStartingWeapon() pick once, and
 * from then on sends the ammunition of the current object to the HUD. ChangeGun(), used for the
 * starting weapon and open to other callers, sets currentGun, currentGunObject and
 * controllerScript together, so that the three describe the same weapon.
 */
#include "weapons/FP_SwitchWeapon.h"

#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "items/PlayerInventory.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/PlayerInput.h"
#include "ui/GUIManager.h"
#include "weapons/ArmControllerScript.h"

namespace zf {

ZF_REGISTER_COMPONENT(FP_SwitchWeapon);

void FP_SwitchWeapon::declareFields(FieldVisitor& f) {
    f.field("currentGun", currentGun);
    f.field("currentGunObject", currentGunObject);
    f.field("reloadAudioSource", reloadAudioSource);
    f.field("playerInput", playerInput);
    f.field("controllerScript", controllerScript);
    f.field("playerInventory", playerInventory);
    f.field("itemManager", itemManager);
    f.field("guiManager", guiManager);
    f.field("isInit", isInit);
}

void FP_SwitchWeapon::awake() { findReferences(); }

// Again before the first frame: in a scene built in code the catalogue may come after the player.
void FP_SwitchWeapon::start() { findReferences(); }

// Fills just the pointers that are still null, so a reference already set is kept and the second
// pass from start() searches only for what awake() missed. reloadAudioSource is not looked up here
// and has to be assigned through its field.
void FP_SwitchWeapon::findReferences() {
    if (!playerInput) playerInput = gameObject().getComponent<PlayerInput>();
    if (!playerInventory) playerInventory = gameObject().getComponent<PlayerInventory>();
    if (!itemManager) itemManager = world().findObjectOfType<ItemManager>();
    if (!guiManager) guiManager = world().findObjectOfType<GUIManager>();
}

void FP_SwitchWeapon::update() {
    if (!playerInventory || !playerInventory->isReady) return;
    if (!isInit) chooseStartingWeapon();
    if (!currentGunObject || !guiManager) return;
    if (auto* arm = currentGunObject->getComponent<ArmControllerScript>())
        guiManager->ShowAmmo(arm->currentAmmoInPack, arm->currentAmmoInMag);
}

void FP_SwitchWeapon::chooseStartingWeapon() {
    // Set before the search, so the choice is tried once: if no weapon is owned, the error is not
    // logged again every frame, and a later ChangeGun() call has to supply the weapon.
    isInit = true;
    // The starter items are meant to put a weapon at owned position 1. When they do not, the
    // first owned weapon is taken instead of leaving the player empty-handed with a medic bag.
    ItemCollectorRef entry = playerInventory->GetItem(1);
    if (!entry || !entry->item || entry->item->usableItem) {
        Log::error("FP_SwitchWeapon: owned position 1 holds no weapon; the first owned weapon is taken");
        entry = nullptr;
        for (const ItemCollectorRef& owned : playerInventory->itemsList)
            if (owned && owned->item && !owned->item->usableItem) {
                entry = owned;
                break;
            }
        if (!entry) return;
    }
    currentGun = entry->item->itemID;
    ItemCollectorRef inHand = playerInventory->GetItemByItemID(currentGun);
    if (!inHand) return;
    currentGunObject = &inHand->item->gameObject();
    ChangeGun(inHand);
}

void FP_SwitchWeapon::ChangeGun(const ItemCollectorRef& item) {
    if (!item || !item->item) return;
    ItemData* chosen = item->item;
    // Without a catalogue nothing is hidden, yet the chosen object is still shown.
    if (itemManager) {
        for (ItemData* record : itemManager->itemsList) {
            if (!record) continue;
            if (record == chosen) continue; // shown below, once the others are put away
            if (!record->usableItem) record->gameObject().setActive(false);
        }
    }
    chosen->gameObject().setActive(true);
    currentGun = chosen->itemID;
    currentGunObject = &chosen->gameObject();
    controllerScript = currentGunObject->getComponent<ArmControllerScript>();

    if (playerInput) playerInput->setZoomToggle(false); // every weapon comes out at the hip
    if (reloadAudioSource) reloadAudioSource->clip.clear();

    if (!guiManager) return;
    // Melee hides both the ammo text and the buttons, a grenade hides only the buttons, and an
    // object without an ArmControllerScript counts as neither, so both are shown.
    const bool melee = controllerScript && controllerScript->MeleeSettings.isMeleeWeapon;
    const bool grenade = controllerScript && controllerScript->ShootSettings.grenade;
    guiManager->showAmmoText = !melee;
    guiManager->showButtons = !melee && !grenade;
    guiManager->ShowGUI();
}

} // namespace zf
