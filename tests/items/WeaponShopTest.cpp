// The shop in its list form: the rows built from the player inventory, what each row shows and
// lets the player press, buying weapons, magazines and medic bags, choosing the weapon in hand,
// the panel opening and closing through the HUD, and the catalogue mirror.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flow/GameplayManager.h"
#include "items/GUIItemCollector.h"
#include "items/GUIPlayerItemLoader.h"
#include "items/GUIShopItemLoader.h"
#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "items/PlayerInventory.h"
#include "items/ShopInventory.h"
#include "items/WeaponShop.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Transform.h"
#include "platform/input/FirstPersonController.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/RectTransform.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"
#include "ui/GUIManager.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"

namespace zf::test {
namespace {

using test::PrintTo;

// The ids double as suffixes of the store keys the cases read back: the rifle's purchase is
// checked under WeaponID13 and the pistol's pack under CurrentAmmoInPack1. Changing an id here
// means changing those key strings too.
constexpr int32_t kPistol = 1, kKnife = 6, kRifle = 13, kMedicBag = 31;
constexpr float kRowHeight = 70;

// One row of test data. SetUp copies it into an ItemData, except that magazine and melee go to the
// weapon's ArmControllerScript and the two prices are written only after the first frame.
struct CatalogueItem {
    const char* name;
    int32_t id;
    int32_t shortcut;
    bool usable;
    bool melee;
    int32_t magazine;
    // The cap in units, not rounds: the pistol allows 3 units of 10 rounds, so a full one reads
    // "10 / 20", which is 30 rounds in magazine and pack together.
    int32_t maxUnit;
    int32_t maxUnitStart;
    int32_t price;
    int32_t unitPrice;
};

// The knife first, so the pistol is the owned entry at position 1 and goes into the hands.
constexpr CatalogueItem kCatalogue[] = {
    {"Knife", kKnife, 5, false, true, 1, 1, 0, 0, 50},
    {"Pistol", kPistol, 1, false, false, 10, 3, 1, 0, 40},
    {"Rifle", kRifle, 2, false, false, 30, 2, 1, 900, 120},
    {"Medic Bag", kMedicBag, 6, true, false, 0, 3, 0, 0, 75},
};

// Builds a small world with four catalogue records, a player who owns all but the rifle, and the
// two lists. Cases set the money, call showShop so that the rows are built with it, then press
// buttons or call a row's handlers, and look at the inventory, the money and the store. The
// members are public because the lambdas in kRowCases reach into the fixture from outside the
// class.
class WeaponShopTest : public ::testing::Test {
public:
    void SetUp() override {
        tw->createObject("ItemManager").addComponent<ItemManager>();
        catalogue = tw->findObjectOfType<ItemManager>();
        // The records enter the catalogue in table order. Each one sits on its own object, and the
        // catalogue keeps a plain pointer to the component, so the objects have to live as long as
        // the fixture's world.
        for (const CatalogueItem& c : kCatalogue) {
            GameObject& o = tw->createObject(c.name);
            ItemData& item = o.addComponent<ItemData>();
            item.itemName = c.name;
            item.itemID = c.id;
            item.availableShortcut = c.shortcut;
            item.usableItem = c.usable;
            item.maxUnit = c.maxUnit;
            item.maxUnitStart = c.maxUnitStart;
            item.imageSprite = std::string("icon_") + c.name;
            // Only weapons get an ArmControllerScript. The medic bag has none, which is why arm()
            // must not be called with its id.
            if (!c.usable) {
                auto& arm = o.addComponent<ArmControllerScript>();
                arm.maxAmmoInMag = c.magazine;
                arm.MeleeSettings.isMeleeWeapon = c.melee;
            }
            catalogue->itemsList.push_back(&item);
        }
        GameObject& managerObject = tw->createObject("GameplayManager");
        managerObject.setActive(false); // its money, tutorial flags and panel are all the shop reads
        game = &managerObject.addComponent<GameplayManager>();
        game->AddMoneyView = &tw->createObject("AddMoneyView");
        // The offer starts hidden, so a later activeSelf() of true shows that a refused purchase
        // opened it.
        game->AddMoneyView->setActive(false);

        GameObject& player = tw->createObject("Player");
        player.tag = "Player";
        inventory = &player.addComponent<PlayerInventory>();
        // The order of the starters is the order of the owned list: knife, pistol, medic bag. The
        // rifle is left out and so is the one item for sale.
        for (int32_t id : {kKnife, kPistol, kMedicBag}) inventory->starterItems.push_back({&record(id)});
        switcher = &player.addComponent<FP_SwitchWeapon>();

        // The three templates have to exist before the addList calls below, because addList reads
        // a component through each of these pointers. They are staged in the template scene and so
        // are not rows of either list.
        weaponRow = &rowTemplate("WeaponRow", true);
        usableRow = &rowTemplate("UsableRow", false);
        moneyRow = &tw->createStaged(tw->templateScene(), "MoneyRow");
        moneyRow->addComponent<RectTransform>().sizeDelta = {800, kRowHeight};
        moneyRow->addComponent<Label>().text = "Money";

        forSale = &addList<GUIShopItemLoader>("ForSale");
        owned = &addList<GUIPlayerItemLoader>("Owned");
        tw.frames(1);
        // The balance file is not what these cases are about: the prices are set after the price pass.
        for (const CatalogueItem& c : kCatalogue) {
            // Has to come after the frame above, or the price pass would overwrite the values. The
            // settle() that follows gives the rows time to pick them up.
            record(c.id).priceItem = c.price;
            record(c.id).priceUnit = c.unitPrice;
        }
        settle();
    }

