// What the player owns: the lists built at scene start from the catalogue, the starter items and
// the saved keys; buying, taking away and selecting items; the lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "items/PlayerInventory.h"
#include "platform/core/Log.h"
#include "platform/services/Preferences.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Builds a small scene in code and checks what the player owns in it, from the lists made at scene
// start to purchases, removals, slots and lookups. A constant table gives the catalogue its order,
// and the fixture turns each row into a record that the item manager lists. The player is created
// after the catalogue, and one frame is stepped so the inventory can build its lists. Saved keys
// must therefore be written before the scene starts. Calling the start routine again replaces the
// scene but keeps the saved data, which is how restarts are tested.
struct CatalogueItem {
    const char* name;
    int32_t id;
    int32_t shortcut;
    bool usable;
};

// Catalogue order: the medic bag first, so owned position 1 is the pistol.
constexpr CatalogueItem kCatalogue[] = {
    {"MedicBag", 31, 6, true},
    {"Pistol", 1, 1, false},
    {"Knife", 2, 2, false},
    {"Rifle", 12, 3, false},
    {"Grenade", 5, 4, false},
};
// Every weapon has the same magazine size, so the expected ammunition is a simple multiple: 20
// rounds for the two start magazines and 50 for the limit of five.
constexpr int32_t kMagazine = 10;

// The raw pointers refer to components owned by the current scene. They go stale when the scene is
// replaced, so startScene sets them all again, and a test must not keep a record or inventory
// pointer across a restart.
class PlayerInventoryTest : public ::testing::Test {
protected:
    /// A fresh game scene: the catalogue, then the player; runs its first frame. The save folder
    /// stays, so a second call is a scene restart.
    void startScene(const std::vector<int32_t>& starterIds = {1, 31}) {
        tw->replaceScenes(std::make_unique<Scene>("GameScene"));
        manager = &tw->createObject("ItemManager").addComponent<ItemManager>();
        records.clear();
        for (const CatalogueItem& c : kCatalogue) {
            GameObject& o = tw->createObject(c.name);
            ItemData& item = o.addComponent<ItemData>();
            item.itemName = c.name;
            item.itemID = c.id;
            item.availableShortcut = c.shortcut;
            item.usableItem = c.usable;
            item.maxUnit = 5;
            item.maxUnitStart = 2;
            // Only weapons get an arm controller. The medic bag has none, which is why the
            // ammunition test leaves it out.
            if (!c.usable) o.addComponent<ArmControllerScript>().maxAmmoInMag = kMagazine;
            manager->itemsList.push_back(&item);
            records.push_back(&item);
        }
        GameObject& player = tw->createObject("Player");
        player.tag = "Player";
        inventory = &player.addComponent<PlayerInventory>();
        // Starter items are the catalogue's own records, added in the order the test gives, which
        // need not be catalogue order.
        for (int32_t id : starterIds) inventory->starterItems.push_back({&record(id)});
        switcher = &player.addComponent<FP_SwitchWeapon>();
        // The lists are built during this frame; until then the inventory is not ready and both
        // lists are empty.
        tw.frames(1);
    }

    ItemData& record(int32_t id) {
        for (ItemData* r : records)
            if (r->itemID == id) return *r;
        // Throws instead of returning null, so a mistyped id ends the test at once rather than
        // crashing later.
        throw std::runtime_error("no item " + std::to_string(id));
    }
    static std::vector<int32_t> ids(const std::vector<ItemCollectorRef>& list) {
        std::vector<int32_t> out;
        for (const ItemCollectorRef& e : list) out.push_back(e->item->itemID);
        return out;
    }
    // Returns the shared entry itself, not a copy, so tests can compare it with an owned entry to
    // see whether both lists hold the same object. Null means the shop has no such id.
    ItemCollectorRef shopEntry(int32_t id) {
        for (const ItemCollectorRef& e : inventory->shopList)
            if (e->item->itemID == id) return e;
        return nullptr;
    }
    Preferences& prefs() { return tw->preferences(); }

    TestWorld tw;
    ItemManager* manager = nullptr;
    std::vector<ItemData*> records;
    PlayerInventory* inventory = nullptr;
    FP_SwitchWeapon* switcher = nullptr;
};

