// The item catalogue: the price pass from the balance file and the lookups.
#include <gtest/gtest.h>

#include "balance/BalanceSettings.h"
#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

// Checks the catalogue's price pass and its lookups against balance records held in static
// settings. The fixture resets those settings before and after each test, because they outlive a
// single test, and then makes the manager inside the test's own world. Tests fill the manager's
// list by hand, so an item's position follows the order of the addItem calls. The price pass has
// run once the first frame is stepped; the lookup test steps none and relies on the list alone.
class ItemManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        BalanceSettings::Reset();
        // Each record is an id, an item price and a unit price. Id 2 is listed twice with
        // different prices, so the rifle must end at 950 and 65, not 900 and 60.
        BalanceSettings::items = {{1, 400, 30}, {2, 900, 60}, {2, 950, 65}}; // the last record wins
        manager = &tw->createObject("Items").addComponent<ItemManager>();
    }
    void TearDown() override { BalanceSettings::Reset(); }

    ItemData& addItem(int32_t id, int32_t scenePrice) {
        ItemData& item = tw->createObject("Item" + std::to_string(id)).addComponent<ItemData>();
        item.itemID = id;
        // Both prices start from the scene's value, so a test can tell a record the pass rewrote
        // from one it never reached.
        item.priceItem = item.priceUnit = scenePrice;
        manager->itemsList.push_back(&item);
        return item;
    }

    TestWorld tw;
    ItemManager* manager = nullptr;
};

TEST_F(ItemManagerTest, StartPricesEveryRecordFromTheBalanceFile) {
    ItemData& pistol = addItem(1, 5);
    ItemData& rifle = addItem(2, 5);
    ItemData& unknown = addItem(77, 5);
    tw.frames(1);
    EXPECT_EQ(pistol.priceItem, 400);
    EXPECT_EQ(pistol.priceUnit, 30);
    EXPECT_EQ(rifle.priceItem, 950);
    EXPECT_EQ(rifle.priceUnit, 65);
    EXPECT_EQ(unknown.priceItem, 0) << "an id the balance file lacks costs nothing";
    EXPECT_EQ(unknown.priceUnit, 0);
}

TEST_F(ItemManagerTest, AnEmptyPositionStopsThePricePassThere) {
    ItemData& pistol = addItem(1, 5);
    // The null takes position 1, so the rifle lands at position 2, the index the lookup must still
    // report.
    manager->itemsList.push_back(nullptr);
    ItemData& rifle = addItem(2, 5);
    LogCapture log;
    tw.frames(1);
    EXPECT_EQ(pistol.priceItem, 400);
    EXPECT_EQ(rifle.priceItem, 5) << "after the gap the scene's price stays";
    EXPECT_TRUE(log.containsError("itemsList position 1"));
    EXPECT_EQ(manager->GetIndexByID(2), 2) << "lookups still scan past the gap";
}

TEST_F(ItemManagerTest, LookupsAnswerWithTheFirstMatch) {
    ItemData& first = addItem(1, 0);
    ItemData& second = addItem(2, 0);
    ItemData& duplicate = addItem(2, 0);
    const int32_t n = static_cast<int32_t>(manager->itemsList.size());

    EXPECT_EQ(manager->GetItem(0), &first);
    EXPECT_EQ(manager->GetItem(-1), nullptr);
    EXPECT_EQ(manager->GetItem(n), nullptr);
    EXPECT_EQ(manager->GetIndexByID(2), 1);
    EXPECT_EQ(manager->GetIndexByID(31), -1);
    EXPECT_EQ(manager->GetItemDataByID(2), &second);
    EXPECT_EQ(manager->GetItemDataByID(31), nullptr);
    EXPECT_EQ(manager->GetIndexByData(duplicate), 1) << "ids are compared, not identities";
    EXPECT_EQ(manager->CloneItemData(duplicate), &second);

    // A record outside the catalogue with a catalogue id answers with the catalogue's record.
    ItemData& stray = tw->createObject("Stray").addComponent<ItemData>();
    stray.itemID = 1;
    EXPECT_EQ(manager->CloneItemData(stray), &first);
    stray.itemID = 99;
    EXPECT_EQ(manager->CloneItemData(stray), nullptr);
}

} // namespace
} // namespace zf::test
