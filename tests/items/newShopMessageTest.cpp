// The tabbed shop panel: tabs by slot, stepping across tabs, buying, selecting, buying one unit,
// and the rebuild after every action.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/GameplayManager.h"
#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "items/PlayerInventory.h"
#include "items/newShopMessage.h"
#include "platform/core/MessageRegistry.h"
#include "platform/services/AdvertService.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"

namespace zf::test {
namespace {

// One row of test data. The slot becomes availableShortcut and decides the tab the item appears
// under; melee is used only for items that are not usable, since the others get no weapon
// component.
struct CatalogueItem {
    const char* name;
    int32_t id;
    int32_t slot;
    bool usable;
    bool melee;
};

// Catalogue order; every slot holds at least one item, slots 1 and 2 two.
constexpr CatalogueItem kCatalogue[] = {
    {"Pistol", 1, 1, false, false},  {"Magnum", 3, 1, false, false}, {"Rifle", 9, 2, false, false},
    {"SMG", 10, 2, false, false},    {"Shotgun", 12, 3, false, false}, {"Grenade", 5, 4, false, false},
    {"Knife", 2, 5, false, true},    {"MedicBag", 31, 6, true, false},
};
// All records share one price and one unit price, so the expected money does not depend on which
// item a case picks.
constexpr int32_t kPrice = 300;
constexpr int32_t kUnitPrice = 40;
// Divides evenly by the six tabs into 120 each, which keeps the highlight's expected width and
// positions simple.
constexpr float kPanelWidth = 720;

// Builds a scene with catalogue, player, game manager and a hidden panel whose parts are wired by
// hand. A case sets money and stored values, calls open(), steps to an item with showItem() and
// clicks. The scene can be built again within one case to play a restart.
class newShopMessageTest : public ::testing::Test {
protected:
    void SetUp() override { startScene(); }

    /// The catalogue, the player, the game manager and a hidden panel; one frame.
    void startScene() {
        // Replaces the scene but not the world, so stored preferences survive while all objects
        // are new. The five pointers of the fixture are assigned again further down; pointers a
        // case has kept from before a second call must not be used.
        tw->replaceScenes(std::make_unique<Scene>("GameScene"));
        GameObject& managerObject = tw->createObject("GameplayManager");
        managerObject.setActive(false); // its fields and money operations are all the panel uses
        game = &managerObject.addComponent<GameplayManager>();
        // Each call resets the money to 1000, so a case that needs another sum has to set it after
        // startScene().
        game->playerMoney = 1000;
        game->AddMoneyView = &tw->createObject("AddMoneyView");
        game->AddMoneyView->setActive(false);

        catalogue = &tw->createObject("ItemManager").addComponent<ItemManager>();
        for (const CatalogueItem& c : kCatalogue) {
            GameObject& o = tw->createObject(c.name);
            ItemData& item = o.addComponent<ItemData>();
            item.itemName = c.name;
            item.imageSprite = std::string("icon_") + c.name;
            item.itemID = c.id;
            item.availableShortcut = c.slot;
            item.usableItem = c.usable;
            item.maxUnit = 4;
            item.maxUnitStart = 1;
            // The medic bag gets no weapon component, so arm() must not be asked for id 31.
            if (!c.usable) {
                auto& arm = o.addComponent<ArmControllerScript>();
                arm.maxAmmoInMag = 10;
                arm.MeleeSettings.isMeleeWeapon = c.melee;
            }
            catalogue->itemsList.push_back(&item);
        }
        GameObject& player = tw->createObject("Player");
        player.tag = "Player";
        inventory = &player.addComponent<PlayerInventory>();
        for (int32_t id : {1, 2, 31}) inventory->starterItems.push_back({record(id)});
        player.addComponent<FP_SwitchWeapon>();

        GameObject& canvas = tw->createObject("Canvas");
        canvas.addComponent<Canvas>();
        view = &tw->createObject("ShopPanel", &canvas.transform());
        // Hidden before the panel component is added, so that nothing is built until open() shows
        // it. The first case depends on this when it expects an empty shopList.
        view->setActive(false);
        view->addComponent<RectTransform>().sizeDelta = {kPanelWidth, 600};
        auto child = [&](const char* name) -> GameObject& { return tw->createObject(name, &view->transform()); };
        auto button = [&](const char* name) -> GameObject* {
            GameObject& o = child(name);
            o.addComponent<Button>();
            return &o;
        };
        auto label = [&](const char* name) -> Label* { return &child(name).addComponent<Label>(); };

        panel = &view->addComponent<newShopMessage>();
        // The panel gets the same three starters as the inventory, but as a list of its own, and
        // makes its own entries from them.
        for (int32_t id : {1, 2, 31}) panel->starterItems.push_back({record(id)});
        GameObject& highlight = child("SelectBtn");
        // Both numbers matter: the width of 50 has to be replaced by one worked out from the tabs,
        // and the height of 80 has to be kept.
        highlight.addComponent<RectTransform>().sizeDelta = {50, 80};
        panel->SelectBtn = &highlight;
        panel->weaponName = label("Name");
        panel->weaponImage = &child("Icon").addComponent<Image>();
        panel->weaponBuyBtn = button("Buy");
        panel->weaponBuyText = label("Price");
        panel->weaponUseBtn = button("Use");
        panel->weaponCount = &child("Count");
        panel->weaponCount->addComponent<Label>();
        panel->weaponUsedText = &child("InUse");
        panel->weaponBullView = &child("Ammo");
        panel->weaponBullOneText = label("InMag");
        panel->weaponBullMaxText = label("InPack");
        panel->weaponSupplyBtn = button("Supply");
        panel->weaponSupplyText = label("UnitPrice");
        tw.frames(1);
        // The catalogue prices its records from the balance file when it starts; these are the test's.
        for (ItemData* item : catalogue->itemsList) {
            // Set after the frame in which the catalogue starts and before any open(), so the
            // panel already finds these prices when it is first built.
            item->priceItem = kPrice;
            item->priceUnit = kUnitPrice;
        }
    }

