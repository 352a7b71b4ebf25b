#pragma once
#include <cstdint>

#include "platform/core/Component.h"

namespace zf {

class FP_SwitchWeapon;
class GUIItemCollector;
class PlayerInput;
class PlayerInventory;

/// A quick-use slot on the HUD: shows the owned entry that holds its slot number (through the
/// GUIItemCollector on the same object), puts that weapon in the hands when its key goes down,
/// and on the medic bag slot uses a bag when tapped, or offers more when none is left.
class GUIShortcut : public Component {
    ZF_COMPONENT(GUIShortcut)
public:
    /// The slot shown, 1 to 6 (the item category; usable items use 6). [Limit: 1..6]
    int32_t shortcutIndex = 1;
    /// Quick-use key that selects the slot: key n is the number key n above the letters (the
    /// script control "slotn"); 0 = no key. On a usable item's slot it uses the item. [Limit: 0..6]
    int32_t key = 0;
    /// The display component on the same object, taken at start.
    GUIItemCollector* guiItem = nullptr;
    /// The scene's inventory, found on creation.
    PlayerInventory* playerInventory = nullptr;
    /// The weapon switcher, found on creation.
    FP_SwitchWeapon* switchWeapon = nullptr;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;
    void update() override;
    /// Re-reads the slot's entry after every frame's updates, so the slot is at most a frame late.
    void lateUpdate() override;

    /// Puts the slot's item in the player's hands; nothing for an empty slot.
    void UseItem();
    /// The medic bag slot's button: uses a bag, or with none left opens the offer of more.
    void UseMedicItem();

private:
    void findScene();
    PlayerInput* input_ = nullptr;
};

} // namespace zf
