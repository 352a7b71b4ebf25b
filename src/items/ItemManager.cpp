/*
 * Prices the item catalogue at start and answers lookups by position or id. The id lookups all
 * pass through GetIndexByID and GetItem, and they return the shared record itself, so a change
 * made through one result is seen by every holder.
 */
#include "items/ItemManager.h"

#include "balance/BalanceSettings.h"
#include "items/ItemData.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"

namespace zf {

ZF_REGISTER_COMPONENT(ItemManager);

void ItemManager::declareFields(FieldVisitor& f) { f.field("itemsList", itemsList); }

void ItemManager::start() {
    // The balance file's prices win over the scene's. An empty position is a broken catalogue:
    // the pass stops there and the records after it keep their scene prices.
    for (size_t i = 0; i < itemsList.size(); ++i) {
        ItemData* item = itemsList[i];
        if (!item) {
            Log::error("ItemManager: itemsList position " + std::to_string(i) +
                       " is empty; the items after it keep the prices of the scene");
            return;
        }
        item->priceItem = BalanceSettings::GetItemsSettings(item->itemID, 0);
        item->priceUnit = BalanceSettings::GetItemsSettings(item->itemID, 1);
    }
}

// Accepts any index. This lets GetItemDataByID pass on the -1 of a failed search and get null
// back.
ItemData* ItemManager::GetItem(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= itemsList.size()) return nullptr;
    return itemsList[static_cast<size_t>(index)];
}

// Skips empty positions, and the first match wins if two records share an id.
int32_t ItemManager::GetIndexByID(int32_t itemID) const {
    for (size_t i = 0; i < itemsList.size(); ++i)
        if (itemsList[i] && itemsList[i]->itemID == itemID) return static_cast<int32_t>(i);
    return -1;
}

// Compares ids, not addresses, so a separate record with the same id also finds its catalogue
// position.
int32_t ItemManager::GetIndexByData(const ItemData& item) const { return GetIndexByID(item.itemID); }

ItemData* ItemManager::GetItemDataByID(int32_t itemID) const { return GetItem(GetIndexByID(itemID)); }

ItemData* ItemManager::CloneItemData(const ItemData& item) const { return GetItemDataByID(item.itemID); }

} // namespace zf