TEST_F(PlayerInventoryTest, FirstRunOwnsTheStarterItemsInCatalogueOrder) {
    startScene({1, 31}); // listed pistol first; the catalogue has the medic bag first
    ASSERT_TRUE(inventory->isReady);
    EXPECT_EQ(ids(inventory->itemsList), (std::vector<int32_t>{31, 1}));
    for (size_t i = 0; i < inventory->itemsList.size(); ++i) {
        const ItemCollector& e = *inventory->itemsList[i];
        EXPECT_EQ(e.inventoryIndex, static_cast<int32_t>(i)) << "renumbered to the owned position";
        EXPECT_EQ(e.shortcutIndex, e.item->availableShortcut);
        EXPECT_TRUE(e.isBuying);
    }
    EXPECT_EQ(inventory->itemsList[0]->count, 1) << "one medic bag without a saved count";

    EXPECT_EQ(ids(inventory->shopList), (std::vector<int32_t>{31, 1, 2, 12, 5}));
    for (const ItemCollectorRef& e : inventory->shopList) {
        const bool owned = e->item->itemID == 31 || e->item->itemID == 1;
        EXPECT_EQ(e->isBuying, owned) << e->item->itemName;
        EXPECT_EQ(e->item, &record(e->item->itemID)) << "entries point at the catalogue's records";
    }
    EXPECT_EQ(inventory->itemsList[1], shopEntry(1)) << "an owned item's entry is shared by both lists";
    // Five catalogue items plus one final update make 6.
    EXPECT_EQ(inventory->updateCount, 6) << "once per catalogue item and once for the finished lists";
}

struct MedicBagCase {
    const char* name;
    bool medicBagIsStarter;
    int32_t expectedCount;
};

class SavedMedicBagCount : public PlayerInventoryTest, public ::testing::WithParamInterface<MedicBagCase> {};

TEST_P(SavedMedicBagCount, AppliesOnlyToAStarterMedicBag) {
    // The saved count is the same in both cases. As a starter the bag takes the saved 4; otherwise
    // the save is ignored and the shop's entry keeps 1.
    prefs().setInt("MedicBagCount", 4);
    startScene(GetParam().medicBagIsStarter ? std::vector<int32_t>{1, 31} : std::vector<int32_t>{1});
    ItemCollectorRef bag = shopEntry(31);
    ASSERT_TRUE(bag);
    EXPECT_EQ(bag->count, GetParam().expectedCount);
    EXPECT_EQ(bag->isBuying, GetParam().medicBagIsStarter);
}

