/*
 * Connects a quick-use slot to the inventory and to the player's input. lateUpdate looks up the
 * entry for the slot number and hands it to the GUIItemCollector, which draws it. Key presses and
 * button messages then act on that stored entry, so they use what the slot held at the end of the
 * previous frame. Weapons go to the weapon switcher, while usable items go to their MedicBag.
 */
#include "items/GUIShortcut.h"

#include "flow/GameplayManager.h"
#include "items/GUIItemCollector.h"
#include "items/ItemData.h"
#include "items/MedicBag.h"
#include "items/PlayerInventory.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Control.h"
#include "platform/input/PlayerInput.h"
#include "weapons/FP_SwitchWeapon.h"

namespace zf {

ZF_REGISTER_COMPONENT(GUIShortcut);
// The slot buttons: a weapon slot takes its weapon in hand, the medic bag slot uses a bag.
ZF_REGISTER_MESSAGE(GUIShortcut, UseItem);
ZF_REGISTER_MESSAGE(GUIShortcut, UseMedicItem);

void GUIShortcut::declareFields(FieldVisitor& f) {
    f.field("shortcutIndex", shortcutIndex, FieldLimits::between(1, 6));
    f.field("key", key, FieldLimits::between(0, kSlotControlCount));
    f.field("guiItem", guiItem);
    f.field("playerInventory", playerInventory);
    f.field("switchWeapon", switchWeapon);
}

// Safe to repeat: only pointers still null are searched for, so start merely fills what awake
// could not find.
void GUIShortcut::findScene() {
    World& w = world();
    if (!playerInventory) playerInventory = w.findObjectOfType<PlayerInventory>(true);
    if (!switchWeapon) switchWeapon = w.findObjectOfType<FP_SwitchWeapon>(true);
    if (!input_) input_ = w.findObjectOfType<PlayerInput>(true);
}

void GUIShortcut::awake() { findScene(); }

void GUIShortcut::start() {
    // Objects made after this one in a code-built scene were not there on creation.
    findScene();
    guiItem = gameObject().getComponent<GUIItemCollector>();
    if (!guiItem) Log::error(gameObject().path() + ": a quick-use slot without a GUIItemCollector shows nothing");
}

void GUIShortcut::update() {
    // Key 0 is tested first, so a slot without a key never queries the input.
    if (key == 0 || !input_ || !input_->slotKeyPressed(key)) return;
    // A usable item in hand would leave the player unarmed: its key does what its button does.
    if (guiItem && guiItem->_item && guiItem->_item->item && guiItem->_item->item->usableItem) UseMedicItem();
    else UseItem();
}

void GUIShortcut::lateUpdate() {
    // Assigned every frame, even when null, so an emptied slot loses its entry and the collector
    // hides the icon.
    if (guiItem) guiItem->_item = playerInventory ? playerInventory->GetItemByShortCutIndex(shortcutIndex) : nullptr;
}

void GUIShortcut::UseItem() {
    if (!guiItem || !guiItem->_item || !switchWeapon) return;
    switchWeapon->ChangeGun(guiItem->_item);
}

void GUIShortcut::UseMedicItem() {
    Log::info("点击");
    if (!guiItem || !guiItem->_item || !guiItem->_item->item) return;
    // Holds its own share of the entry, which stays alive even if the slot is given another one
    // while the bag is being used.
    const ItemCollectorRef entry = guiItem->_item;
    auto* bag = entry->item->gameObject().getComponent<MedicBag>();
    // Checked before the bag component, so a used-up slot leads to the offer even when its item
    // carries no MedicBag. A count of 1 still goes on to use the bag.
    if (entry->count <= 0) {
        // Found by object name, so the scene object must be called exactly GameplayManager;
        // renaming it ends in the error below.
        GameObject* manager = world().find("GameplayManager");
        auto* game = manager ? manager->getComponent<GameplayManager>() : nullptr;
        if (game) game->showBuyBloodView();
        else Log::error(gameObject().path() + ": no GameplayManager to offer more medic bags");
        return;
    }
    if (!bag) {
        Log::error(gameObject().path() + ": the slot's item " + entry->item->itemName + " carries no MedicBag");
        return;
    }
    Log::info("使用？");
    bag->UseMedicBag();
}

} // namespace zf
