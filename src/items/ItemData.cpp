/*
 * Declares an item's catalogue values with their permitted ranges, so that shop, inventory and
 * slots can read one shared record.
 */
#include "items/ItemData.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(ItemData);

void ItemData::declareFields(FieldVisitor& f) {
    f.field("imageSprite", imageSprite);
    f.field("priceItem", priceItem, FieldLimits::atLeast(0));
    f.field("priceUnit", priceUnit, FieldLimits::atLeast(0));
    f.field("maxUnit", maxUnit, FieldLimits::atLeast(0));
    f.field("maxUnitStart", maxUnitStart, FieldLimits::atLeast(0));
    f.field("itemID", itemID, FieldLimits::atLeast(0));
    f.field("availableShortcut", availableShortcut, FieldLimits::between(1, 6));
    f.field("itemName", itemName);
    f.field("usableItem", usableItem);
}

// Destroys the whole object, not just this record, so a weapon or medic bag component on it goes
// too.
void ItemData::RemoveItem() { world().destroy(gameObject()); }

} // namespace zf
