/*
 * Runs a shop panel that shows one catalogue item at a time, sorted into numbered tabs, with
 * buttons to buy, equip and resupply it. initShop builds the tab lists from the catalogue and the
 * preferences, a tab change copies one of them into currentList, and onWeaponDisplay draws the
 * item at currentIndex and wires its buttons. The panel's entries are its own, apart from those of
 * the PlayerInventory. A purchase or equip therefore goes to the inventory and preferences first,
 * and reaches the panel through initShop followed by onWeaponDisplay, in that order.
 */
#include "items/newShopMessage.h"

#include <charconv>

#include "flow/GameplayManager.h"
#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "items/UnitPurchase.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/core/World.h"
#include "platform/services/AdvertService.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "weapons/ArmControllerScript.h"

namespace zf {

ZF_REGISTER_COMPONENT(newShopMessage);
ZF_REGISTER_MESSAGE(newShopMessage, nextView);
ZF_REGISTER_MESSAGE(newShopMessage, prevView);
// The tab buttons hand their tab number over as text.
static const bool zfMessage_newShopMessage_changetWeaponBtn [[maybe_unused]] =
    MessageRegistry::add<newShopMessage>("changetWeaponBtn", &newShopMessage::changetWeaponBtnFromButton);

namespace {

/// The tutorial stage in which the player buys a weapon in the hub's shop.
constexpr int32_t kShopTutorialStage = 6;
/// The panel measures itself laid out at the canvas's reference size, where a canvas unit is a layout unit.
constexpr Vec2 kLayoutScreen{1920, 1080};

void show(GameObject* o, bool visible) {
    if (o) o->setActive(visible);
}

void setText(Label* label, const std::string& text) {
    if (label) label->text = text;
}

} // namespace

void newShopMessage::declareFields(FieldVisitor& f) {
    f.field("shopInventory", shopInventory);
    f.field("starterItems", starterItems);
    f.field("SelectBtn", SelectBtn);
    f.field("nextBtn", nextBtn);
    f.field("prevBtn", prevBtn);
    f.field("weaponName", weaponName);
    f.field("weaponImage", weaponImage);
    f.field("weaponBuyBtn", weaponBuyBtn);
    f.field("weaponBuyText", weaponBuyText);
    f.field("weaponUseBtn", weaponUseBtn);
    f.field("weaponCount", weaponCount);
    f.field("weaponUsedText", weaponUsedText);
    f.field("weaponBullView", weaponBullView);
    f.field("weaponBullOneText", weaponBullOneText);
    f.field("weaponBullMaxText", weaponBullMaxText);
    f.field("weaponSupplyBtn", weaponSupplyBtn);
    f.field("weaponSupplyText", weaponSupplyText);
    f.field("currentIndex", currentIndex, FieldLimits::atLeast(0));
    // The range matches the tab numbers that tabList accepts.
    f.field("currentType", currentType, FieldLimits::between(1, kTabCount));
    f.field("weapon", weapon);
    f.field("itemManager", itemManager);
    f.field("gameManager", gameManager);
    f.field("playerInventory", playerInventory);
    f.field("btnWidth", btnWidth);
}

// Caches the button and label components once. A reference missing in the scene leaves its pointer
// null, which the drawing code tests before use.
void newShopMessage::awake() {
    findGame();
    if (weaponBuyBtn) buyButton_ = weaponBuyBtn->getComponent<Button>();
    if (weaponUseBtn) useButton_ = weaponUseBtn->getComponent<Button>();
    if (weaponSupplyBtn) supplyButton_ = weaponSupplyBtn->getComponent<Button>();
    if (weaponCount) countLabel_ = weaponCount->getComponentInChildren<Label>(true);
}

void newShopMessage::findGame() {
    World& w = world();
    if (!playerInventory) playerInventory = w.findObjectOfType<PlayerInventory>(true);
    if (!itemManager) itemManager = w.findObjectOfType<ItemManager>(true);
    if (!gameManager) gameManager = w.findObjectOfType<GameplayManager>(true);
}

void newShopMessage::start() {
    // Objects made after this one in a code-built scene were not there on creation.
    findGame();
    initShop();
    // Has to follow initShop, which fills the tab lists and measures btnWidth for the highlight.
    changetWeaponBtn(1);
}

// Maps a tab number to its member list, and null marks a number that is no tab. addShopList and
// the button handler rely on that null as their range check.
std::vector<ItemCollectorRef>* newShopMessage::tabList(int32_t i) {
    switch (i) {
    case 1: return &list_1;
    case 2: return &list_2;
    case 3: return &list_3;
    case 4: return &list_4;
    case 5: return &list_5;
    case 6: return &list_6;
    default: return nullptr;
    }
}

// Throws away the panel's entries and makes new ones from the catalogue. Entries obtained earlier,
// weaponItem and those held by button listeners included, are outdated afterwards, so a redraw
// with onWeaponDisplay should follow. currentIndex stays usable because the catalogue order
// decides the positions.
void newShopMessage::initShop() {
    shopList.clear();
    currentList.clear();
    itemsList.clear();
    // Dereferences tabList without a test, so kTabCount must not grow beyond the cases listed
    // there.
    for (int32_t i = 1; i <= kTabCount; ++i) tabList(i)->clear();
    if (itemManager)
        for (ItemData* record : itemManager->itemsList)
            if (record) AddStartItem(record);
    // The current list stands for its tab's list: after a rebuild it holds the new entries.
    if (const auto* tab = tabList(currentType)) currentList = *tab;

    RectTransform* own = gameObject().getComponent<RectTransform>();
    // With six tabs, a panel 1920 units wide gives 320 per tab and a highlight 319 wide.
    btnWidth = own ? RectTransform::canvasRectOf(gameObject(), kLayoutScreen).width / kTabCount : 0;
    if (RectTransform* highlight = SelectBtn ? SelectBtn->getComponent<RectTransform>() : nullptr)
        highlight->sizeDelta.x = btnWidth - 1;
}

// Makes the panel's entry for one item, reading ownership from the same starter packages and
// "WeaponID" keys as the inventory. Since the state comes from the preferences, a purchase must be
// saved before the rebuild to be seen here.
bool newShopMessage::AddStartItem(ItemData* item) {
    if (!itemManager || !item) return false;
    ItemData* record = itemManager->CloneItemData(*item);
    if (!record) return false;

    auto entry = std::make_shared<ItemCollector>();
    entry->item = record;
    Preferences& prefs = world().preferences();
    auto own = [&](int32_t shortcut) {
        entry->inventoryIndex = itemManager->GetIndexByID(record->itemID);
        entry->isBuying = true;
        entry->shortcutIndex = shortcut;
    };
    bool owned = false;
    for (const PlayerInventory::ItemDataPackage& package : starterItems) {
        // Compares with the item handed in, by pointer, so a starter package must name that same
        // catalogue object.
        if (package._item != item) continue;
        own(package._item->availableShortcut);
        if (!owned) itemsList.push_back(entry);
        owned = true;
        // The saved count is how bags bought or used elsewhere reach this separate entry.
        if (record->itemID == PlayerInventory::kMedicBagId && prefs.hasKey("MedicBagCount"))
            entry->count = prefs.getInt("MedicBagCount");
    }
    const std::string key = "WeaponID" + std::to_string(record->itemID);
    if (prefs.hasKey(key) && prefs.getInt(key) == 1) {
        own(record->availableShortcut);
        if (!owned) itemsList.push_back(entry);
    }
    shopList.push_back(entry);
    // availableShortcut doubles as the tab number: an item with 3 goes to the third tab. One whose
    // value is no tab stays in shopList but appears in none of them.
    addShopList(record->availableShortcut, entry);
    return true;
}

void newShopMessage::addShopList(int32_t index, const ItemCollectorRef& item) {
    if (auto* tab = tabList(index)) tab->push_back(item);
}

// Expects a valid tab number, as text from buttons is checked before it gets here. With btnWidth
// 320, tab 3 puts the highlight at x = 640. nextView and prevView also come through here when they
// leave a tab, so the advert signal is sent for those changes too.
void newShopMessage::changetWeaponBtn(int32_t i) {
    currentType = i;
    if (RectTransform* highlight = SelectBtn ? SelectBtn->getComponent<RectTransform>() : nullptr)
        highlight->anchoredPosition = {btnWidth * static_cast<float>(i - 1), 0};
    world().system<AdvertService>().signal(AdvertMoment::Ordinary);
    onChangeWeaponType(i);
}

void newShopMessage::changetWeaponBtnFromButton(const std::string& i) {
    int32_t tab = 0;
    const auto [end, error] = std::from_chars(i.data(), i.data() + i.size(), tab);
    // The whole text must be a number that names a tab: "3" passes, while "3a" stops early, an
    // empty text does not parse and "9" has no list.
    if (error != std::errc() || end != i.data() + i.size() || !tabList(tab)) {
        Log::error("newShopMessage: tab button argument \"" + i + "\" is not a tab from 1 to 6");
        return;
    }
    changetWeaponBtn(tab);
}

void newShopMessage::onChangeWeaponType(int32_t i) {
    currentType = i;
    // A number that is no tab keeps the list shown before.
    if (const auto* tab = tabList(i)) currentList = *tab;
    onWeaponDisplay(0);
}

// Draws one entry of currentList and makes it weaponItem. It first sets the buttons by ownership,
// then corrects them for the last tab and for melee weapons, so the later show calls have the
// final word.
void newShopMessage::onWeaponDisplay(int32_t index) {
    // An index outside the list, as with any index in an empty tab, logs and leaves the panel,
    // currentIndex and weaponItem as they were.
    if (index < 0 || static_cast<size_t>(index) >= currentList.size()) {
        Log::error("newShopMessage: tab " + std::to_string(currentType) + " has no item " + std::to_string(index));
        return;
    }
    currentIndex = index;
    weaponItem = currentList[static_cast<size_t>(index)];
    const ItemData& record = *weaponItem->item;
    const bool owned = weaponItem->isBuying;

    setText(weaponName, record.itemName);
    if (weaponImage) weaponImage->sprite = record.imageSprite;
    show(weaponUseBtn, false);
    show(weaponUsedText, false);
    show(weaponBuyBtn, !owned);
    // Null for a usable item; for the others it is the controller whose ammunition is shown below.
    weapon = record.usableItem ? nullptr : record.gameObject().getComponent<ArmControllerScript>();

    // Every wiring replaces the button's earlier listener: one click, one action.
    const ItemCollectorRef shown = weaponItem;
    if (owned) {
        // In use is decided by the saved id for the slot, not by the entry: if the key for slot 2
        // holds 7, item 7 shows the used text and other owned items of that slot show the use
        // button.
        const int32_t inUse = world().preferences().getInt(useKey(record.availableShortcut));
        if (inUse == record.itemID) {
            show(weaponUsedText, true);
        } else {
            show(weaponUseBtn, true);
            if (useButton_) {
                useButton_->removeAllListeners();
                useButton_->addListener([this, shown] { UseWeapon(shown); });
            }
        }
    } else if (buyButton_) {
        buyButton_->removeAllListeners();
        buyButton_->addListener([this, shown] { BuyWeapon(shown); });
    }
    show(weaponSupplyBtn, owned);
    setText(weaponBuyText, std::to_string(record.priceItem));

    // Shared by the last tab and the firearm branch. It reads the record's unit price, while the
    // buy button shows priceItem.
    auto wireSupply = [&] {
        if (supplyButton_) {
            supplyButton_->removeAllListeners();
            supplyButton_->addListener([this, shown] { BuyOneUnit(shown); });
        }
        setText(weaponSupplyText, std::to_string(record.priceUnit));
    };
    // The last tab shows counted items: a count in place of ammunition, no use button, and the
    // supply button whatever the ownership. It returns early because the rest deals with weapon
    // controllers.
    if (currentType == kTabCount) {
        show(weaponUseBtn, false);
        show(weaponCount, true);
        setText(countLabel_, std::to_string(weaponItem->count));
        show(weaponBullView, false);
        show(weaponSupplyBtn, true);
        wireSupply();
        return;
    }
    show(weaponCount, false);
    if (!weapon) return;
    if (owned) {
        // The supply button was shown above for anything owned; a melee weapon takes no magazines,
        // so it is hidden again.
        if (weapon->MeleeSettings.isMeleeWeapon) {
            show(weaponSupplyBtn, false);
        } else {
            show(weaponSupplyBtn, true);
            wireSupply();
        }
    }
    if (weapon->MeleeSettings.isMeleeWeapon) {
        show(weaponBullView, false);
        return;
    }
    // Reached for firearms not yet owned as well, so their ammunition can be seen before buying.
    show(weaponBullView, true);
    setText(weaponBullOneText, std::to_string(weapon->currentAmmoInMag));
    setText(weaponBullMaxText, std::to_string(weapon->currentAmmoInPack));
}

// Past the last item it moves to the next tab, and from the last tab back to tab 1. In a tab of 3
// items, index 2 becomes 3, which is out of range, and the next tab opens at its first item.
void newShopMessage::nextView() {
    ++currentIndex;
    if (static_cast<size_t>(currentIndex) < currentList.size()) {
        onWeaponDisplay(currentIndex);
        return;
    }
    changetWeaponBtn(currentType >= kTabCount ? 1 : currentType + 1);
}

// Before the first item it moves to the previous tab, or from tab 1 to the last one, and lands on
// that tab's last item.
void newShopMessage::prevView() {
    --currentIndex;
    if (currentIndex >= 0) {
        onWeaponDisplay(currentIndex);
        return;
    }
    changetWeaponBtn(currentType <= 1 ? kTabCount : currentType - 1);
    Log::info(std::to_string(currentList.size()));
    // The tab change has just drawn item 0, so the last item is drawn over it. An empty tab gives
    // -1: the draw logs and returns, and the next step in either direction leaves the tab.
    currentIndex = static_cast<int32_t>(currentList.size()) - 1;
    onWeaponDisplay(currentIndex);
}

void newShopMessage::showAddMoneyView() {
    if (gameManager && gameManager->AddMoneyView) gameManager->AddMoneyView->setActive(true);
}

// Buys the item, redraws and equips it at once. The inventory saves ownership first, so the
// rebuild finds the item owned and onWeaponDisplay sets weaponItem to the new entry.
void newShopMessage::BuyWeapon(const ItemCollectorRef& itemCollector) {
    if (!itemCollector || !itemCollector->item || !gameManager || !playerInventory) return;
    ItemData& record = *itemCollector->item;
    Log::info("购买" + std::to_string(gameManager->tutorialStage) + " " + std::to_string(record.availableShortcut));
    // A second click before the panel has redrawn would own the item twice and pay twice.
    if (itemCollector->isBuying) return;
    if (gameManager->playerMoney < record.priceItem) {
        showAddMoneyView();
        return;
    }
    // AddItem comes before the payment, so a refused item costs nothing.
    if (!playerInventory->AddItem(&record, record.availableShortcut)) return;
    gameManager->RemoveMoney(record.priceItem);
    initShop();
    onWeaponDisplay(currentIndex);
    // Buying at this stage moves the tutorial on and saves "NeedTutorial" as 0.
    if (gameManager->isTutorial && gameManager->tutorialStage == kShopTutorialStage) {
        gameManager->NextTutorialStage();
        world().preferences().setInt("NeedTutorial", 0);
    }
    // Passes weaponItem rather than the argument, which still refers to the entry from before the
    // rebuild.
    UseWeapon(weaponItem);
}

// Equips an item in the slot given by its availableShortcut. The inventory's SetShortcutItem
// changes only owned entries, so the item must already be in its list, which BuyWeapon ensures
// through AddItem.
void newShopMessage::UseWeapon(const ItemCollectorRef& itemCollector) {
    if (!itemCollector || !itemCollector->item) return;
    const ItemData& record = *itemCollector->item;
    Log::info("切换武器" + std::to_string(record.availableShortcut) + " : " + std::to_string(record.itemID) +
              useKey(record.itemID));
    // Saved before the redraw, which compares this id to choose between the used text and the use
    // button.
    world().preferences().setInt(useKey(record.availableShortcut), record.itemID);
    if (playerInventory) playerInventory->SetShortcutItem(itemCollector->item, record.availableShortcut);
    initShop();
    onWeaponDisplay(currentIndex);
}

void newShopMessage::BuyOneUnit(const ItemCollectorRef& itemCollector) {
    if (!itemCollector || !itemCollector->item || !gameManager) return;
    const ItemData& record = *itemCollector->item;
    // Null for a usable item, which makes UnitPurchase count a piece instead of adding a magazine.
    ArmControllerScript* controller =
        record.usableItem ? nullptr : record.gameObject().getComponent<ArmControllerScript>();
    Log::info(std::string("shop panel: one unit of ") + record.itemName + (controller ? " (a weapon)" : " (an item)"));
    // The pieces of a usable item go to the inventory's entry; the panel's copy follows in the rebuild.
    ItemCollectorRef owned = controller || !playerInventory ? nullptr : playerInventory->GetItemByItemID(record.itemID);
    const UnitPurchase::Result result =
        UnitPurchase::BuyOneUnit(world(), *gameManager, record, controller, owned.get());
    // Nothing has changed in this case and UnitPurchase has already asked for the add-money view.
    // Otherwise the redraw takes ammunition from the controller and the bag count from the
    // preferences.
    if (result == UnitPurchase::Result::NotEnoughMoney) return;
    initShop();
    onWeaponDisplay(currentIndex);
}

} // namespace zf