    /// A row template: icon, name, count or ammunition, and the buy, unit and select buttons.
    GameObject& rowTemplate(const char* name, bool weapon) {
        // Which pointers are filled depends on the kind: a weapon row gets _ammo and _use, a
        // usable row gets _count instead and no select button. The cases tell the two templates
        // apart by checking which of these are null.
        GameObject& row = tw->createStaged(tw->templateScene(), name);
        row.addComponent<RectTransform>().sizeDelta = {800, kRowHeight};
        auto& shown = row.addComponent<GUIItemCollector>();
        auto child = [&](const char* childName) -> GameObject& { return tw->createObject(childName, &row.transform()); };
        shown._icon = &child("Icon").addComponent<Image>();
        GameObject& nameObject = child("Name");
        // The offset of 12 is what the melee case relies on: a firearm's name stays at 12 while
        // the knife's is moved to 0. With an offset of 0 here the two could not be told apart.
        nameObject.addComponent<RectTransform>().anchoredPosition = {0, 12};
        shown._name = &nameObject.addComponent<Label>();
        if (weapon) shown._ammo = &child("Ammo").addComponent<Label>();
        else shown._count = &child("Count").addComponent<Label>();
        auto button = [&](const char* buttonName) {
            GameObject& b = child(buttonName);
            b.addComponent<Button>();
            // The label has to be the button's first child, since text() reads child 0.
            tw->createObject(std::string(buttonName) + "Text", &b.transform()).addComponent<Label>();
            return &b;
        };
        shown._price = button("Buy");
        shown._oneUnit = button("Unit");
        if (weapon) shown._use = button("Use");
        return row;
    }

    // Makes a list object with a content rectangle below it and hands the loader the content and
    // the three row templates. It serves both loader types, which take the same fields. These are
    // filled in before SetUp runs its first frame.
    template <class Loader>
    Loader& addList(const char* name) {
        GameObject& list = tw->createObject(name);
        GameObject& content = tw->createObject(std::string(name) + "Content", &list.transform());
        auto& rect = content.addComponent<RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
        // The content starts with no height, so the height the list case reads later was set by
        // the loader, while the width of 800 has to stay as given here.
        rect.sizeDelta = {800, 0};
        auto& loader = list.addComponent<Loader>();
        loader.canvas = &rect;
        loader.inventoryWeaponItem = weaponRow->getComponent<RectTransform>();
        loader.inventoryUsableItem = usableRow->getComponent<RectTransform>();
        loader.shopMoney = moneyRow->getComponent<RectTransform>();
        return loader;
    }

    /// The player opens the shop: both lists are shown again (and rebuilt), and refreshed.
    void showShop() {
        // The two loaders have different types, and a braced list in a range-for needs one element
        // type, hence the casts to the base class. Switching a list off and on again is what makes
        // it rebuild its rows; changing the money alone does not.
        for (GUIItemLoader* list : {static_cast<GUIItemLoader*>(forSale), static_cast<GUIItemLoader*>(owned)}) {
            list->gameObject().setActive(false);
            list->gameObject().setActive(true);
        }
        settle();
    }
    /// Long enough for new rows to start and for a physics step to refresh them.
    void settle() { tw.frames(4); }

