#include "items/ItemData.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(ItemData);

void ItemData::declareFields(FieldVisitor& f) {
    f.field("imageSprite", imageSprite);
    f.field("priceItem", priceItem);
    f.field("priceUnit", priceUnit);
    f.field("maxUnit", maxUnit);
    f.field("maxUnitStart", maxUnitStart);
    f.field("itemID", itemID);
    f.field("availableShortcut", availableShortcut);
    f.field("itemName", itemName);
    f.field("usableItem", usableItem);
}

void ItemData::RemoveItem() { world().destroy(gameObject()); }

} // namespace zf
