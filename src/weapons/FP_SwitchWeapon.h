#pragma once
#include <cstdint>

#include "items/ItemCollector.h"
#include "platform/core/Component.h"

namespace zf {

class ArmControllerScript;
class AudioSource;
class GUIManager;
class ItemManager;
class PlayerInput;
class PlayerInventory;

/// The player's weapon switcher: exactly one weapon object of the catalogue is shown at a time.
/// It takes the starting weapon from the inventory once that is ready, switches on request, and
/// feeds the HUD the ammunition of the weapon in hand every frame.
class FP_SwitchWeapon : public Component {
    ZF_COMPONENT(FP_SwitchWeapon)
public:
    int32_t currentGun = 0;                     ///< itemID of the weapon in hand
    GameObject* currentGunObject = nullptr;     ///< its object (ItemData and ArmControllerScript)
    AudioSource* reloadAudioSource = nullptr;   ///< its clip is cleared at every change
    /// The player input on the same object.
    PlayerInput* playerInput = nullptr;
    ArmControllerScript* controllerScript = nullptr; ///< the controller of the weapon in hand
    /// The inventory on the same object.
    PlayerInventory* playerInventory = nullptr;
    /// The scene's item catalogue.
    ItemManager* itemManager = nullptr;
    /// The scene's HUD controller.
    GUIManager* guiManager = nullptr;
    bool isInit = false;                        ///< the starting weapon has been chosen

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;
    void update() override;

    /// Shows the entry's item object and hides every other weapon; usable items stay as they are.
    void ChangeGun(const ItemCollectorRef& item);

private:
    void findReferences();
    void chooseStartingWeapon();
};

} // namespace zf
