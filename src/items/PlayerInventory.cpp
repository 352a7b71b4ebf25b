/*
 * Builds and edits the owned list and the shop list, and keeps ownership in the preferences.
 * start() finds the catalogue and runs its records through AddStartItem, which decides ownership
 * from the starter items and the saved key; later AddItem and DeleteItem change lists and key
 * together. Entries are matched by record pointer, so the editing methods first turn their
 * argument into the catalogue's record with CloneItemData. The lookups hand out shared entries: a
 * count changed by a caller changes in the owned list too.
 */
#include "items/PlayerInventory.h"

#include <algorithm>
#include <string>

#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Preferences.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"

namespace zf {

ZF_REGISTER_COMPONENT(PlayerInventory);

namespace {

// Item 31 gives "WeaponID31"; usable items get the same prefix as weapons.
std::string weaponKey(int32_t itemID) { return "WeaponID" + std::to_string(itemID); }

} // namespace

void PlayerInventory::ItemDataPackage::declareFields(FieldVisitor& f) { f.field("_item", _item); }

void PlayerInventory::declareFields(FieldVisitor& f) {
    f.field("starterItems", starterItems);
    f.field("itemManager", itemManager);
    f.field("switchWeapon", switchWeapon);
    f.field("weapon", weapon);
    f.field("updateCount", updateCount);
    f.field("isReady", isReady);
}

void PlayerInventory::awake() { findCatalogue(); }

// Fills only pointers that are still null, so it can run from both awake() and start() without
// replacing references set in the scene.
void PlayerInventory::findCatalogue() {
    if (!itemManager) itemManager = world().findObjectOfType<ItemManager>();
    if (!switchWeapon) switchWeapon = world().findObjectOfType<FP_SwitchWeapon>();
}

void PlayerInventory::start() {
    // Objects made after this one in a code-built scene were not there on creation.
    findCatalogue();
    if (!itemManager) Log::error("PlayerInventory: no ItemManager in the scene; the player owns nothing");
    SetupStarterItem();
    // Replaces the catalogue index stored by own() with the position in the owned list, the number
    // GetItem takes.
    for (size_t i = 0; i < itemsList.size(); ++i) itemsList[i]->inventoryIndex = static_cast<int32_t>(i);
    ++updateCount;
}

void PlayerInventory::SetupStarterItem() {
    if (itemManager)
        for (ItemData* record : itemManager->itemsList)
            if (record) AddStartItem(record);
    // Set without a catalogue too: it tells that the set-up has run, not that there are items.
    isReady = true;
}

// Needs a non-null itemManager and an entry whose item is already set; AddStartItem makes sure of
// both before calling.
void PlayerInventory::own(ItemCollector& entry, int32_t shortcut) {
    entry.inventoryIndex = itemManager->GetIndexByID(entry.item->itemID);
    entry.isBuying = true;
    entry.shortcutIndex = shortcut;
}

// Makes one entry, puts it in shopList, and in itemsList as well when a starter package names the
// item or its saved key is 1. A medic bag among the starter items with a saved count of 4 thus
// lands in both lists as one shared entry with count 4.
bool PlayerInventory::AddStartItem(ItemData* item) {
    if (!itemManager || !item) return false;
    ItemData* record = itemManager->CloneItemData(*item);
    // A usable item leaves the previous controller in weapon, so the InitAmmo step below has to
    // test usableItem again.
    if (!item->usableItem) weapon = item->gameObject().getComponent<ArmControllerScript>();
    if (!record) return false;

    auto entry = std::make_shared<ItemCollector>();
    entry->item = record;
    // Every weapon of the catalogue, owned or not: the shop shows and refills their ammunition.
    if (!item->usableItem && weapon) weapon->InitAmmo();

    Preferences& prefs = world().preferences();
    bool owned = false;
    for (const ItemDataPackage& package : starterItems) {
        if (package._item != item) continue;
        own(*entry, package._item->availableShortcut);
        if (!owned) itemsList.push_back(entry);
        owned = true;
        // Without a saved count the entry keeps the count it was created with.
        if (record->itemID == kMedicBagId && prefs.hasKey("MedicBagCount"))
            entry->count = prefs.getInt("MedicBagCount");
    }
    // A starter item bought back after being taken away is saved as bought too: one entry still.
    const std::string key = weaponKey(item->itemID);
    if (prefs.hasKey(key) && prefs.getInt(key) == 1) {
        own(*entry, record->availableShortcut);
        if (!owned) itemsList.push_back(entry);
    }
    shopList.push_back(entry);
    ++updateCount;
    return true;
}

// The owned entry made here is a new object, apart from the shop list's entry for the same record;
// that is why the shop entry has to be found and flagged separately. The saved key lets
// AddStartItem own the item again at the next scene start.
bool PlayerInventory::AddItem(ItemData* item, int32_t shortcut) {
    if (!itemManager || !item) return false;
    ItemData* record = itemManager->CloneItemData(*item);
    if (!record) return false;

    auto entry = std::make_shared<ItemCollector>();
    entry->item = record;
    entry->shortcutIndex = shortcut;
    entry->inventoryIndex = itemManager->GetIndexByID(record->itemID); // renumbered next scene start
    entry->isBuying = true;
    itemsList.push_back(entry);
    // Shop entries hold the catalogue's record, whichever copy the caller handed in.
    for (const ItemCollectorRef& shopEntry : shopList)
        if (shopEntry->item == record) shopEntry->isBuying = true;

    Log::info(weaponKey(record->itemID));
    world().preferences().setInt(weaponKey(record->itemID), 1);
    ++updateCount;
    return true;
}

bool PlayerInventory::DeleteItem(ItemData* item, int32_t shortcut) {
    if (!item) return false;
    itemManager = world().findObjectOfType<ItemManager>();
    if (!itemManager) return false;
    ItemData* record = itemManager->CloneItemData(*item);
    if (!record) return false;

    // Removes the first entry with this record; when there is none, the shop flag and the key are
    // still cleared.
    auto owned = std::find_if(itemsList.begin(), itemsList.end(),
                              [record](const ItemCollectorRef& e) { return e->item == record; });
    if (owned != itemsList.end()) itemsList.erase(owned);
    for (const ItemCollectorRef& shopEntry : shopList)
        if (shopEntry->item == record) shopEntry->isBuying = false;

    // A saved 0 fails the "== 1" test in AddStartItem, so the purchase no longer counts at the
    // next start.
    world().preferences().setInt(weaponKey(record->itemID), 0);
    ++updateCount;
    return true;
}

// Moves a slot in one pass over the owned entries. If A holds slot 2 and B is given it, A goes to
// 0 and B to 2. The copied list holds the same shared entries, so the changes reach the real ones.
void PlayerInventory::SetShortcutItem(ItemData* item, int32_t shortcut) {
    if (!itemManager || !item) return;
    ItemData* record = itemManager->CloneItemData(*item);
    if (!record) return;
    // Copy the list: the switch may run code that changes it.
    const std::vector<ItemCollectorRef> owned = itemsList;
    for (const ItemCollectorRef& entry : owned) {
        // Must come before the assignment below: an item that already holds the slot is cleared
        // and then gets it back.
        if (entry->shortcutIndex == shortcut) entry->shortcutIndex = 0;
        if (entry->item != record) continue;
        entry->shortcutIndex = shortcut;
        if (switchWeapon) switchWeapon->ChangeGun(entry);
    }
}

ItemCollectorRef PlayerInventory::GetItem(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= itemsList.size()) return nullptr;
    return itemsList[static_cast<size_t>(index)];
}

ItemCollectorRef PlayerInventory::GetItemByItemID(int32_t itemID) const {
    Log::info("GetItemByItemID " + std::to_string(itemID) + ": " + std::to_string(itemsList.size()) +
              " owned entries");
    ItemCollectorRef found;
    for (const ItemCollectorRef& entry : itemsList) {
        // The -1 serves the log line only; the match also demands a record, so asking for -1
        // cannot return an entry without one.
        const int32_t id = entry->item ? entry->item->itemID : -1;
        const bool match = entry->item && id == itemID;
        Log::info("  entry id " + std::to_string(id) + (match ? ": match" : ": no match"));
        if (match) {
            found = entry;
            break;
        }
    }
    Log::info(found ? "  found " + found->item->itemName + " (id " + std::to_string(itemID) + ")"
                    : "  found nothing for id " + std::to_string(itemID));
    return found;
}

ItemCollectorRef PlayerInventory::GetItemByShortCutIndex(int32_t index) const {
    if (!itemManager) return nullptr;
    for (const ItemCollectorRef& entry : itemsList)
        if (entry->shortcutIndex == index) return entry;
    return nullptr;
}

} // namespace zf
