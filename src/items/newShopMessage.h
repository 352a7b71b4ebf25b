#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "items/ItemCollector.h"
#include "items/PlayerInventory.h"
#include "platform/core/Component.h"

namespace zf {

class ArmControllerScript;
class Button;
class GameplayManager;
class Image;
class ItemData;
class ItemManager;
class Label;

/// The shop in its tabbed form: one item at a time, in six tabs by slot (tab 6 the usable
/// items), with steps to the next and previous item, buying, selecting and buying one unit.
/// It keeps display entries of its own, made like the inventory's from the catalogue and the
/// saved keys; purchases and selections go to the player inventory and the panel then rebuilds
/// its entries. The item picked in each slot is saved as "useID" + slot. The view builds itself
/// the first time it is shown.
class newShopMessage : public Component {
    ZF_COMPONENT(newShopMessage)
public:
    /// Number of tabs; tab i holds the items of slot i.
    static constexpr int32_t kTabCount = 6;

    /// The scene's inventory; kept for the scene files, the panel uses playerInventory.
    PlayerInventory* shopInventory = nullptr;
    /// The starter items: the same set as the player inventory's, so both show the same owned state.
    std::vector<PlayerInventory::ItemDataPackage> starterItems;
    /// The highlight over the current tab; moved and sized by the panel (needs a RectTransform).
    GameObject* SelectBtn = nullptr;
    /// The step buttons (bound in the scene to nextView and prevView).
    GameObject* nextBtn = nullptr;
    GameObject* prevBtn = nullptr;
    /// The shown item's name.
    Label* weaponName = nullptr;
    /// The shown item's icon.
    Image* weaponImage = nullptr;
    /// Buy button (shown for an item not owned).
    GameObject* weaponBuyBtn = nullptr;
    /// The shown item's price.
    Label* weaponBuyText = nullptr;
    /// Select button (an owned item not in use).
    GameObject* weaponUseBtn = nullptr;
    /// Pieces held of a usable item (an object with a label).
    GameObject* weaponCount = nullptr;
    /// The in-use label (the owned item selected in its slot).
    GameObject* weaponUsedText = nullptr;
    /// The ammunition display of a firearm.
    GameObject* weaponBullView = nullptr;
    /// Rounds in the magazine. [Unit: rounds]
    Label* weaponBullOneText = nullptr;
    /// Rounds in the pack. [Unit: rounds]
    Label* weaponBullMaxText = nullptr;
    /// Buy-one-unit button (a magazine or a piece).
    GameObject* weaponSupplyBtn = nullptr;
    /// The unit's price.
    Label* weaponSupplyText = nullptr;

    /// The entries of tabs 1 to 6, in catalogue order.
    std::vector<ItemCollectorRef> list_1, list_2, list_3, list_4, list_5, list_6;
    /// The owned entries (display copies).
    std::vector<ItemCollectorRef> itemsList;
    /// The current tab's entries (a copy of list_1 .. list_6).
    std::vector<ItemCollectorRef> currentList;
    /// Position of the shown item in currentList. [Limit: >= 0]
    int32_t currentIndex = 0;
    /// The current tab. [Limit: 1..6]
    int32_t currentType = 1;
    /// Weapon controller of the shown item; none for a usable item.
    ArmControllerScript* weapon = nullptr;
    /// The catalogue, found on creation.
    ItemManager* itemManager = nullptr;
    /// The game manager, found on creation.
    GameplayManager* gameManager = nullptr;
    /// The player inventory, found on creation.
    PlayerInventory* playerInventory = nullptr;
    /// One entry per catalogue item (display copies).
    std::vector<ItemCollectorRef> shopList;
    /// Width of one tab: the view's width / 6. [Unit: canvas units]
    float btnWidth = 0;
    /// The entry shown.
    ItemCollectorRef weaponItem;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;

    /// Rebuilds every list of the panel and the tab layout.
    void initShop();
    /// Makes the panel entry of one catalogue item; false for a missing item or one outside the catalogue.
    bool AddStartItem(ItemData* item);
    /// Appends the entry to the list of tab index (1 to 6); other values are ignored.
    void addShopList(int32_t index, const ItemCollectorRef& item);
    /// Tab button: selects tab i.
    void changetWeaponBtn(int32_t i);
    /// changetWeaponBtn for a scene button, whose argument is the tab number as text.
    void changetWeaponBtnFromButton(const std::string& i);
    /// Makes tab i's list the current one and shows its first item.
    void onChangeWeaponType(int32_t i);
    /// Shows item index of the current list (ignored outside the list).
    void onWeaponDisplay(int32_t index);
    /// Steps to the next item; after a tab's last item comes the next tab's first (after 6, tab 1).
    void nextView();
    /// Steps to the previous item; before a tab's first item comes the previous tab's last (before 1, tab 6).
    void prevView();
    /// Buys the item and selects it at once.
    void BuyWeapon(const ItemCollectorRef& itemCollector);
    /// Selects the owned item in its slot and puts it in the player's hands.
    void UseWeapon(const ItemCollectorRef& itemCollector);
    /// Buys one magazine of an owned firearm or one piece of a usable item.
    void BuyOneUnit(const ItemCollectorRef& itemCollector);

    /// The saved key of the item selected in a slot.
    static std::string useKey(int32_t slot) { return "useID" + std::to_string(slot); }

private:
    void findGame();
    std::vector<ItemCollectorRef>* tabList(int32_t i);
    void showAddMoneyView();

    Button* buyButton_ = nullptr;
    Button* useButton_ = nullptr;
    Button* supplyButton_ = nullptr;
    Label* countLabel_ = nullptr;
};

} // namespace zf
