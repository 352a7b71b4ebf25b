/*
 * Adds medic bags to the player's owned entry and spends them on healing. Walking into the trigger
 * plays the sound, adds one bag and switches the object off; a use asks the player's DamageManager
 * to heal and then takes one bag away. Both ways look the entry up by itemID in the
 * PlayerInventory, change its count and save the new count as "MedicBagCount".
 */
#include "items/MedicBag.h"

#include <algorithm>
#include <limits>

#include "flow/GameplayManager.h"
#include "items/ItemData.h"
#include "items/PlayerInventory.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/services/Preferences.h"
#include "zombies/DamageManager.h"

namespace zf {

ZF_REGISTER_COMPONENT(MedicBag);

void MedicBag::declareFields(FieldVisitor& f) {
    f.field("healthPoint", healthPoint, FieldLimits::atLeast(0));
    f.field("itemID", itemID, FieldLimits::atLeast(0));
    f.field("audioSource", audioSource);
    f.field("itemData", itemData);
    f.field("player", player);
    f.field("damageManagerPlayer", damageManagerPlayer);
    f.field("playerInventory", playerInventory);
}

void MedicBag::takeItemData() {
    if (!itemData) itemData = gameObject().getComponent<ItemData>();
    // A record on the object overrides any itemID set in the scene; without one the set value
    // stays.
    if (itemData) itemID = itemData->itemID;
}

void MedicBag::start() { findReferences(); }

void MedicBag::findReferences() {
    World& w = world();
    takeItemData();
    player = w.findWithTag("Player");
    if (player) damageManagerPlayer = player->getComponent<DamageManager>();
    if (GameObject* sound = w.findIncludingInactive("PickUpItem")) audioSource = sound->getComponent<AudioSource>();
    playerInventory = w.findObjectOfType<PlayerInventory>(true);
}

void MedicBag::onTriggerEnter(Collider& other) {
    if (other.tag() != "Player") return;
    if (audioSource) audioSource->play();
    AddMedicBag(1);
    if (GameObject* manager = world().find("GameplayManager"))
        if (auto* game = manager->getComponent<GameplayManager>()) game->showbloodTigView();
    gameObject().setActive(false);
}

void MedicBag::AddMedicBag(int32_t count) {
    takeItemData();
    // Looked up afresh on each add, so adding works on an object whose start() has not run.
    playerInventory = world().findObjectOfType<PlayerInventory>(true);
    itemCollector_ = playerInventory ? playerInventory->GetItemByItemID(itemID) : nullptr;
    if (!itemCollector_) {
        Log::error(gameObject().path() + ": no owned medic bag entry (item " + std::to_string(itemID) +
                   ") to add " + std::to_string(count) + " bags to");
        return;
    }
    // Held to 32 bits however often bags are added.
    const int64_t total = static_cast<int64_t>(itemCollector_->count) + count;
    // The 64-bit sum cannot overflow before the clamp: 2147483647 held plus 1 stays 2147483647. A
    // negative count can take the entry down to 0 but no lower.
    itemCollector_->count = static_cast<int32_t>(
        std::clamp<int64_t>(total, 0, std::numeric_limits<int32_t>::max()));
    world().preferences().setInt("MedicBagCount", itemCollector_->count);
}

void MedicBag::UseMedicBag() {
    if (!playerInventory || !damageManagerPlayer) findReferences();
    itemCollector_ = playerInventory ? playerInventory->GetItemByItemID(itemID) : nullptr;
    if (!itemCollector_ || itemCollector_->count <= 0 || !damageManagerPlayer) return;
    // The bag is spent only after HealPlayer reports true: with 3 bags, a refused heal leaves 3, a
    // successful one leaves and saves 2.
    if (!damageManagerPlayer->HealPlayer(healthPoint)) {
        Log::info("不需要使用");
        return;
    }
    Log::info("使用成功？");
    itemCollector_->count -= 1;
    world().preferences().setInt("MedicBagCount", itemCollector_->count);
}

} // namespace zf
