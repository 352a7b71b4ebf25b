/*
 * Rebuilds a scrolling list from an inventory whenever it is enabled or the inventory's change
 * counter differs from the one remembered. A rebuild clears the content area, filters the entries
 * and passes each to AddItemToRaw, which picks a template and has placeRow copy and position it.
 * numItem ties these steps together: it is the index of the next row, the mark of an empty list
 * and the basis of the content height. Both kinds of list share it and the content area, so one
 * loader can show only one of them at a time.
 */
#include "items/GUIItemLoader.h"

#include <vector>

#include "items/GUIItemCollector.h"
#include "items/ItemData.h"
#include "items/PlayerInventory.h"
#include "localisation/Translate.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace zf {

ZF_REGISTER_COMPONENT(GUIItemLoader);

namespace {

/// The height of a row: fixed, or the span of its anchors in the content's height.
float rowHeight(const RectTransform& row, const RectTransform& content) {
    // With equal anchors the size is the height itself, say 120. With anchors from 0 to 1 in a
    // content 600 high, a size of -480 gives the same 120.
    return row.sizeDelta.y + (row.anchorMax.y - row.anchorMin.y) * content.sizeDelta.y;
}

// A negative inventoryIndex keeps an entry out of both lists.
bool listed(const ItemCollectorRef& entry) { return entry && entry->item && entry->inventoryIndex >= 0; }

} // namespace

void GUIItemLoader::declareFields(FieldVisitor& f) {
    f.field("canvas", canvas);
    f.field("inventoryWeaponItem", inventoryWeaponItem);
    f.field("inventoryUsableItem", inventoryUsableItem);
    f.field("shopMoney", shopMoney);
    f.field("updateCurrentTmp", updateCurrentTmp);
    f.field("updateShopTmp", updateShopTmp);
    f.field("numItem", numItem, FieldLimits::atLeast(0));
    f.field("delta", delta, FieldLimits::atLeast(0));
    f.field("currentInventory", currentInventory);
    f.field("shopInventory", shopInventory);
}

void GUIItemLoader::onEnable() {
    UpdateGUIInventory();
    UpdateGUIShop();
}

void GUIItemLoader::update() {
    UpdateInventoryFunction();
    UpdateShopFunction();
}

void GUIItemLoader::UpdateInventoryFunction() {
    // Tests for difference, not growth, so several changes between two frames cost one rebuild: 5
    // to 8 builds once.
    if (!currentInventory || currentInventory->updateCount == updateCurrentTmp) return;
    // Stored before building, so a change raised during the build still differs next frame and
    // triggers another pass.
    updateCurrentTmp = currentInventory->updateCount;
    UpdateGUIInventory();
}

void GUIItemLoader::UpdateShopFunction() {
    if (!shopInventory || shopInventory->updateCount == updateShopTmp) return;
    updateShopTmp = shopInventory->updateCount;
    UpdateGUIShop();
}

void GUIItemLoader::UpdateGUIInventory() {
    if (!currentInventory) return;
    Clear();
    // A copy: placing rows runs their creation steps, which must not see the list change.
    const std::vector<ItemCollectorRef> owned = currentInventory->itemsList;
    for (const ItemCollectorRef& entry : owned)
        if (listed(entry)) AddItemToRaw(entry, false);
}

// The money row is placed along with the first entry that passes the filter, so a shop with
// nothing left to sell has no money row.
void GUIItemLoader::UpdateGUIShop() {
    if (!shopInventory) return;
    Clear();
    const std::vector<ItemCollectorRef> forSale = shopInventory->shopList;
    for (const ItemCollectorRef& entry : forSale)
        if (listed(entry) && !entry->isBuying) AddItemToRaw(entry, true);
}

void GUIItemLoader::AddItemToRaw(const ItemCollectorRef& item, bool shop) {
    if (!item || !item->item) return;
    if (numItem == 0) {
        delta = kTopMargin;
        // The money row takes index 0 and raises numItem to 1, which puts the item itself in the
        // second place and stops later calls from adding another money row.
        if (shop) AddFirstItem();
    }
    GameObject* row = placeRow(item->item->usableItem ? inventoryUsableItem : inventoryWeaponItem);
    if (!row) return;
    if (auto* shown = row->getComponent<GUIItemCollector>()) {
        // Must happen before the row's start, which binds no buttons when the entry is missing.
        shown->SetItemCollector(item);
        if (shown->_icon && !item->item->imageSprite.empty()) shown->_icon->sprite = item->item->imageSprite;
    } else {
        Log::error(gameObject().path() + ": the row template has no GUIItemCollector; its row shows nothing");
    }
}

void GUIItemLoader::AddFirstItem() { placeRow(shopMoney); }

GameObject* GUIItemLoader::placeRow(RectTransform* rowTemplate) {
    if (!rowTemplate || !canvas) return nullptr;
    GameObject& row = world().instantiate(rowTemplate->gameObject(), &canvas->transform());
    if (!translate_) translate_ = world().findObjectOfType<Translate>(true);
    if (translate_) translate_->TranslateShopRow(row);
    Transform& t = row.transform();
    t.setLocalRotation(Quat{1, 0, 0, 0});
    t.setLocalScale({1, 1, 1});
    auto* rect = row.getComponent<RectTransform>();
    const float height = rect ? rowHeight(*rect, *canvas) : RectTransform::kLegacySize.y;
    // Downwards is negative: with height 120 and margin 35, row 0 sits at -35 and row 2 at -275.
    // The row's own height is multiplied by its index, so even spacing needs templates of equal
    // height.
    const Vec2 at{kRowX, -(delta + height * static_cast<float>(numItem))};
    // A row with a rectangle is placed by its anchored position, one without by its position.
    if (rect) {
        rect->anchoredPosition = at;
        t.setLocalPosition({0, 0, 0});
    } else {
        t.setLocalPosition({at.x, at.y, 0});
    }
    ++numItem;
    // Recomputed after each row, so the last one decides: five rows of 120 give 600 - 250 = 350.
    canvas->sizeDelta.y = height * static_cast<float>(numItem) - kContentHeightTrim;
    return &row;
}

// Takes every child of the content area, whoever put it there. Templates and decorations must
// therefore live elsewhere, or the first rebuild destroys them.
void GUIItemLoader::Clear() {
    if (!canvas) return;
    numItem = 0;
    // Hidden at once, removed at the end of the frame: the new rows never overlap the old ones.
    const std::vector<Transform*> rows = canvas->transform().children();
    // Walks a copy of the child list, so hiding and destroying rows cannot disturb the loop.
    for (Transform* row : rows) {
        row->gameObject().setActive(false);
        world().destroy(row->gameObject());
    }
}

} // namespace zf
