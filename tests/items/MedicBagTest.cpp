// Medic bags and the quick-use slots: collecting a pick-up (the player only, once, with the hint
// that pauses), healing with a bag, the saved count, the offer of more when none is left, and
// the slots that follow the inventory and switch weapons by their keys.
#include <gtest/gtest.h>

#include <string>

#include "flow/GameplayManager.h"
#include "items/GUIItemCollector.h"
#include "items/GUIShortcut.h"
#include "items/ItemData.h"
#include "items/MedicBag.h"
#include "items/PlayerInventory.h"
#include "platform/core/Log.h"
#include "platform/core/MessageRegistry.h"
#include "platform/input/FirstPersonController.h"
#include "platform/input/PlayerInput.h"
#include "platform/physics/CharacterController.h"
#include "platform/services/Preferences.h"
#include "support/CaseNames.h"
#include "support/GameSceneFixture.h"
#include "weapons/FP_SwitchWeapon.h"
#include "zombies/DamageManager.h"

namespace zf {
namespace {

using test::GameSceneFixture;
using test::TestWorld;
using test::PrintTo;

/// The fixture's game scene with the medic bag panels, a catalogue of the medic bag, a pistol and
/// a rifle (all owned), a player with health, a pick-up, and the quick-use slots 1, 3 and 6.
std::string medicScene(std::string scene) {
    // Puts the text straight after the first match of the anchor. The anchors are exact pieces of
    // the fixture's scene text, so even a change of spacing there makes one go missing. That is
    // recorded as a test failure and the insertion is skipped, since inserting at npos would
    // throw.
    auto insert = [&](const std::string& after, const std::string& text) {
        const size_t at = scene.find(after);
        EXPECT_NE(at, std::string::npos) << after;
        if (at != std::string::npos) scene.insert(at + after.size(), text);
    };
    // This anchor ends with a comma, so the inserted text has to end with one too or the JSON
    // around it breaks. The Player insertion below is the other way round: it starts with a comma
    // because its anchor ends without one.
    insert(R"({ "name": "AddMoneyView", "active": false },)", R"(
        { "name": "BloodView", "active": false }, { "name": "BloodTigView", "active": false },
        { "name": "Slot1", "components": [ { "type": "GUIItemCollector", "shortcut": true },
                                           { "type": "GUIShortcut", "shortcutIndex": 1, "key": 1 } ] },
        { "name": "Slot3", "components": [ { "type": "GUIItemCollector", "shortcut": true },
                                           { "type": "GUIShortcut", "shortcutIndex": 3, "key": 3 } ] },
        { "name": "Slot6", "components": [ { "type": "GUIItemCollector", "shortcut": true },
                                           { "type": "GUIShortcut", "shortcutIndex": 6, "key": 6 } ] },)");
    insert(R"("AddMoneyView": "Canvas/AddMoneyView",)", R"("bloodView": "Canvas/BloodView", "bloodTigView": "Canvas/BloodTigView",)");
    insert(R"({ "name": "Player", "tag": "Player")", R"(, "components": [
        { "type": "PlayerInput" }, { "type": "CharacterController" }, { "type": "FirstPersonController" },
        { "type": "DamageManager", "isPlayer": true, "HP": 100 },
        { "type": "PlayerInventory", "starterItems": [ { "_item": "Catalogue/MedicBag" }, { "_item": "Catalogue/Pistol" },
                                                       { "_item": "Catalogue/Rifle" } ] },
        { "type": "FP_SwitchWeapon" } ])");
    // The catalogue records are inactive, so tests must fetch them with findIncludingInactive. The
    // pick-up carries an ItemData of its own with the medic bag's id 31. The visitor starts about
    // 141 units from it, far outside the 0.6 trigger radius, so it touches the bag only when a
    // test walks it there.
    insert(R"("objects": [)", R"(
    { "name": "PickUpItem", "components": [ { "type": "AudioSource", "clip": "pickup" } ] },
    { "name": "Catalogue", "components": [ { "type": "ItemManager",
          "itemsList": [ "Catalogue/MedicBag", "Catalogue/Pistol", "Catalogue/Rifle" ] } ],
      "children": [
        { "name": "MedicBag", "active": false, "components": [
          { "type": "ItemData", "itemID": 31, "availableShortcut": 6, "usableItem": true, "maxUnit": 5 },
          { "type": "MedicBag" } ] },
        { "name": "Pistol", "active": false, "components": [
          { "type": "ItemData", "itemID": 1, "availableShortcut": 1 }, { "type": "ArmControllerScript", "maxAmmoInMag": 12 } ] },
        { "name": "Rifle", "active": false, "components": [
          { "type": "ItemData", "itemID": 12, "availableShortcut": 3 }, { "type": "ArmControllerScript", "maxAmmoInMag": 30 } ] } ] },
    { "name": "PickUp", "position": [50, 0, 50], "components": [
        { "type": "SphereCollider", "radius": 0.6, "isTrigger": true },
        { "type": "ItemData", "itemID": 31, "availableShortcut": 6, "usableItem": true },
        { "type": "MedicBag" } ] },
    { "name": "Visitor", "tag": "Zombie", "position": [-50, 0, -50], "components": [ { "type": "CharacterController" } ] },)");
    return scene;
}

/// Takes the rifle away in its frame step when asked; made after the slots, so it runs after theirs.
struct RifleThief : Component {
    ZF_COMPONENT(RifleThief)
    PlayerInventory* inventory = nullptr;
    ItemData* rifle = nullptr;
    bool armed = false;
    void update() override {
        // The flag is cleared in the same update, so each arming takes the rifle away once.
        if (armed) inventory->DeleteItem(rifle, 3);
        armed = false;
    }
};

class MedicBagTest : public ::testing::Test {
protected:
    // The scene text and the saved values must be in place before the game starts, because the
    // inventory is built from them at scene start. The saved count of 2 is what the bag tests
    // count from.
    MedicBagTest() {
        game.sceneJson = medicScene(game.sceneJson);
        prefs().setInt("NeedTutorial", 0);
        prefs().setInt("MedicBagCount", 2);
        game.start();
        tw.frames(1); // the weapon switcher picks the starting weapon once the inventory is ready
    }
    Preferences& prefs() { return tw->preferences(); }
    PlayerInventory& inventory() { return *tw->findObjectOfType<PlayerInventory>(); }
    // Dereferences the lookup without a check, so it needs the medic bag to be owned, which the
    // starter items ensure. It gives the inventory's own entry, so a test can set the count
    // directly, and it looks the inventory up afresh, so it also works after a restart.
    ItemCollector& bags() { return *inventory().GetItemByItemID(PlayerInventory::kMedicBagId); }
    DamageManager& health() { return *tw->find("Player")->getComponent<DamageManager>(); }
    // Collecting the pick-up deactivates it, so the search has to include inactive objects.
    MedicBag& pickUp() { return *tw->findIncludingInactive("PickUp")->getComponent<MedicBag>(); }
    GUIShortcut& slot(const char* name) { return *tw->findIncludingInactive(name)->getComponent<GUIShortcut>(); }
    GameObject& view(const char* name) { return *tw->findIncludingInactive(name); }
    /// Moves the object's character capsule to the point, through nothing in the way.
    void walk(const char* name, Vec3 to) {
        auto* character = tw->find(name)->getComponent<CharacterController>();
        // Move takes an offset, not a destination, so the current position is subtracted from the
        // target.
        character->Move(to - character->transform().position());
        tw.frames(2);
    }
    void pressSlotKey(int32_t slot) {
        // Holds the slot's key for one frame, then lets go for one. Slot numbers start at 1 and
        // bits at 0, so slot 3 sets bit 2, value 4, and slot 6 sets bit 5, value 32. The source
        // captures the input state by value because it is called after this local setup. The
        // released frame keeps the next press from looking like the same key still held.
        auto* input = tw->findObjectOfType<PlayerInput>();
        InputState down;
        down.slotsHeld = static_cast<uint8_t>(1u << (slot - 1));
        input->setSource([down] { return down; });
        tw.frames(1);
        input->setSource({});
        tw.frames(1);
    }