    /// Shows the view (its first showing builds it) and runs a frame.
    void open() {
        view->setActive(true);
        tw.frames(1);
    }

    ItemData* record(int32_t id) { return catalogue->GetItemDataByID(id); }
    // Dereferences the component without a check, so it is meant for weapon ids only.
    ArmControllerScript& arm(int32_t id) { return *record(id)->gameObject().getComponent<ArmControllerScript>(); }
    // -1 stands for no item shown; no record in the catalogue has that id.
    int32_t shownId() const { return panel->weaponItem ? panel->weaponItem->item->itemID : -1; }
    bool visible(GameObject* o) const { return o->activeSelf(); }
    // Returns nothing because ASSERT_TRUE can be used only in a void function. A failure here ends
    // the helper, not the case that called it.
    void click(GameObject* o) { ASSERT_TRUE(o->getComponent<Button>()->click()); }
    /// Steps to the item with that id in the current tab order.
    void showItem(int32_t id) {
        // Only steps forward and relies on the wrap after the last tab. The limit of 20 is more
        // than two rounds of the eight items, so an id that never appears ends in a failure
        // instead of an endless loop.
        for (int i = 0; i < 20 && shownId() != id; ++i) panel->nextView();
        ASSERT_EQ(shownId(), id);
    }
    Preferences& prefs() { return tw->preferences(); }
    // The inventory's entry, not the panel's. The panel keeps its own copy of the count, so cases
    // compare the two separately.
    ItemCollectorRef ownedMedicBag() { return inventory->GetItemByItemID(31); }

