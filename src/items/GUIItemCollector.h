#pragma once
#include <string>

#include "items/ItemCollector.h"
#include "platform/core/Component.h"

namespace zf {

class ArmControllerScript;
class Button;
class GameplayManager;
class Image;
class Label;
class PlayerInventory;

/// One row of a shop list, or one quick-use slot: shows an inventory entry (icon, count, name,
/// ammunition) and carries its buy, buy-one-unit and select buttons. The purchase rules live
/// here: prices from the item record, money from the game manager, ammunition caps from the
/// weapon. Every physics step the row shows the entry's state again and disables the buttons
/// that cannot be used.
class GUIItemCollector : public Component {
    ZF_COMPONENT(GUIItemCollector)
public:
    ItemCollectorRef _item;        ///< the entry shown; none shows an empty slot
    Image* _icon = nullptr;        ///< item icon
    Label* _count = nullptr;       ///< optional: pieces held
    Label* _name = nullptr;        ///< optional: item name
    Label* _ammo = nullptr;        ///< optional, weapon rows only: "magazine / pack"
    GameObject* _price = nullptr;  ///< optional: buy button with one child text for the price
    GameObject* _oneUnit = nullptr; ///< optional: buy-one-unit button with one child text for the unit price
    GameObject* _use = nullptr;    ///< optional: select button
    bool shortcut = false;         ///< a quick-use slot: icon and count only, no buttons
    ArmControllerScript* weapon = nullptr; ///< the row item's weapon, taken at start when _ammo is set
    Button* buyButton = nullptr;     ///< the button of _price, taken at start
    Button* buyUnitButton = nullptr; ///< the button of _oneUnit, taken at start
    Button* useButton = nullptr;     ///< the button of _use, taken at start
    Label* priceText = nullptr;      ///< the child text of _price: the price, or "Done" once owned
    Label* priceUnitText = nullptr;  ///< the child text of _oneUnit: the unit price, or "Full"
    PlayerInventory* playerInventory = nullptr; ///< found at start
    GameplayManager* gameManager = nullptr;     ///< found at start

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void fixedUpdate() override;

    void SetItemCollector(const ItemCollectorRef& item) { _item = item; }
    /// Buys the entry's item: true when it was bought (money taken, item owned and saved).
    /// Short of money the add-money panel opens and nothing changes.
    bool BuyWeapon(const ItemCollectorRef& itemCollector);
    /// Buys one unit for the row's own entry: a magazine for its weapon, or one more piece.
    /// A unit that adds nothing (a full weapon) costs nothing.
    void BuyOneUnit(const ItemCollectorRef& itemCollector);
    /// Makes the item the selected one of its slot: it goes into the player's hands.
    void UseWeapon(const ItemCollectorRef& itemCollector);

private:
    void refresh();
    void refreshUnitButton(const ItemData& record);
    void findGame();
    void showAddMoneyView();
};

} // namespace zf