INSTANTIATE_TEST_SUITE_P(, SavedMedicBagCount,
                         ::testing::Values(MedicBagCase{"Starter", true, 4}, MedicBagCase{"NotStarter", false, 1}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(PlayerInventoryTest, ABoughtItemIsSavedAndBackAtItsCataloguePlaceAfterARestart) {
    startScene();
    // The shop may hand in a record of its own; the entry still points at the catalogue's.
    ItemData& shopCopy = tw->createObject("RifleInShop").addComponent<ItemData>();
    // Only the id is set on this copy, so the id is all that can link it to the catalogue's
    // record.
    shopCopy.itemID = 12;
    const int32_t before = inventory->updateCount;
    LogCapture log;
    ASSERT_TRUE(inventory->AddItem(&shopCopy, 3));

    ItemCollectorRef bought = inventory->itemsList.back();
    EXPECT_EQ(bought->item, &record(12));
    EXPECT_EQ(bought->shortcutIndex, 3);
    // The catalogue runs medic bag 0, pistol 1, knife 2, rifle 3. The rifle is only the third
    // owned item, at list position 2, so the index and the position differ until a restart
    // renumbers them.
    EXPECT_EQ(bought->inventoryIndex, 3) << "the catalogue position until the next scene start";
    EXPECT_NE(bought, shopEntry(12)) << "a purchase gets an entry of its own";
    EXPECT_TRUE(shopEntry(12)->isBuying);
    // The default of -1 tells a key that was never written from a saved 0.
    EXPECT_EQ(prefs().getInt("WeaponID12", -1), 1);
    EXPECT_TRUE(log.contains("WeaponID12"));
    EXPECT_EQ(inventory->updateCount, before + 1);
    EXPECT_EQ(switcher->currentGun, 1) << "buying does not change the weapon in hand";

    // The knife, bought after the rifle, comes back before it: catalogue order, not purchase order.
    ASSERT_TRUE(inventory->AddItem(&record(2), 2));
    startScene();
    EXPECT_EQ(ids(inventory->itemsList), (std::vector<int32_t>{31, 1, 2, 12}));
    ItemCollectorRef rifle = inventory->itemsList[3];
    EXPECT_EQ(rifle->inventoryIndex, 3);
    EXPECT_EQ(rifle->shortcutIndex, 3);
    EXPECT_EQ(rifle, shopEntry(12)) << "owned at the start: one entry in both lists";
}

TEST_F(PlayerInventoryTest, DeletedItemIsGoneNowAndAfterARestart) {
    startScene();
    ASSERT_TRUE(inventory->AddItem(&record(12), 3));
    const int32_t before = inventory->updateCount;
    ASSERT_TRUE(inventory->DeleteItem(&record(12), 3));
    EXPECT_EQ(ids(inventory->itemsList), (std::vector<int32_t>{31, 1}));
    EXPECT_FALSE(shopEntry(12)->isBuying);
    // Taking an item away writes 0 under its key instead of removing it, so a default of -1 would
    // show up here if nothing had been saved.
    EXPECT_EQ(prefs().getInt("WeaponID12", -1), 0);
    EXPECT_EQ(inventory->updateCount, before + 1);

    startScene();
    EXPECT_EQ(ids(inventory->itemsList), (std::vector<int32_t>{31, 1}));
    EXPECT_FALSE(shopEntry(12)->isBuying);
}

// The keys are read when the scene starts, so they are all written first. The three cover a value
// other than 1, a plain purchase, and a purchase of something the player already has as a starter.
TEST_F(PlayerInventoryTest, OnlyASavedOneMeansBought) {
    prefs().setInt("WeaponID12", 2);
    prefs().setInt("WeaponID2", 1);
    prefs().setInt("WeaponID1", 1); // a starter item bought back after being taken away
    startScene();
    EXPECT_EQ(ids(inventory->itemsList), (std::vector<int32_t>{31, 1, 2}))
        << "the starter pistol is owned once, the knife is bought, 2 is not a bought value";
}

TEST_F(PlayerInventoryTest, SelectingAnItemTakesItsSlotAndPutsItInHand) {
    startScene();
    // Buying the knife for slot 1 leaves the pistol in hand although both now name that slot. Only
    // SetShortcutItem settles which one holds it.
    ASSERT_TRUE(inventory->AddItem(&record(2), 1)); // a second item of the pistol's slot
    EXPECT_EQ(switcher->currentGun, 1);

    inventory->SetShortcutItem(&record(2), 1);
    EXPECT_EQ(inventory->GetItemByShortCutIndex(1)->item->itemID, 2);
    // Position 0 is the medic bag, so position 1 is the pistol. A shortcut index of 0 means the
    // item has no slot.
    EXPECT_EQ(inventory->itemsList[1]->shortcutIndex, 0) << "the pistol gave up the slot";
    EXPECT_EQ(switcher->currentGun, 2);
    EXPECT_TRUE(record(2).gameObject().activeSelf());
    EXPECT_FALSE(record(1).gameObject().activeSelf());

    // Not owned: the slot is emptied, nothing takes it, the weapon in hand stays.
    inventory->SetShortcutItem(&record(12), 1);
    EXPECT_EQ(inventory->GetItemByShortCutIndex(1), nullptr);
    EXPECT_EQ(switcher->currentGun, 2);
    EXPECT_FALSE(record(12).gameObject().activeSelf());
}

TEST_F(PlayerInventoryTest, Lookups) {
    startScene({31});
    EXPECT_EQ(inventory->GetItem(0)->item->itemID, 31);
    EXPECT_EQ(inventory->GetItem(1), nullptr) << "one owned entry";
    EXPECT_EQ(inventory->GetItem(-1), nullptr);
    EXPECT_EQ(inventory->GetItemByShortCutIndex(6)->item->itemID, 31);
    EXPECT_EQ(inventory->GetItemByShortCutIndex(1), nullptr);

    // The capture covers two lookups, one that finds its item and one that does not. The owned
    // entry with id 31 is therefore logged once as a match and once as no match.
    LogCapture log;
    EXPECT_EQ(inventory->GetItemByItemID(31), inventory->itemsList[0]);
    EXPECT_EQ(inventory->GetItemByItemID(12), nullptr);
    EXPECT_TRUE(log.contains("GetItemByItemID 31: 1 owned entries"));
    EXPECT_TRUE(log.contains("  entry id 31: match"));
    EXPECT_TRUE(log.contains("  found MedicBag (id 31)"));
    EXPECT_TRUE(log.contains("  entry id 31: no match"));
    EXPECT_TRUE(log.contains("  found nothing for id 12"));

    log.clear();
    inventory->GetItemByShortCutIndex(6);
    EXPECT_TRUE(log.lines().empty()) << "asked every frame: it must stay quiet";
}

TEST_F(PlayerInventoryTest, EveryCatalogueWeaponHasItsAmmunitionOwnedOrNot) {
    prefs().setInt("CurrentAmmoInPack12", 7); // the rifle is not owned
    // The saved 7 rounds must be stored before this call, because ammunition is set up at scene
    // start for every catalogue weapon, owned or not.
    startScene();
    struct Expected {
        int32_t id, inMag, inPack;
    };
    // Two start magazines fill the empty magazine from the pack; the rifle's saved 7 rounds too.
    for (const Expected& e : {Expected{1, kMagazine, kMagazine}, Expected{2, kMagazine, kMagazine},
                              Expected{12, 7, 0}, Expected{5, kMagazine, kMagazine}}) {
        SCOPED_TRACE(e.id);
        const auto* arm = record(e.id).gameObject().getComponent<ArmControllerScript>();
        ASSERT_TRUE(arm);
        EXPECT_EQ(arm->maxAmmoInPack, 5 * kMagazine);
        EXPECT_EQ(arm->currentAmmoInMag, e.inMag);
        EXPECT_EQ(arm->currentAmmoInPack, e.inPack);
    }
}

TEST_F(PlayerInventoryTest, BadInputChangesNothing) {
    startScene();
    ItemData& stranger = tw->createObject("Stranger").addComponent<ItemData>();
    stranger.itemID = 99;
    const auto owned = ids(inventory->itemsList);
    const int32_t count = inventory->updateCount;

    // Both kinds of bad item go through each changing call. The ids, the shop size and the update
    // count are compared afterwards, so even a refused call that only announced an update would be
    // noticed.
    for (ItemData* item : {static_cast<ItemData*>(nullptr), &stranger}) {
        SCOPED_TRACE(item ? "id outside the catalogue" : "no item");
        EXPECT_FALSE(inventory->AddStartItem(item));
        EXPECT_FALSE(inventory->AddItem(item, 3));
        EXPECT_FALSE(inventory->DeleteItem(item, 3));
        inventory->SetShortcutItem(item, 1);
    }
    EXPECT_EQ(ids(inventory->itemsList), owned);
    EXPECT_EQ(inventory->shopList.size(), std::size(kCatalogue));
    EXPECT_EQ(inventory->updateCount, count);
    // An item outside the catalogue leaves the slot alone. This differs from a catalogue item the
    // player does not own, which empties the slot when selected.
    EXPECT_EQ(inventory->GetItemByShortCutIndex(1)->item->itemID, 1) << "the slot stays with the pistol";
    EXPECT_FALSE(prefs().hasKey("WeaponID99"));
}

TEST_F(PlayerInventoryTest, WithoutACatalogueTheInventoryIsReadyAndEmpty) {
    // The scene is set up by hand because startScene would add the item manager this test has to
    // do without.
    tw->replaceScenes(std::make_unique<Scene>("GameScene"));
    ItemData& pistol = tw->createObject("Pistol").addComponent<ItemData>();
    inventory = &tw->createObject("Player").addComponent<PlayerInventory>();
    inventory->starterItems.push_back({&pistol});
    LogCapture log;
    tw.frames(1);
    EXPECT_TRUE(inventory->isReady);
    EXPECT_TRUE(inventory->itemsList.empty());
    EXPECT_TRUE(inventory->shopList.empty());
    EXPECT_TRUE(log.containsError("no ItemManager"));
    EXPECT_FALSE(inventory->AddItem(&pistol, 1));
    // The entry is put straight into the list, past the refused AddItem. The slot lookup still
    // answers null, so having no catalogue matters even when the list is not empty.
    inventory->itemsList.push_back(std::make_shared<ItemCollector>(ItemCollector{&pistol, 1}));
    EXPECT_EQ(inventory->GetItemByShortCutIndex(1), nullptr);
}

} // namespace
} // namespace zf::test
