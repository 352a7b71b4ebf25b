#pragma once
#include "items/GUIItemLoader.h"

namespace zf {

/// The shop's list of the items still for sale, built from the scene's player inventory.
class GUIShopItemLoader : public GUIItemLoader {
    ZF_COMPONENT(GUIShopItemLoader)
public:
    void start() override;
    void update() override;
    /// Makes the list rebuild (raises the inventory's change counter).
    void UpdateWindow();
};

} // namespace zf