    TestWorld tw;
    GameplayManager* game = nullptr;
    ItemManager* catalogue = nullptr;
    PlayerInventory* inventory = nullptr;
    GameObject* view = nullptr;
    newShopMessage* panel = nullptr;
};

TEST_F(newShopMessageTest, BuildsItsTabsByCatalogueSlotTheFirstTimeItIsShown) {
    EXPECT_TRUE(panel->shopList.empty()) << "a view never shown has built nothing";
    open();
    // Reduces a list of entries to item ids, so that content and order can be compared in one
    // step.
    auto ids = [](const std::vector<ItemCollectorRef>& list) {
        std::vector<int32_t> out;
        for (const ItemCollectorRef& e : list) out.push_back(e->item->itemID);
        return out;
    };
    EXPECT_EQ(ids(panel->list_1), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(ids(panel->list_2), (std::vector<int32_t>{9, 10}));
    EXPECT_EQ(ids(panel->list_3), (std::vector<int32_t>{12}));
    EXPECT_EQ(ids(panel->list_4), (std::vector<int32_t>{5}));
    EXPECT_EQ(ids(panel->list_5), (std::vector<int32_t>{2}));
    EXPECT_EQ(ids(panel->list_6), (std::vector<int32_t>{31}));
    EXPECT_EQ(ids(panel->itemsList), (std::vector<int32_t>{1, 2, 31}));
    EXPECT_EQ(panel->shopList.size(), std::size(kCatalogue));
    for (const ItemCollectorRef& e : panel->shopList)
        for (const ItemCollectorRef& mine : inventory->shopList)
            EXPECT_NE(e, mine) << "the panel's entries are its own, not the inventory's";

    EXPECT_EQ(panel->currentType, 1);
    EXPECT_EQ(shownId(), 1);
    EXPECT_EQ(panel->weaponName->text, "Pistol");
    EXPECT_EQ(panel->weaponImage->sprite, "icon_Pistol");
    // 720 / 6 gives 120 for a tab, and the highlight is one less, 119.
    EXPECT_FLOAT_EQ(panel->btnWidth, kPanelWidth / 6);
    auto& highlight = *panel->SelectBtn->getComponent<RectTransform>();
    EXPECT_FLOAT_EQ(highlight.sizeDelta.x, kPanelWidth / 6 - 1);
    EXPECT_FLOAT_EQ(highlight.sizeDelta.y, 80) << "the highlight keeps its height";

    // Later showings keep the place the player left.
    panel->changetWeaponBtn(3);
    // Hides the view on tab 3 and shows it again. Only the first showing starts at tab 1; this one
    // has to come back to tab 3 and its single item, 12.
    view->setActive(false);
    tw.frames(1);
    open();
    EXPECT_EQ(panel->currentType, 3);
    EXPECT_EQ(shownId(), 12);
}

TEST_F(newShopMessageTest, TabButtonsMoveTheHighlightAndRefuseOtherArguments) {
    open();
    // Sent by name with a text argument and not called directly, so the registration of the method
    // and the reading of the number are tested as well.
    ASSERT_TRUE(MessageRegistry::send(*view, "changetWeaponBtn", MessageArgument{"4"}));
    EXPECT_EQ(panel->currentType, 4);
    EXPECT_EQ(shownId(), 5);
    // Tab 4 lies three tab widths from the left: 3 * 120 = 360.
    EXPECT_FLOAT_EQ(panel->SelectBtn->getComponent<RectTransform>()->anchoredPosition.x, 3 * kPanelWidth / 6);
    EXPECT_GE(tw->system<AdvertService>().count(AdvertMoment::Ordinary), 2) << "each tab choice asks for an advert";
    // Values just below and just above the range 1 to 6, and text that is not a number. Each must
    // leave the panel on tab 4.
    for (const char* bad : {"0", "7", "two", ""}) {
        MessageRegistry::send(*view, "changetWeaponBtn", MessageArgument{bad});
        EXPECT_EQ(panel->currentType, 4) << bad;
    }
}

TEST_F(newShopMessageTest, SteppingCrossesIntoTheNeighbouringTabAndWrapsAround) {
    open();
    // Forward through every item: tab order, then back to the first item of tab 1.
    std::vector<int32_t> forward;
    for (size_t i = 0; i < std::size(kCatalogue); ++i) {
        // The id is noted before the step, so eight rounds record all eight items and the last
        // step lands on the first one again.
        forward.push_back(shownId());
        panel->nextView();
    }
    EXPECT_EQ(forward, (std::vector<int32_t>{1, 3, 9, 10, 12, 5, 2, 31}));
    EXPECT_EQ(shownId(), 1) << "after the last item of tab 6 comes the first of tab 1";
    EXPECT_EQ(panel->currentType, 1);

    panel->prevView();
    EXPECT_EQ(panel->currentType, 6) << "before the first item of tab 1 comes the last of tab 6";
    EXPECT_EQ(shownId(), 31);
    panel->changetWeaponBtn(3);
    // Tab 3 is entered at its first item, so one step back leaves the tab. Tab 2 holds 9 and 10,
    // and the step arrives at 10, index 1, not at 9.
    panel->prevView();
    EXPECT_EQ(panel->currentType, 2);
    EXPECT_EQ(shownId(), 10) << "stepping back into a tab shows its last item";
    EXPECT_EQ(panel->currentIndex, 1);
}

TEST_F(newShopMessageTest, TheShownItemsButtonsFollowItsKindAndOwnership) {
    // Written before open(), because the panel reads the choice while it builds. The key belongs
    // to slot 1, and its value is the id of the item in use there.
    prefs().setInt(newShopMessage::useKey(1), 1);
    open();
    struct Case {
        int32_t id;
        bool buy, use, inUse, supply, ammo, count;
    };
    const Case cases[] = {
        {1, false, false, true, true, true, false},    // owned firearm in use
        {3, true, false, false, false, true, false},   // firearm for sale: ammunition shown, no unit
        {2, false, true, false, false, false, false},  // owned melee weapon: no unit, no ammunition
        {31, false, false, false, true, false, true},  // usable item: count and unit
    };
    for (const Case& c : cases) {
        showItem(c.id);
        // Adds the item's name to each failure message, since the checks in this loop are the same
        // lines for all four cases.
        SCOPED_TRACE(panel->weaponName->text);
        EXPECT_EQ(visible(panel->weaponBuyBtn), c.buy);
        EXPECT_EQ(visible(panel->weaponUseBtn), c.use);
        EXPECT_EQ(visible(panel->weaponUsedText), c.inUse);
        EXPECT_EQ(visible(panel->weaponSupplyBtn), c.supply);
        EXPECT_EQ(visible(panel->weaponBullView), c.ammo);
        EXPECT_EQ(visible(panel->weaponCount), c.count);
    }
    showItem(1);
    EXPECT_EQ(panel->weaponBullOneText->text, std::to_string(arm(1).currentAmmoInMag));
    EXPECT_EQ(panel->weaponBullMaxText->text, std::to_string(arm(1).currentAmmoInPack));
    EXPECT_EQ(panel->weaponSupplyText->text, std::to_string(kUnitPrice));
    EXPECT_EQ(panel->weaponBuyText->text, std::to_string(kPrice));
}

TEST_F(newShopMessageTest, SelectingAnOwnedItemIsSavedAndShownAfterARestart) {
    // Stored after SetUp has already built one scene, so a second startScene() is needed for the
    // inventory to load the rifle as owned.
    prefs().setInt("WeaponID9", 1); // bought in an earlier run
    startScene();
    open();
    showItem(9);
    ASSERT_TRUE(visible(panel->weaponUseBtn));
    click(panel->weaponUseBtn);
    // The key is that of the slot, 2, and the value is the item's id, 9. Choosing another item of
    // the same slot therefore replaces the choice.
    EXPECT_EQ(prefs().getInt(newShopMessage::useKey(2)), 9);
    EXPECT_EQ(shownId(), 9) << "the rebuilt panel still shows the item";
    EXPECT_TRUE(visible(panel->weaponUsedText));
    EXPECT_FALSE(visible(panel->weaponUseBtn));
    EXPECT_EQ(inventory->GetItemByShortCutIndex(2)->item->itemID, 9) << "the item took its slot";

    startScene();
    open();
    showItem(9);
    EXPECT_TRUE(visible(panel->weaponUsedText)) << "the choice of slot 2 survives a restart";
    // The other item of slot 2. The stored id is 9, so only the rifle may be marked as in use.
    showItem(10);
    EXPECT_FALSE(visible(panel->weaponUsedText));
}

// The cases sit around the price of 300: 1000 leaves 700, 300 leaves 0, and 299 buys nothing.
struct BuyCase {
    const char* name;
    int32_t money;
    bool bought;
};

class BuyWeaponTest : public newShopMessageTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyWeaponTest, PaysAndSelectsOrOffersMoney) {
    // Replaces the 1000 that startScene() has set. The shotgun, 12, is not a starter and is alone
    // in slot 3, so both its ownership and the slot's choice start out empty.
    game->playerMoney = GetParam().money;
    open();
    showItem(12);
    click(panel->weaponBuyBtn);
    const bool bought = GetParam().bought;
    EXPECT_EQ(game->playerMoney, bought ? GetParam().money - kPrice : GetParam().money);
    EXPECT_EQ(game->AddMoneyView->activeSelf(), !bought);
    // An unsuccessful purchase writes neither key, and getInt gives 0 for both.
    EXPECT_EQ(prefs().getInt("WeaponID12"), bought ? 1 : 0);
    EXPECT_EQ(prefs().getInt(newShopMessage::useKey(3)), bought ? 12 : 0) << "bought means selected";
    EXPECT_EQ(shownId(), 12);
    EXPECT_EQ(panel->weaponItem->isBuying, bought) << "the panel rebuilt its entries";
    EXPECT_EQ(visible(panel->weaponBuyBtn), !bought);
    EXPECT_EQ(visible(panel->weaponUsedText), bought);
    EXPECT_EQ(static_cast<bool>(inventory->GetItemByShortCutIndex(3)), bought);
    // A click on the hidden button's old listener cannot buy it twice.
    panel->BuyWeapon(panel->weaponItem);
    // The repeated call changes nothing in any of the cases: a bought weapon is already owned, and
    // with 299 the price is still out of reach.
    EXPECT_EQ(game->playerMoney, bought ? GetParam().money - kPrice : GetParam().money);
}

INSTANTIATE_TEST_SUITE_P(, BuyWeaponTest,
                         ::testing::Values(BuyCase{"Plenty", 1000, true}, BuyCase{"Exact", kPrice, true},
                                           BuyCase{"OneShort", kPrice - 1, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(newShopMessageTest, ATutorialWeaponPurchaseEndsTheShopStage) {
    game->isTutorial = true;
    game->tutorialStage = 6;
    // Starts at 1 so that the 0 expected at the end has to be written by the purchase.
    prefs().setInt("NeedTutorial", 1);
    open();
    showItem(3);
    click(panel->weaponBuyBtn);
    EXPECT_EQ(game->tutorialStage, 7);
    EXPECT_TRUE(game->tutorialStageSwitch);
    EXPECT_EQ(prefs().getInt("NeedTutorial"), 0);
}

// One purchase of a unit. The id 31 picks the medic bag and its count; any other id is treated as
// a weapon and judged by its rounds.
struct UnitCase {
    const char* name;
    int32_t id;
    int32_t money;
    bool full;     ///< the weapon's magazine and pack are full
    bool paid;
};

class BuyOneUnitTest : public newShopMessageTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(BuyOneUnitTest, TakesMoneyOnlyForAUnitThatArrives) {
    const UnitCase& c = GetParam();
    game->playerMoney = c.money;
    open();
    showItem(c.id);
    ArmControllerScript* weapon = c.id == 31 ? nullptr : &arm(c.id);
    // Fills the weapon by setting the pack directly. The limit covers magazine and pack together,
    // so the pack gets what the magazine leaves free.
    if (weapon && c.full) weapon->currentAmmoInPack = weapon->maxAmmoInPack - weapon->currentAmmoInMag;
    const int32_t roundsBefore = weapon ? weapon->currentAmmoInMag + weapon->currentAmmoInPack : 0;
    const int32_t bagsBefore = ownedMedicBag()->count;
    // The button is visible even for a full weapon or an empty purse, so the click reaches the
    // handler in each case and the refusal has to happen there.
    ASSERT_TRUE(visible(panel->weaponSupplyBtn));
    click(panel->weaponSupplyBtn);

    EXPECT_EQ(game->playerMoney, c.paid ? c.money - kUnitPrice : c.money);
    // The offer depends on the money alone: a full weapon with 1000 in hand costs nothing and must
    // not open it.
    EXPECT_EQ(game->AddMoneyView->activeSelf(), c.money < kUnitPrice);
    if (weapon) {
        const int32_t rounds = weapon->currentAmmoInMag + weapon->currentAmmoInPack;
        EXPECT_EQ(rounds > roundsBefore, c.paid);
        EXPECT_EQ(panel->weaponBullMaxText->text, std::to_string(weapon->currentAmmoInPack)) << "redrawn";
    } else {
        const int32_t bags = bagsBefore + (c.paid ? 1 : 0);
        // A paid bag takes the count from 1 to 2 in the inventory, in the panel's rebuilt entry
        // and in the store. Without payment the key is never written, so the store reads 0 while
        // the player still has 1.
        EXPECT_EQ(ownedMedicBag()->count, bags) << "the inventory's count";
        EXPECT_EQ(panel->weaponItem->count, bags) << "the panel's count after its rebuild";
        EXPECT_EQ(prefs().getInt("MedicBagCount"), c.paid ? bags : 0);
        EXPECT_EQ(panel->weaponCount->getComponent<Label>()->text, std::to_string(bags));
    }
    EXPECT_EQ(shownId(), c.id);
}

// For the bag, 40 is just enough and 39 is one short. The full weapon has plenty of money, so its
// refusal can come only from the missing room.
INSTANTIATE_TEST_SUITE_P(, BuyOneUnitTest,
                         ::testing::Values(UnitCase{"Magazine", 1, 1000, false, true},
                                           UnitCase{"MagazineOfAFullWeapon", 1, 1000, true, false},
                                           UnitCase{"MagazineWithoutMoney", 1, kUnitPrice - 1, false, false},
                                           UnitCase{"MedicBagWithExactMoney", 31, kUnitPrice, false, true},
                                           UnitCase{"MedicBagWithoutMoney", 31, kUnitPrice - 1, false, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(newShopMessageTest, MedicBagsCanBeBoughtBeyondTheirCap) {
    open();
    showItem(31);
    const int32_t cap = record(31)->maxUnit;
    // The cap is 4, so this makes six clicks. The count goes from 1 to 7 and the money from 1000
    // to 1000 - 6 * 40 = 760, so neither the cap nor the money stops a click.
    for (int32_t i = 0; i < cap + 2; ++i) click(panel->weaponSupplyBtn);
    EXPECT_EQ(ownedMedicBag()->count, 1 + cap + 2);
    EXPECT_EQ(game->playerMoney, 1000 - (cap + 2) * kUnitPrice);
}

} // namespace
} // namespace zf::test
