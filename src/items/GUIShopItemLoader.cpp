/*
 * Supplies the for-sale list with the scene's inventory at start; raising its counter in
 * UpdateWindow also prompts other lists watching that inventory.
 */
#include "items/GUIShopItemLoader.h"

#include "items/PlayerInventory.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(GUIShopItemLoader);

void GUIShopItemLoader::start() { shopInventory = world().findObjectOfType<PlayerInventory>(true); }

void GUIShopItemLoader::update() {
    if (shopInventory) UpdateShopFunction();
}

void GUIShopItemLoader::UpdateWindow() {
    if (shopInventory) ++shopInventory->updateCount;
}

} // namespace zf