    ItemData& record(int32_t id) { return *catalogue->GetItemDataByID(id); }
    // For weapons only: the component pointer is dereferenced without a check, and the medic bag's
    // record has no ArmControllerScript.
    ArmControllerScript& arm(int32_t id) { return *record(id).gameObject().getComponent<ArmControllerScript>(); }

    /// The rows of a list that are still shown, top to bottom.
    static std::vector<GameObject*> rows(GUIItemLoader& list) {
        // After a rebuild the old rows can still be children of the content while they wait to be
        // destroyed, so hidden ones and those with a destroy request are skipped. Without this
        // filter a list would seem to show items twice.
        std::vector<GameObject*> out;
        for (Transform* t : list.canvas->transform().children())
            if (t->gameObject().activeSelf() && !t->gameObject().destroyRequested()) out.push_back(&t->gameObject());
        return out;
    }
    /// The row of an item in a list; null when the list does not show it.
    static GUIItemCollector* row(GUIItemLoader& list, int32_t id) {
        // The money row has no GUIItemCollector and is passed over by the null check. The returned
        // pointer is good only until the list is rebuilt, so cases look the row up again after
        // showShop() or after a purchase that moves an item between lists.
        for (GameObject* o : rows(list))
            if (auto* r = o->getComponent<GUIItemCollector>(); r && r->_item && r->_item->item->itemID == id) return r;
        return nullptr;
    }
    static const std::string& text(GameObject* button) {
        return button->transform().child(0)->gameObject().getComponent<Label>()->text;
    }
    static bool pressable(GameObject* button) { return button->getComponent<Button>()->isInteractable(); }
    // Goes through the button and not straight to the handler, so a case that uses it also checks
    // that the row connected its button.
    static bool click(GameObject* button) { return button->getComponent<Button>()->click(); }

    /// A value as a second look at the store finds it: what the purchase wrote is committed.
    std::optional<int32_t> stored(const std::string& key) {
        // Opens a second Preferences on the same file, so a value that exists only in the memory
        // of the first is not found. A missing key gives nullopt, which keeps "never written"
        // apart from a stored 0.
        Preferences second(tw->preferences().file());
        if (!second.hasKey(key)) return std::nullopt;
        return second.getInt(key);
    }

