/*
 * Supplies the owned-items list with the scene's inventory at start; UpdateWindow only raises the
 * counter, and the rows are rebuilt at the next update.
 */
#include "items/GUIPlayerItemLoader.h"

#include "items/PlayerInventory.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(GUIPlayerItemLoader);

void GUIPlayerItemLoader::start() { currentInventory = world().findObjectOfType<PlayerInventory>(true); }

void GUIPlayerItemLoader::update() {
    if (currentInventory) UpdateInventoryFunction();
}

void GUIPlayerItemLoader::UpdateWindow() {
    if (currentInventory) ++currentInventory->updateCount;
}

} // namespace zf
