#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace zf {

class ItemData;

/// The item catalogue of the game scene: the records in the scene's order, priced from the
/// balance file when it starts. Lookups are linear scans (catalogues hold tens of records).
class ItemManager : public Component {
    ZF_COMPONENT(ItemManager)
public:
    /// The catalogue, in the scene's order.
    std::vector<ItemData*> itemsList;

    void declareFields(FieldVisitor& f) override;
    void start() override;

    ItemData* GetItem(int32_t index) const;
    int32_t GetIndexByID(int32_t itemID) const;
    int32_t GetIndexByData(const ItemData& item) const;
    ItemData* GetItemDataByID(int32_t itemID) const;
    /// The catalogue's own record with the id of item (not a copy), or null.
    ItemData* CloneItemData(const ItemData& item) const;
};

} // namespace zf
