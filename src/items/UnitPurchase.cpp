/*
 * Sells one unit in a fixed order: check the money, deliver the unit, then charge for it. A weapon
 * controller selects the magazine path, a null one the counted-piece path.
 */
#include "items/UnitPurchase.h"

#include <string>

#include "flow/GameplayManager.h"
#include "items/ItemCollector.h"
#include "items/ItemData.h"
#include "platform/core/Log.h"
#include "platform/core/SaturatingMath.h"
#include "platform/core/World.h"
#include "platform/services/Preferences.h"
#include "weapons/ArmControllerScript.h"

namespace zf {

namespace {

int32_t heldRounds(const ArmControllerScript& weapon) { return weapon.currentAmmoInMag + weapon.currentAmmoInPack; }

} // namespace

UnitPurchase::Result UnitPurchase::BuyOneUnit(World& world, GameplayManager& game, const ItemData& record,
                                              ArmControllerScript* weapon, ItemCollector* entry) {
    if (game.playerMoney < record.priceUnit) {
        if (game.AddMoneyView) game.AddMoneyView->setActive(true);
        return Result::NotEnoughMoney;
    }
    if (weapon) {
        const int32_t before = heldRounds(*weapon);
        weapon->AddMag();
        // Whether a magazine arrived is read from the total: 30 in the magazine and 90 in the pack
        // before, and still 120 after, means Full.
        if (heldRounds(*weapon) <= before) {
            Log::info("shop: " + record.itemName + " is full; no magazine bought");
            return Result::Full;
        }
    } else {
        if (!entry) {
            Log::error("shop: no owned entry of " + record.itemName + " to add a piece to; nothing bought");
            return Result::NoEntry;
        }
        entry->count = saturatingAdd(entry->count, 1);
        world.preferences().setInt("MedicBagCount", entry->count);
    }
    // Charged last, so the Full and NoEntry returns above cost nothing.
    game.RemoveMoney(record.priceUnit);
    return Result::Bought;
}

} // namespace zf
