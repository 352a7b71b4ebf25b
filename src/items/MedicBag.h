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
    /// Health one bag restores. [Unit: health points] [Limit: >= 0]
    int32_t healthPoint = 50;
    /// Item id of the ItemData on this object (the medic bag's, 31), copied at start. [Limit: >= 0]
    int32_t itemID = 0;
    /// The pick-up sound: the audio source of "PickUpItem", found at start.
    AudioSource* audioSource = nullptr;
    /// The catalogue record on this object, found at start.
    ItemData* itemData = nullptr;
    /// The object tagged "Player", found at start.
    GameObject* player = nullptr;
    /// The player's health, found at start.
    DamageManager* damageManagerPlayer = nullptr;
    /// The scene's inventory, found at start.
    PlayerInventory* playerInventory = nullptr;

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
