#pragma once
#include "items/GUIItemLoader.h"

namespace zf {

/// The shop's list of the items the player owns, built from the scene's player inventory.
class GUIPlayerItemLoader : public GUIItemLoader {
    ZF_COMPONENT(GUIPlayerItemLoader)
public:
    void start() override;
    void update() override;
    /// Makes the list rebuild (raises the inventory's change counter).
    void UpdateWindow();
};

} // namespace zf
