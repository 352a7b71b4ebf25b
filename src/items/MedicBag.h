#pragma once
#include <cstdint>

#include "items/ItemCollector.h"
#include "platform/core/Component.h"

namespace zf {

class AudioSource;
class DamageManager;
class ItemData;
class PlayerInventory;

/// The medic bag: adds bags to the owned medic bag entry (a pick-up, a purchase, an advert
/// reward), and heals the player with one. It sits on the medic bag's catalogue object and on
/// every pick-up in the level; a pick-up is collected once when the player walks into it.
class MedicBag : public Component {
    ZF_COMPONENT(MedicBag)
public:
    int32_t healthPoint = 50;      ///< health one bag restores, points [Limit: >= 0]
    /// Item id of the medic bag, copied at start from the ItemData on this object (31). [Limit: >= 0]
    int32_t itemID = 0;
    AudioSource* audioSource = nullptr;        ///< the pick-up sound: "PickUpItem"'s source, found at start
    ItemData* itemData = nullptr;              ///< the record on this object, found at start
    GameObject* player = nullptr;              ///< the object tagged "Player", found at start
    DamageManager* damageManagerPlayer = nullptr; ///< the player's health, found at start
    PlayerInventory* playerInventory = nullptr;   ///< the scene's inventory, found at start

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void onTriggerEnter(Collider& other) override;

    /// Adds count bags to the owned medic bag entry and saves "MedicBagCount"; nothing (and an
    /// error) without an inventory or an owned entry.
    void AddMedicBag(int32_t count);
    /// Heals the player by healthPoint with one bag, when one is left and healing does something.
    void UseMedicBag();

    /// The owned entry found by the last add or use.
    const ItemCollectorRef& itemCollector() const { return itemCollector_; }

private:
    void takeItemData();
    /// The player, its health, the pick-up sound and the inventory. The catalogue's medic bag
    /// object stays inactive (it is never held in the hands), so its bag never starts: a use
    /// through the quick-use slot finds them then.
    void findReferences();
    ItemCollectorRef itemCollector_;
};

} // namespace zf
