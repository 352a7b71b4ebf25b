/*
 * Presents one inventory entry as a shop row or quick-use slot and turns button clicks into
 * purchases. Start looks up the scene objects and binds the buttons, so a row needs its entry
 * before start runs. From then on fixedUpdate copies the entry, its item record, the weapon's
 * ammunition and the player's money into the labels and buttons. The click handlers change only
 * the inventory, the money and the tutorial state; the next refresh makes the result visible.
 * Entries are shared references, so a purchase made elsewhere shows up here too.
 */
#include "items/GUIItemCollector.h"

#include "flow/GameplayManager.h"
#include "items/ItemData.h"
#include "items/PlayerInventory.h"
#include "items/UnitPurchase.h"
#include "localisation/MultiLanguages.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "weapons/ArmControllerScript.h"

namespace zf {

ZF_REGISTER_COMPONENT(GUIItemCollector);

namespace {

/// The tutorial stage that asks the player to buy a weapon, and the one it leads to.
constexpr int32_t kShopTutorialStage = 6;
constexpr int32_t kAfterShopTutorialStage = 7;

// Looks at direct children only and returns the first label found. A button without one gives
// null, which setText accepts, so the caption is optional.
Label* childText(GameObject& button) {
    for (Transform* child : button.transform().children())
        if (auto* label = child->gameObject().getComponent<Label>()) return label;
    return nullptr;
}

void setInteractable(Button* button, bool interactable) {
    if (button) button->interactable = interactable;
}

void setText(Label* label, const std::string& text) {
    if (label) label->text = text;
}

bool isMelee(const ArmControllerScript& weapon) { return weapon.MeleeSettings.isMeleeWeapon; }

// Magazine and pack together, because the unit button measures this sum against maxAmmoInPack.
int32_t heldRounds(const ArmControllerScript& weapon) { return weapon.currentAmmoInMag + weapon.currentAmmoInPack; }

} // namespace

// _item is not among the fields: it is assigned at run time, by SetItemCollector for a list row or
// by GUIShortcut for a slot.
void GUIItemCollector::declareFields(FieldVisitor& f) {
    f.field("_icon", _icon);
    f.field("_count", _count);
    f.field("_name", _name);
    f.field("_ammo", _ammo);
    f.field("_price", _price);
    f.field("_oneUnit", _oneUnit);
    f.field("_use", _use);
    f.field("shortcut", shortcut);
    f.field("weapon", weapon);
    f.field("buyButton", buyButton);
    f.field("buyUnitButton", buyUnitButton);
    f.field("useButton", useButton);
    f.field("priceText", priceText);
    f.field("priceUnitText", priceUnitText);
    f.field("playerInventory", playerInventory);
    f.field("gameManager", gameManager);
}

// Fills only pointers that are still null, so references set earlier are kept. The click handlers
// call it again in case start ran before the inventory or the manager existed.
void GUIItemCollector::findGame() {
    if (!playerInventory) playerInventory = world().findObjectOfType<PlayerInventory>(true);
    if (!gameManager) gameManager = world().findObjectOfType<GameplayManager>(true);
}

void GUIItemCollector::start() {
    // Leaving here means no listeners are ever added, because nothing else in the class binds
    // them. Quick-use slots take this path and get their input from GUIShortcut instead.
    if (!_item || shortcut) return;
    findGame();
    // A null weapon later tells refreshUnitButton to count pieces instead of rounds.
    if (_ammo && _item->item) weapon = _item->item->gameObject().getComponent<ArmControllerScript>();
    // The listeners hold the entry itself: a row keeps selling what it was made for.
    const ItemCollectorRef entry = _item;
    if (_price) {
        buyButton = _price->getComponent<Button>();
        priceText = childText(*_price);
        if (buyButton) buyButton->addListener([this, entry] {
            // Selection follows only a successful purchase; a refused one leaves the player's
            // current weapon as it was.
            if (BuyWeapon(entry)) UseWeapon(entry);
        });
    }
    if (_use) {
        useButton = _use->getComponent<Button>();
        if (useButton) useButton->addListener([this, entry] { UseWeapon(entry); });
    }
    if (_oneUnit) {
        buyUnitButton = _oneUnit->getComponent<Button>();
        priceUnitText = childText(*_oneUnit);
        if (buyUnitButton) buyUnitButton->addListener([this, entry] { BuyOneUnit(entry); });
    }
}

void GUIItemCollector::fixedUpdate() { refresh(); }

void GUIItemCollector::refresh() {
    if (!_item || !_item->item) {
        if (_icon) _icon->setEnabled(false);
        return;
    }
    const ItemData& record = *_item->item;
    if (_icon) {
        // Needed because a slot's entry can come and go: the icon was switched off while the slot
        // was empty.
        _icon->setEnabled(true);
        _icon->sprite = record.imageSprite;
    }
    if (_count) _count->text = std::to_string(_item->count);
    if (shortcut) return;

    if (_name) _name->text = record.itemName;
    if (_ammo) {
        if (weapon && isMelee(*weapon)) {
            _ammo->text.clear();
            // Without an ammunition line the name takes the middle of the row.
            if (_name) {
                if (auto* rect = _name->gameObject().getComponent<RectTransform>()) {
                    // Only y changes, so the name keeps its horizontal place. Repeating this at
                    // every refresh is harmless because the value is absolute.
                    rect->anchoredPosition.y = 0;
                } else {
                    const Vec3 p = _name->transform().localPosition();
                    _name->transform().setLocalPosition({p.x, 0, p.z});
                }
            }
        } else if (weapon) {
            _ammo->text = std::to_string(weapon->currentAmmoInMag) + " / " + std::to_string(weapon->currentAmmoInPack);
        }
    }
    // Without a manager the player counts as having no money, so anything priced above 0 is
    // disabled while a price of 0 still passes the comparison.
    const int32_t money = gameManager ? gameManager->playerMoney : 0;
    if (_price) {
        if (_item->isBuying) {
            setText(priceText, MultiLanguages::OWNED());
            setInteractable(buyButton, false);
        } else {
            setText(priceText, std::to_string(record.priceItem));
            // Never enabled again here: a row that was too dear stays so until the list rebuilds.
            if (money < record.priceItem) setInteractable(buyButton, false);
        }
    }
    if (_oneUnit) refreshUnitButton(record);
}

// Decides in two steps: first whether another unit fits, then whether it can be paid for. The
// first step sets the button both ways at every refresh, so it comes back once ammunition is spent
// or money arrives; the second may only switch it off. With room left, a unit price of 50 and 30
// money, the label reads 50 and the button ends disabled.
void GUIItemCollector::refreshUnitButton(const ItemData& record) {
    bool canAdd;
    if (weapon) {
        if (isMelee(*weapon)) {
            setText(priceUnitText, MultiLanguages::FULL());
            setInteractable(buyUnitButton, false);
            return;
        }
        // With a cap of 90, 10 rounds in the magazine and 79 in the pack make 89 and allow a
        // purchase; one more round makes 90 and shows the full caption.
        canAdd = heldRounds(*weapon) < weapon->maxAmmoInPack;
    } else {
        canAdd = _item->count < record.maxUnit;
    }
    setText(priceUnitText, canAdd ? std::to_string(record.priceUnit) : MultiLanguages::FULL());
    setInteractable(buyUnitButton, canAdd);
    const int32_t money = gameManager ? gameManager->playerMoney : 0;
    if (money < record.priceUnit) setInteractable(buyUnitButton, false);
}

void GUIItemCollector::showAddMoneyView() {
    if (gameManager && gameManager->AddMoneyView) gameManager->AddMoneyView->setActive(true);
}

// Every refusal comes before the first change, so a false result leaves money, ownership and
// tutorial untouched by this method. The button state is not relied on: ownership and price are
// tested again here.
bool GUIItemCollector::BuyWeapon(const ItemCollectorRef& itemCollector) {
    if (!itemCollector || !itemCollector->item) return false;
    findGame();
    ItemData& record = *itemCollector->item;
    Log::info("购买" + std::to_string(gameManager ? gameManager->tutorialStage : 0) + " " +
              std::to_string(record.availableShortcut));
    if (!gameManager || !playerInventory) return false;
    // A row rebuilt this frame takes clicks before its refresh disables "Done": the item would
    // be owned twice and paid twice.
    if (itemCollector->isBuying) {
        Log::info("shop: " + record.itemName + " is owned already; nothing is bought");
        return false;
    }
    // Exactly the price is enough: 500 money buys an item that costs 500.
    if (gameManager->playerMoney < record.priceItem) {
        showAddMoneyView();
        return false;
    }
    // The item is added before the money is taken, so an inventory that refuses it costs the
    // player nothing.
    if (!playerInventory->AddItem(&record, record.availableShortcut)) return false;
    gameManager->RemoveMoney(record.priceItem);
    // The tutorial moves on only after a completed purchase in stage 6. The stored NeedTutorial
    // value of 0 is written at this point, not when stage 7 ends.
    if (gameManager->isTutorial && gameManager->tutorialStage == kShopTutorialStage) {
        gameManager->tutorialStageSwitch = true;
        gameManager->tutorialStage = kAfterShopTutorialStage;
        world().preferences().setInt("NeedTutorial", 0);
    }
    return true;
}

// The argument is ignored. The unit goes to _item, the same entry whose price and cap the row
// displays.
void GUIItemCollector::BuyOneUnit(const ItemCollectorRef&) {
    if (!_item || !_item->item) return;
    findGame();
    ItemData& record = *_item->item;
    Log::info(std::string("是这样么？") + (weapon ? "true" : "false"));
    if (!gameManager) return;
    UnitPurchase::BuyOneUnit(world(), *gameManager, record, weapon, _item.get());
}

void GUIItemCollector::UseWeapon(const ItemCollectorRef& itemCollector) {
    Log::info("切换武器");
    if (!itemCollector || !itemCollector->item) return;
    findGame();
    // Uses the same slot number that BuyWeapon hands to AddItem, so a fresh purchase is selected
    // in the slot it was added under.
    if (playerInventory) playerInventory->SetShortcutItem(itemCollector->item, itemCollector->item->availableShortcut);
}

} // namespace zf
