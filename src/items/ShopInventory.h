#pragma once
#include <cstdint>
#include <vector>

#include "items/ItemCollector.h"
#include "platform/core/Component.h"

namespace zf {

class ItemData;
class ItemManager;

/// A mirror of the catalogue: one entry per catalogue item, in catalogue order, made at start.
/// The shop lists read the player inventory instead; this list is for scene tools that want
/// every item with an entry of its own.
class ShopInventory : public Component {
    ZF_COMPONENT(ShopInventory)
public:
    std::vector<ItemCollectorRef> itemsList;
    ItemManager* itemManager = nullptr; ///< found on creation when not set
    int32_t updateCount = 0;            ///< rises with every entry added, and once when the start list is done

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;

    /// Appends an entry for the catalogue's record of item (saving nothing: the player owns what
    /// the inventory says); false without catalogue or record.
    bool AddItem(ItemData* item);
    ItemCollectorRef GetItem(int32_t index) const;
    ItemCollectorRef GetItemByItemID(int32_t itemID) const;
    ItemCollectorRef GetItemByShortCutIndex(int32_t index) const;
};

} // namespace zf
