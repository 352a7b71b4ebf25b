/*
 * Makes one fresh entry for each record in the ItemManager's catalogue and answers lookups by
 * position, item id or slot. awake() finds the catalogue, and start() fills the list through
 * AddItem. Nothing is checked for duplicates: adding an item again appends a second entry, and the
 * id lookup keeps returning the first.
 */
#include "items/ShopInventory.h"

#include <memory>

#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(ShopInventory);

void ShopInventory::declareFields(FieldVisitor& f) {
    f.field("itemManager", itemManager);
    f.field("updateCount", updateCount);
}

void ShopInventory::awake() {
    if (!itemManager) itemManager = world().findObjectOfType<ItemManager>();
}

void ShopInventory::start() {
    // Tries again for a catalogue that did not exist yet when awake() ran.
    if (!itemManager) itemManager = world().findObjectOfType<ItemManager>();
    if (itemManager)
        for (ItemData* record : itemManager->itemsList)
            if (record) AddItem(record);
    ++updateCount;
}

bool ShopInventory::AddItem(ItemData* item) {
    if (!itemManager || !item) return false;
    ItemData* record = itemManager->CloneItemData(*item);
    if (!record) return false;
    auto entry = std::make_shared<ItemCollector>();
    entry->item = record;
    itemsList.push_back(entry);
    ++updateCount;
    return true;
}

ItemCollectorRef ShopInventory::GetItem(int32_t index) const {
    // The sign is tested before the cast, which would turn -1 into a huge unsigned number.
    if (index < 0 || static_cast<size_t>(index) >= itemsList.size()) return nullptr;
    return itemsList[static_cast<size_t>(index)];
}

ItemCollectorRef ShopInventory::GetItemByItemID(int32_t itemID) const {
    for (const ItemCollectorRef& entry : itemsList)
        if (entry->item && entry->item->itemID == itemID) return entry;
    return nullptr;
}

ItemCollectorRef ShopInventory::GetItemByShortCutIndex(int32_t index) const {
    if (!itemManager) return nullptr;
    for (const ItemCollectorRef& entry : itemsList)
        if (entry->shortcutIndex == index) return entry;
    return nullptr;
}

} // namespace zf