    // Owns the world. The pointers below refer to objects inside it, own nothing and are null
    // until SetUp has filled them.
    TestWorld tw;
    ItemManager* catalogue = nullptr;
    GameplayManager* game = nullptr;
    PlayerInventory* inventory = nullptr;
    FP_SwitchWeapon* switcher = nullptr;
    GameObject* weaponRow = nullptr;
    GameObject* usableRow = nullptr;
    GameObject* moneyRow = nullptr;
    GUIShopItemLoader* forSale = nullptr;
    GUIPlayerItemLoader* owned = nullptr;
};

TEST_F(WeaponShopTest, ListsShowTheOwnedItemsAndTheMoneyRowThenTheItemsForSale) {
    std::vector<GameObject*> sale = rows(*forSale);
    // Three of the four records are starters, so one item is left for sale; with the money row on
    // top that makes two rows.
    ASSERT_EQ(sale.size(), 2u) << "the money row and the rifle";
    EXPECT_EQ(sale[0]->getComponent<GUIItemCollector>(), nullptr) << "the money row comes first";
    EXPECT_EQ(sale[0]->getComponent<Label>()->text, "Money");
    ASSERT_NE(row(*forSale, kRifle), nullptr);
    EXPECT_EQ(sale[1], &row(*forSale, kRifle)->gameObject());

    // Stacked one row height apart below the top margin; the content is as tall as its rows less the frame.
    EXPECT_EQ(sale[0]->getComponent<RectTransform>()->anchoredPosition, (Vec2{GUIItemLoader::kRowX, -35}));
    // With a row height of 70 the second row lies at -35 - 70 = -105. The y values fall because
    // the rows are stacked downwards.
    EXPECT_EQ(sale[1]->getComponent<RectTransform>()->anchoredPosition, (Vec2{GUIItemLoader::kRowX, -35 - kRowHeight}));
    EXPECT_EQ(forSale->canvas->sizeDelta.y, 2 * kRowHeight - GUIItemLoader::kContentHeightTrim);
    EXPECT_EQ(forSale->canvas->sizeDelta.x, 800) << "the width stays";

    std::vector<int32_t> ownedIds;
    // Reads the collector without a null check, which holds only as long as each row in the owned
    // list belongs to an item; a money row has no collector.
    for (GameObject* o : rows(*owned)) ownedIds.push_back(o->getComponent<GUIItemCollector>()->_item->item->itemID);
    EXPECT_EQ(ownedIds, (std::vector<int32_t>{kKnife, kPistol, kMedicBag})) << "no money row in the owned list";
    EXPECT_EQ(rows(*owned)[0]->getComponent<RectTransform>()->anchoredPosition.y, -35);
    EXPECT_NE(row(*owned, kMedicBag)->_count, nullptr) << "a usable item gets the usable row";
    EXPECT_EQ(row(*owned, kMedicBag)->_ammo, nullptr);
    EXPECT_EQ(row(*owned, kPistol)->_icon->sprite, "icon_Pistol");
}

/// What a row shows once the physics step has refreshed it.
struct RowCase {
    const char* name;
    int32_t id;
    // Chooses the list in which the row is looked up: true for the owned list, false for the one
    // for sale.
    bool ownedList;
    int32_t money;
    // Extra preparation, or nullptr for none. It runs after the money is set and before the lists
    // are rebuilt, so the new rows already see its effect.
    std::function<void(WeaponShopTest&)> setUp;
    const char* priceText;
    bool buyPressable;
    const char* unitText;
    bool unitPressable;
    // It also selects the last check: with nullptr the case compares the row's count with the
    // inventory instead.
    const char* ammoText; ///< nullptr: a row without ammunition line
};

class RowStateTest : public WeaponShopTest, public ::testing::WithParamInterface<RowCase> {};

// The pairs sit on the limits. A magazine at 40 is pressable with 1000 and not with 39; the rifle
// at 900 is pressable with 900 and not with 899; a price of 0 is pressable with no money. In the
// full case the first two AddMag calls take the pistol from 10 / 0 to 10 / 20, and the third finds
// no room.
const RowCase kRowCases[] = {
    {"owned pistol with room for a magazine", kPistol, true, 1000, nullptr, "Done", false, "40", true, "10 / 0"},
    {"owned pistol short of the magazine's price", kPistol, true, 39, nullptr, "Done", false, "40", false, "10 / 0"},
    {"owned pistol full", kPistol, true, 1000,
     [](WeaponShopTest& t) { for (int i = 0; i < 3; ++i) t.arm(kPistol).AddMag(); }, "Done", false, "Full", false, "10 / 20"},
    {"knife", kKnife, true, 1000, nullptr, "Done", false, "Full", false, ""},
    {"medic bags below the cap", kMedicBag, true, 1000, nullptr, "Done", false, "75", true, nullptr},
    {"medic bags at the cap", kMedicBag, true, 1000,
     [](WeaponShopTest& t) { t.inventory->GetItemByShortCutIndex(6)->count = 3; }, "Done", false, "Full", false, nullptr},
    {"medic bag that costs nothing, no money", kMedicBag, true, 0,
     [](WeaponShopTest& t) { t.record(kMedicBag).priceUnit = 0; }, "Done", false, "0", true, nullptr},
    {"rifle for sale, affordable", kRifle, false, 900, nullptr, "900", true, "120", true, "30 / 0"},
    {"rifle for sale, too dear", kRifle, false, 899, nullptr, "900", false, "120", true, "30 / 0"},
};

TEST_P(RowStateTest, ShowsTheEntryAndWhatCanBePressed) {
    const RowCase& c = GetParam();
    // Money and preparation come before showShop(), because a buy button that was once switched
    // off as too dear comes back only with a rebuilt row.
    game->playerMoney = c.money;
    if (c.setUp) c.setUp(*this);
    showShop();
    // One branch is cast to the base class so that both sides of the conditional have a common
    // type; the other list then converts by itself.
    GUIItemCollector* r = row(c.ownedList ? static_cast<GUIItemLoader&>(*owned) : *forSale, c.id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->_name->text, record(c.id).itemName);
    EXPECT_TRUE(r->_icon->enabled());
    EXPECT_EQ(text(r->_price), c.priceText);
    EXPECT_EQ(pressable(r->_price), c.buyPressable);
    EXPECT_EQ(text(r->_oneUnit), c.unitText);
    EXPECT_EQ(pressable(r->_oneUnit), c.unitPressable);
    // A weapon row has _ammo and no _count, a usable row the reverse, so just one of the two may
    // be read for each case.
    if (c.ammoText) EXPECT_EQ(r->_ammo->text, c.ammoText);
    else EXPECT_EQ(r->_count->text, std::to_string(inventory->GetItemByShortCutIndex(6)->count));
}

INSTANTIATE_TEST_SUITE_P(Rows, RowStateTest, ::testing::ValuesIn(kRowCases), test::CaseName());

TEST_F(WeaponShopTest, MeleeRowPutsTheNameInTheMiddle) {
    settle();
    // The template puts every name at 12, so the 0 comes from the row itself when its item is a
    // melee weapon. The pistol's row below shows that other names are left alone.
    EXPECT_EQ(row(*owned, kKnife)->_name->gameObject().getComponent<RectTransform>()->anchoredPosition.y, 0);
    EXPECT_EQ(row(*owned, kPistol)->_name->gameObject().getComponent<RectTransform>()->anchoredPosition.y, 12);
}

TEST_F(WeaponShopTest, BuyingAWeaponPaysSavesAndPutsItInTheHands) {
    game->playerMoney = 1000;
    showShop();
    // The rifle costs 900, so 1000 leaves 100. The checks up to settle() run without a frame in
    // between, which proves that payment, saving and the change of weapon happen inside the click.
    ASSERT_TRUE(click(row(*forSale, kRifle)->_price));

    EXPECT_EQ(game->playerMoney, 100);
    EXPECT_EQ(stored("PlayerMoney"), 100);
    EXPECT_EQ(stored("WeaponID13"), 1) << "stored at once";
    EXPECT_EQ(switcher->currentGun, kRifle) << "a bought weapon goes straight into the hands";
    ASSERT_NE(inventory->GetItemByShortCutIndex(2), nullptr);
    EXPECT_EQ(inventory->GetItemByShortCutIndex(2)->item->itemID, kRifle);

    settle();
    EXPECT_EQ(row(*forSale, kRifle), nullptr) << "it left the for-sale list";
    EXPECT_TRUE(rows(*forSale).empty()) << "nothing left for sale: no money row either";
    // The item has a new row in the other list, so it is looked up there and the old row is not
    // used again. The unit text shows the price of 120 even though only 100 is left; the money
    // affects whether the button can be pressed, not its text.
    GUIItemCollector* bought = row(*owned, kRifle);
    ASSERT_NE(bought, nullptr) << "and joined the owned list";
    EXPECT_EQ(text(bought->_price), "Done");
    EXPECT_FALSE(pressable(bought->_price));
    EXPECT_EQ(text(bought->_oneUnit), "120");
}

TEST_F(WeaponShopTest, ShortOfMoneyAPurchaseOpensTheMoneyOfferAndChangesNothing) {
    game->playerMoney = 899;
    showShop();
    GUIItemCollector* rifle = row(*forSale, kRifle);
    // The handler is called directly because at 899 the buy button is switched off. The refusal
    // therefore has to come from BuyWeapon itself and not from the button.
    EXPECT_FALSE(rifle->BuyWeapon(rifle->_item));
    EXPECT_TRUE(game->AddMoneyView->activeSelf());
    EXPECT_EQ(game->playerMoney, 899);
    // nullopt means the key was never written, a stronger result than reading a 0.
    EXPECT_EQ(stored("WeaponID13"), std::nullopt);
    EXPECT_EQ(inventory->GetItemByShortCutIndex(2), nullptr);

    // Hides the offer again so that the second half proves its own opening of it. The pistol's
    // magazine costs 40 and the player now has 30.
    game->AddMoneyView->setActive(false);
    game->playerMoney = 30;
    GUIItemCollector* pistol = row(*owned, kPistol);
    const int32_t pack = arm(kPistol).currentAmmoInPack;
    pistol->BuyOneUnit(pistol->_item);
    EXPECT_TRUE(game->AddMoneyView->activeSelf());
    EXPECT_EQ(arm(kPistol).currentAmmoInPack, pack);
    EXPECT_EQ(game->playerMoney, 30);
}

TEST_F(WeaponShopTest, AnOwnedItemIsNotBoughtTwice) {
    game->playerMoney = 1000;
    // The pistol's price in the table is 0, so paying for it twice would not show in the money. At
    // 300 a second purchase would leave 700.
    record(kPistol).priceItem = 300;
    GUIItemCollector* pistol = row(*owned, kPistol);
    EXPECT_FALSE(pistol->BuyWeapon(pistol->_item));
    EXPECT_EQ(game->playerMoney, 1000);
    EXPECT_EQ(inventory->itemsList.size(), 3u);
}

TEST_F(WeaponShopTest, AMagazineFillsThePackAndIsPaidAndSaved) {
    game->playerMoney = 100;
    showShop();
    // The magazine already holds its 10 rounds, so the bought ones go to the pack: 10 / 0 becomes
    // 10 / 10, and 100 - 40 leaves 60. No showShop() follows the click, so the new text comes from
    // the row's own refresh.
    ASSERT_TRUE(click(row(*owned, kPistol)->_oneUnit));
    EXPECT_EQ(arm(kPistol).currentAmmoInMag, 10);
    EXPECT_EQ(arm(kPistol).currentAmmoInPack, 10);
    EXPECT_EQ(game->playerMoney, 60);
    EXPECT_EQ(stored("PlayerMoney"), 60);
    EXPECT_EQ(stored("CurrentAmmoInPack1"), 10);
    settle();
    EXPECT_EQ(row(*owned, kPistol)->_ammo->text, "10 / 10") << "the same row shows the new ammunition";
}

struct NothingAddedCase {
    const char* name;
    int32_t id;
};

class UnitThatAddsNothingTest : public WeaponShopTest, public ::testing::WithParamInterface<NothingAddedCase> {};

// The weapon is filled up first, with mag plus pack compared against maxAmmoInPack, so that limit
// covers both together. The money of 1000 is more than either unit price, which leaves the full
// weapon as the only reason for the money to stay the same.
TEST_P(UnitThatAddsNothingTest, CostsNothing) {
    const int32_t id = GetParam().id;
    while (arm(id).currentAmmoInMag + arm(id).currentAmmoInPack < arm(id).maxAmmoInPack) arm(id).AddMag();
    const int32_t mag = arm(id).currentAmmoInMag, pack = arm(id).currentAmmoInPack;
    game->playerMoney = 1000;
    GUIItemCollector* r = row(*owned, id);
    r->BuyOneUnit(r->_item); // as a click that came before the row's refresh disabled the button
    EXPECT_EQ(game->playerMoney, 1000);
    EXPECT_EQ(arm(id).currentAmmoInMag, mag);
    EXPECT_EQ(arm(id).currentAmmoInPack, pack);
    // The offer stays closed because the purchase fails for want of room, not of money.
    EXPECT_FALSE(game->AddMoneyView->activeSelf());
}

// The names are chosen by id because gtest accepts only letters, digits and underscores in them,
// and "full pistol" contains a space.
INSTANTIATE_TEST_SUITE_P(FullWeapons, UnitThatAddsNothingTest,
                         ::testing::Values(NothingAddedCase{"full pistol", kPistol}, NothingAddedCase{"knife", kKnife}),
                         [](const auto& caseInfo) { return caseInfo.param.id == kPistol ? "FullPistol" : "Knife"; });

TEST_F(WeaponShopTest, AMedicBagIsCountedPaidAndSaved) {
    // Exactly the price of one bag: the count goes from 1 to 2 and the money to 0. The cap is 3,
    // so the unit button being off at the end is due to the money and not to a full stock.
    game->playerMoney = 75;
    showShop();
    ASSERT_TRUE(click(row(*owned, kMedicBag)->_oneUnit));
    EXPECT_EQ(inventory->GetItemByShortCutIndex(6)->count, 2);
    EXPECT_EQ(stored("MedicBagCount"), 2);
    EXPECT_EQ(game->playerMoney, 0);
    EXPECT_EQ(stored("PlayerMoney"), 0);
    settle();
    GUIItemCollector* bags = row(*owned, kMedicBag);
    EXPECT_EQ(bags->_count->text, "2");
    EXPECT_FALSE(pressable(bags->_oneUnit)) << "no money left for another";
}

TEST_F(WeaponShopTest, ABuyButtonTooDearStaysOffUntilTheListIsShownAgain) {
    game->playerMoney = 100;
    showShop();
    ASSERT_FALSE(pressable(row(*forSale, kRifle)->_price));
    // The money now covers the rifle's 900 several times over, and the frames give the refresh
    // time to act. The button still stays off, as the refresh only ever switches it off; the
    // showShop() further down replaces the row.
    game->playerMoney = 5000;
    tw.frames(3);
    EXPECT_FALSE(pressable(row(*forSale, kRifle)->_price)) << "the refresh never enables it again";

    showShop();
    EXPECT_TRUE(pressable(row(*forSale, kRifle)->_price)) << "a rebuilt row starts enabled";
}

TEST_F(WeaponShopTest, BuyingAWeaponInTheTutorialsShopStageEndsTheTutorial) {
    game->playerMoney = 1000;
    game->isTutorial = true;
    game->tutorialStage = 6;
    // Set to 1 beforehand so that the 0 read at the end has to come from the purchase. The
    // purchase also moves the stage from 6 to 7 and raises tutorialStageSwitch.
    tw->preferences().setInt("NeedTutorial", 1);
    showShop();
    ASSERT_TRUE(click(row(*forSale, kRifle)->_price));
    EXPECT_EQ(game->tutorialStage, 7);
    EXPECT_TRUE(game->tutorialStageSwitch);
    EXPECT_EQ(stored("NeedTutorial"), 0);
}

TEST_F(WeaponShopTest, TheSelectButtonPutsTheWeaponInTheHands) {
    // The pistol is in the hands at the start, so the knife seen afterwards is the result of the
    // click on its select button.
    ASSERT_EQ(switcher->currentGun, kPistol);
    ASSERT_TRUE(click(row(*owned, kKnife)->_use));
    EXPECT_EQ(switcher->currentGun, kKnife);
    EXPECT_EQ(inventory->GetItemByShortCutIndex(5)->item->itemID, kKnife);
}

TEST_F(WeaponShopTest, QuickUseSlotShowsIconAndCountOnly) {
    GameObject& slot = tw->createObject("Slot");
    auto& shown = slot.addComponent<GUIItemCollector>();
    // With shortcut set, the collector acts as a slot and not as a shop row. No buttons are given
    // to it here, so its refresh has to manage without them.
    shown.shortcut = true;
    shown._icon = &tw->createObject("SlotIcon", &slot.transform()).addComponent<Image>();
    shown._count = &tw->createObject("SlotCount", &slot.transform()).addComponent<Label>();
    shown._name = &tw->createObject("SlotName", &slot.transform()).addComponent<Label>();
    settle();
    EXPECT_FALSE(shown._icon->enabled()) << "an empty slot shows no icon";

    // Takes the inventory's own entry for slot 6, so the count of 1 shown below is the player's.
    // The name label is present but stays blank.
    shown.SetItemCollector(inventory->GetItemByShortCutIndex(6));
    settle();
    EXPECT_TRUE(shown._icon->enabled());
    EXPECT_EQ(shown._icon->sprite, "icon_Medic Bag");
    EXPECT_EQ(shown._count->text, "1");
    EXPECT_EQ(shown._name->text, "") << "a slot shows no name";
}

TEST_F(WeaponShopTest, AdvertMoneyRaisesTheMoneyAndRebuildsBothLists) {
    // The addresses are kept only to be compared with those of the new rows; the old objects are
    // not used after the rebuild.
    GameObject* oldForSaleRow = &row(*forSale, kRifle)->gameObject();
    GameObject* oldOwnedRow = &row(*owned, kPistol)->gameObject();
    game->playerMoney = 10;
    // The shop is given neither the lists nor the game manager, yet both change: the money goes
    // from 10 to 310, an advert being worth 300. The frame before the call lets the component
    // start.
    auto& shop = tw->createObject("WeaponShop").addComponent<WeaponShop>();
    tw.frames(1);
    shop.AdvertismentForMoney();
    EXPECT_EQ(game->playerMoney, 310);
    EXPECT_EQ(stored("PlayerMoney"), 310);
    tw.frames(1);
    EXPECT_NE(&row(*forSale, kRifle)->gameObject(), oldForSaleRow);
    EXPECT_NE(&row(*owned, kPistol)->gameObject(), oldOwnedRow);
}

// Uses its own world without any items, as only the panel, the HUD and the player's control take
// part.
TEST(WeaponShopPanelTest, OpensWithoutPauseAndClosesThroughTheHud) {
    TestWorld tw;
    auto& kit = tw->createObject("Kit").addComponent<FirstPersonController>();
    GameObject& controls = tw->createObject("Joystick");
    controls.addComponent<OpacityGroup>();
    GameObject& panel = tw->createObject("ShopList");
    panel.addComponent<Animator>().setController(AnimatorController::load("Panel"));
    auto& gui = tw->createObject("GUI").addComponent<GUIManager>();
    gui.playerControls = {controls.getComponent<OpacityGroup>()};
    gui.panels = {&panel};
    gui.playerController = &kit;
    auto& shop = tw->createObject("WeaponShop").addComponent<WeaponShop>();
    shop.shopObject = &panel;
    // The panel was created visible, so finding it hidden after this second shows that the start
    // closed it. The animator was not set here either and is taken from shopObject.
    tw.seconds(1);
    EXPECT_FALSE(panel.activeSelf()) << "closed at scene start";
    EXPECT_EQ(shop.shopAnimator, panel.getComponent<Animator>());

    shop.OpenShop();
    EXPECT_TRUE(shop.isShoping);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FALSE(controls.activeSelf());
    EXPECT_FALSE(kit.controlEnabled) << "the player stands still while shopping";
    tw.seconds(1);
    EXPECT_EQ(tw->clock().timeScale(), 1) << "the game goes on";

    shop.CloseShop();
    // The flag and the player's control return at once, while the panel and the joystick are
    // checked only after another second, which leaves time for the closing to finish.
    EXPECT_FALSE(shop.isShoping);
    EXPECT_TRUE(kit.controlEnabled);
    tw.seconds(1);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(controls.activeSelf());
}

TEST(ShopInventoryTest, MirrorsTheCatalogueInOrder) {
    TestWorld tw;
    auto& catalogue = tw->createObject("ItemManager").addComponent<ItemManager>();
    // The ids differ from the positions 0, 1 and 2, so a lookup by id cannot pass by mistaking one
    // for the other.
    for (int32_t id : {4, 9, 31}) {
        ItemData& item = tw->createObject("Item" + std::to_string(id)).addComponent<ItemData>();
        item.itemID = id;
        catalogue.itemsList.push_back(&item);
    }
    auto& mirror = tw->createObject("ShopInventory").addComponent<ShopInventory>();
    tw.frames(1);
    ASSERT_EQ(mirror.itemsList.size(), 3u);
    EXPECT_EQ(mirror.updateCount, 4) << "once per entry and once at the end";
    EXPECT_EQ(mirror.GetItem(1)->item, catalogue.itemsList[1]);
    EXPECT_EQ(mirror.GetItemByItemID(31), mirror.GetItem(2));
    EXPECT_EQ(mirror.GetItemByItemID(5), nullptr);
    // Positions count from 0, so 3 is one past the last entry and gives null, not an error.
    EXPECT_EQ(mirror.GetItem(3), nullptr);
    EXPECT_EQ(mirror.GetItemByShortCutIndex(0), mirror.GetItem(0)) << "no entry holds a slot yet";

    // A record that is not in the catalogue but shares the id 9. AddItem finds the catalogue's
    // record by id and stores that one. It does not refuse duplicates: id 9 is then in the mirror
    // twice, and the size goes from 3 to 4.
    ItemData& outside = tw->createObject("Copy").addComponent<ItemData>();
    outside.itemID = 9;
    EXPECT_TRUE(mirror.AddItem(&outside));
    EXPECT_EQ(mirror.itemsList.back()->item, catalogue.itemsList[1]) << "the catalogue's own record";
    // The same object with an id the catalogue does not know is refused, as is null, and neither
    // changes the size.
    outside.itemID = 77;
    EXPECT_FALSE(mirror.AddItem(&outside));
    EXPECT_FALSE(mirror.AddItem(nullptr));
    EXPECT_EQ(mirror.itemsList.size(), 4u);
}

} // namespace
} // namespace zf::test
