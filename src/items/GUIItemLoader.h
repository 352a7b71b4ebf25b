#pragma once
#include <cstdint>

#include "items/ItemCollector.h"
#include "platform/core/Component.h"

namespace zf {

class PlayerInventory;
class RectTransform;
class Translate;

/// Builds the rows of a shop list: one copy of a row template per inventory entry, stacked
/// down the list's content area. It rebuilds when the list is shown and whenever the inventory's
/// change counter moves; a for-sale list starts with the money row.
class GUIItemLoader : public Component {
    ZF_COMPONENT(GUIItemLoader)
public:
    RectTransform* canvas = nullptr;              ///< the list's content area; rows become its children
    RectTransform* inventoryWeaponItem = nullptr; ///< row template of a weapon (with an ammunition text)
    RectTransform* inventoryUsableItem = nullptr; ///< row template of a usable item
    RectTransform* shopMoney = nullptr;           ///< template of a for-sale list's first row, the money row
    int32_t updateCurrentTmp = 0;  ///< the owned inventory's updateCount when its rows were last built
    int32_t updateShopTmp = 0;     ///< the for-sale inventory's updateCount when its rows were last built
    int32_t numItem = 0;           ///< rows placed since the last clear [Limit: >= 0]
    float delta = 0;               ///< top margin of the list, canvas units (35 once a row is placed) [Limit: >= 0]
    PlayerInventory* currentInventory = nullptr; ///< source of an owned-items list (none for a for-sale list)
    PlayerInventory* shopInventory = nullptr;    ///< source of a for-sale list, read through its shopList

    void declareFields(FieldVisitor& f) override;
    void onEnable() override;
    void update() override;

    void UpdateInventoryFunction();
    void UpdateShopFunction();
    /// Rows for the owned entries.
    void UpdateGUIInventory();
    /// The money row, then rows for the entries not owned yet.
    void UpdateGUIShop();
    /// Places one row for the entry; shop is true for a for-sale list.
    void AddItemToRaw(const ItemCollectorRef& item, bool shop);
    void AddFirstItem();
    /// Removes every row.
    void Clear();

    /// Where rows go: the pivot of row n sits kRowX right of the content's anchor and
    /// kTopMargin + n row heights below it.
    static constexpr float kRowX = 203.25f;
    static constexpr float kTopMargin = 35;
    /// The content is this much shorter than its rows (the part the list's own frame shows).
    static constexpr float kContentHeightTrim = 250;

private:
    /// A copy of a row template placed as the next row; nullptr without template or content.
    GameObject* placeRow(RectTransform* rowTemplate);
    Translate* translate_ = nullptr; ///< writes a new row's captions in the player's language; found once
};

} // namespace zf
