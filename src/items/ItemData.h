#pragma once
#include <string>

#include "platform/core/Component.h"

namespace zf {

/// The catalogue record of one item, on the item's own object (a weapon object, or the medic bag).
class ItemData : public Component {
    ZF_COMPONENT(ItemData)
public:
    std::string imageSprite;   ///< name of the icon shown in shop rows and quick-use slots
    int32_t priceItem = 0;     ///< replaced at start by the balance file (type 0) [Limit: >= 0]
    int32_t priceUnit = 0;     ///< one magazine or one piece; replaced at start (type 1) [Limit: >= 0]
    int32_t maxUnit = 0;       ///< firearm: capacity in magazines; usable item: pieces cap [Limit: >= 0]
    int32_t maxUnitStart = 0;  ///< firearm: magazines held at start [Limit: >= 0]
    /// The item's id, its key in the balance file and the saves (the medic bag is 31). [Limit: >= 0]
    int32_t itemID = 0;
    int32_t availableShortcut = 0; ///< slot 1 to 6 (the weapon category; usable items use 6) [Limit: 1..6]
    /// Display name, shown as it is (not translated).
    std::string itemName;
    /// A usable item (no weapon on its object), else a weapon.
    bool usableItem = false;

    void declareFields(FieldVisitor& f) override;

    /// Removes the item's own object (for scene events).
    void RemoveItem();
};

} // namespace zf
