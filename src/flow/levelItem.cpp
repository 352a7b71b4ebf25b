#include "flow/levelItem.h"

#include "flow/GameplayManager.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"

namespace zf {

ZF_REGISTER_COMPONENT(levelItem);

void levelItem::declareFields(FieldVisitor& f) {
    f.field("lockIcon", lockIcon);
    f.field("priceText", priceText);
    f.field("cText", cText);
    f.field("_lock", _lock);
    f.field("levelIndex", levelIndex, FieldLimits::atLeast(0));
    f.field("_price", _price);
    f.field("gameManager", gameManager);
}

void levelItem::setLock(bool open) {
    Log::info("执行");
    _lock = !open;
    if (open && cText) cText->setActive(true);
    if (!open && lockIcon) lockIcon->setActive(true);
}

void levelItem::setPrice(int32_t value) {
    Log::info("执行3");
    _price = value;
    if (priceText) priceText->text = std::to_string(value);
}

} // namespace zf