    TestWorld tw;
    // Keeps using the world it is given, so it has to be declared after it: members are built in
    // this order and destroyed in reverse.
    GameSceneFixture game{tw};
};

TEST_F(MedicBagTest, OnlyThePlayerCollectsAPickUpOnceAndTheHintPausesUntilClosed) {
    ASSERT_EQ(bags().count, 2);
    walk("Visitor", {50, 0, 50});
    EXPECT_EQ(bags().count, 2);
    EXPECT_TRUE(view("PickUp").activeSelf());
    EXPECT_FALSE(view("BloodTigView").activeSelf());
    // The visitor leaves first, so the count that rises next can only come from the player.
    walk("Visitor", {-50, 0, -50});

    walk("Player", {50, 0, 50});
    EXPECT_EQ(bags().count, 3);
    EXPECT_EQ(prefs().getInt("MedicBagCount"), 3);
    EXPECT_FALSE(view("PickUp").activeSelf());
    EXPECT_TRUE(view("BloodTigView").activeSelf());
    EXPECT_EQ(tw->clock().timeScale(), 0);
    EXPECT_FALSE(tw->findObjectOfType<FirstPersonController>()->controlEnabled);

    ASSERT_TRUE(MessageRegistry::send(*tw->find("GameplayManager"), "hidebloodTigView"));
    EXPECT_EQ(tw->clock().timeScale(), 1);
    EXPECT_TRUE(tw->findObjectOfType<FirstPersonController>()->controlEnabled);
    // Stepping away and back makes a fresh entry into the trigger's area, which would collect the
    // bag a second time if it were still active.
    walk("Player", {40, 0, 40});
    walk("Player", {50, 0, 50});
    EXPECT_EQ(bags().count, 3) << "an inactive pick-up cannot be collected again";
}

struct HealCase {
    const char* name;
    float hpBefore;
    float hpAfter;
    int32_t bagsAfter;
};

class MedicBagHealTest : public MedicBagTest, public ::testing::WithParamInterface<HealCase> {};

TEST_P(MedicBagHealTest, TheSlotButtonHealsUpToTheMaximumAndSpendsABagOnlyWhenItHealed) {
    const HealCase& c = GetParam();
    health().currentHP = c.hpBefore;
    tw.frames(1); // the slot shows the medic bag entry
    // Sends the message to the slot itself, so the whole path from slot to entry to healing is
    // covered, not just the bag's own method.
    ASSERT_TRUE(MessageRegistry::send(*tw->findIncludingInactive("Slot6"), "UseMedicItem"));
    EXPECT_FLOAT_EQ(health().currentHP, c.hpAfter);
    EXPECT_EQ(bags().count, c.bagsAfter);
    EXPECT_EQ(prefs().getInt("MedicBagCount"), c.bagsAfter);
    EXPECT_FALSE(view("BloodView").activeSelf());
}

// A bag gives 50 points up to a maximum of 100. From 30 the player reaches 80; from 80 the sum of
// 130 is capped at 100, and a bag is still spent. At 100 nothing is healed, so both bags remain.
INSTANTIATE_TEST_SUITE_P(, MedicBagHealTest,
                         ::testing::Values(HealCase{"Wounded", 30, 80, 1}, HealCase{"NearlyFull", 80, 100, 1},
                                           HealCase{"Full", 100, 100, 2}),
                         test::CaseName());

// Health of 0 is far below the maximum, so a full bar cannot be the reason for the refusal. The
// bag must stay unspent as well.
TEST_F(MedicBagTest, ADeadPlayerIsNotHealed) {
    health().currentHP = 0;
    health().isDead = true;
    pickUp().UseMedicBag();
    EXPECT_EQ(health().currentHP, 0);
    EXPECT_EQ(bags().count, 2);
}

TEST_F(MedicBagTest, WithNoBagLeftTheSlotOpensTheOfferAndUsingDoesNothing) {
    health().currentHP = 40;
    bags().count = 0;
    // Using a bag directly with none left does nothing at all, while the same request through the
    // slot, further down, opens the offer and pauses the game.
    pickUp().UseMedicBag();
    EXPECT_EQ(health().currentHP, 40);
    tw.frames(1);
    ASSERT_TRUE(MessageRegistry::send(*tw->findIncludingInactive("Slot6"), "UseMedicItem"));
    EXPECT_TRUE(view("BloodView").activeSelf());
    EXPECT_EQ(tw->clock().timeScale(), 0);
    EXPECT_EQ(bags().count, 0);
    EXPECT_EQ(health().currentHP, 40);
}

TEST_F(MedicBagTest, TheCountSurvivesARestart) {
    pickUp().AddMedicBag(2);
    health().currentHP = 10;
    // Health is lowered to 10 first because a bag is spent only when it heals. The sum is 2 saved,
    // plus 2 added, minus 1 used, which leaves 3.
    pickUp().UseMedicBag();
    ASSERT_EQ(bags().count, 3);
    game.start();
    EXPECT_EQ(bags().count, 3);
}

TEST_F(MedicBagTest, SlotKeysPutTheSlotsWeaponInTheHandsAndAnEmptySlotDoesNothing) {
    auto* switcher = tw->findObjectOfType<FP_SwitchWeapon>();
    // currentGun holds the item id, not the slot number: the pistol is 1 and the rifle in slot 3
    // is 12.
    ASSERT_EQ(switcher->currentGun, 1);
    pressSlotKey(3);
    EXPECT_EQ(switcher->currentGun, 12);
    pressSlotKey(2); // no slot object has key 2
    pressSlotKey(1);
    EXPECT_EQ(switcher->currentGun, 1);
    inventory().DeleteItem(tw->findIncludingInactive("Rifle")->getComponent<ItemData>(), 3);
    tw.frames(1);
    pressSlotKey(3); // the rifle is gone: slot 3 is empty
    EXPECT_EQ(switcher->currentGun, 1);

    // The medic bag's key uses a bag; the pistol stays in hand.
    health().currentHP = 50;
    // One bag takes health from 50 to 100 and the count from 2 to 1, which shows the key press was
    // counted once.
    pressSlotKey(6);
    EXPECT_EQ(switcher->currentGun, 1);
    EXPECT_FLOAT_EQ(health().currentHP, 100);
    EXPECT_EQ(bags().count, 1);
}

TEST_F(MedicBagTest, SlotsReReadTheirEntryAfterTheFramesUpdates) {
    auto* slot3 = slot("Slot3").guiItem;
    ASSERT_NE(slot3, nullptr);
    EXPECT_EQ(slot3->_item, inventory().GetItemByShortCutIndex(3));
    ASSERT_NE(slot3->_item, nullptr);
    EXPECT_EQ(slot("Slot6").guiItem->_item->count, 2);

    auto& thief = tw->createObject("Thief").addComponent<RifleThief>();
    thief.inventory = &inventory();
    thief.rifle = tw->findIncludingInactive("Rifle")->getComponent<ItemData>();
    // A frame with the thief unarmed comes first, so the new component is already running when it
    // is armed.
    tw.frames(1);
    thief.armed = true;
    // The slots update before the thief, so a slot that read its entry only in its own update
    // would still show the rifle after this frame. Null here means the entry was read again once
    // the updates were done.
    tw.frames(1);
    EXPECT_EQ(slot3->_item, nullptr) << "the slot shows an entry that left in this frame's updates";
}

} // namespace
} // namespace zf
