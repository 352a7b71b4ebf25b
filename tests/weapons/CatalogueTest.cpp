// The item catalogue as the game ships it: every weapon and item template, and the Arena's
// catalogue with the weapons in front of the player's camera.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "balance/BalanceSettings.h"
#include "flow/GameplaySettings.h"
#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/services/SceneFile.h"
#include "platform/services/TextResources.h"
#include "support/GameSceneFixture.h"
#include "support/ArenaFixture.h"
#include "support/TestWorld.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/WeaponCheck.h"

namespace zf::test {
namespace {

/// Every template that makes an item the player can own: the weapons and the usable items.
std::vector<std::string> itemTemplateNames() {
    // Only the start of the name counts: rfind with position 0 finds the prefix at index 0 or not
    // at all, so "Weapon_X.txt" gives "Weapon_X", while "OldWeapon_X.txt" is left out.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(TextResources::root() / "templates")) {
        const std::string stem = entry.path().stem().string();
        if (stem.rfind("Weapon_", 0) == 0 || stem.rfind("Item_", 0) == 0) names.push_back(stem);
    }
    // A directory is listed in no promised order, so the names are sorted to make the tests run
    // through them the same way on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

// The empty check has to come first, since front() on an empty list is undefined. The result is a
// copy and is only used as text for failure messages.
std::string firstError(const LogCapture& log) { return log.errors().empty() ? "" : log.errors().front(); }

// Each template gets a world and a log of its own, so an error from one is never charged to the
// next. The checks narrow as they go: first what each item needs, then what only weapons need.
TEST(CatalogueTemplates, EveryItemTemplateLoadsCompleteForItsKind) {
    const std::vector<std::string> names = itemTemplateNames();
    // Without this a wrong resource root would give an empty list, and the loop below would pass
    // without checking anything.
    ASSERT_FALSE(names.empty());
    // States that each weapon's animator needs in layer 0, firearm and melee alike: a knife must
    // have "Reload" too, and a rifle the three attacks.
    static const char* const kStates[] = {"Fire", "Aim Fire", "Run",      "Jump",     "Draw",
                                          "Idle", "Reload",   "Attack 1", "Attack 2", "Attack 3"};
    // The type is checked along with the name, because a parameter of the right name but the wrong
    // type would not do for the code that sets it.
    static const std::pair<const char*, AnimatorParameterType> kParameters[] = {
        {"isAiming", AnimatorParameterType::Bool},    {"Shoot", AnimatorParameterType::Trigger},
        {"Throw", AnimatorParameterType::Trigger},    {"Attack 1", AnimatorParameterType::Trigger},
        {"Attack 2", AnimatorParameterType::Trigger}, {"Attack 3", AnimatorParameterType::Trigger},
        {"Run", AnimatorParameterType::Float}};
    for (const std::string& name : names) {
        // Adds the template's name to each failure reported in this round of the loop, including
        // those whose own message does not give it.
        SCOPED_TRACE(name);
        TestWorld tw;
        LogCapture log;
        // The error count is shared by all loads and outlives the world, so it is set back before
        // the lookup to count this template's errors alone.
        SceneFile::resetErrorCount();
        GameObject* root = tw->findTemplate(name);
        // A failed ASSERT leaves the whole test, so later templates go unchecked. It is kept for
        // pointers and indexes that the following lines use; plain values use EXPECT and let the
        // loop go on.
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(SceneFile::errorCount(), 0) << firstError(log);
        auto* item = root->getComponent<ItemData>();
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->itemName.empty());
        EXPECT_FALSE(item->imageSprite.empty());
        auto* weapon = root->getComponent<ArmControllerScript>();
        // Usable items end here: they sit in slot 6, have no controller and skip the animator
        // checks, which are for weapons.
        if (item->usableItem) {
            EXPECT_EQ(weapon, nullptr) << "a usable item carries no weapon controller";
            EXPECT_EQ(item->availableShortcut, 6);
            continue;
        }
        ASSERT_NE(weapon, nullptr);
        EXPECT_GE(item->availableShortcut, 1);
        EXPECT_LE(item->availableShortcut, 5);
        // Each problem is reported as a failure that does not stop the test, so one run lists all
        // of them for the weapon.
        for (const WeaponCheck::Problem& p : WeaponCheck::problemsOf(*weapon)) ADD_FAILURE() << p.what;
        // Magazine counts matter to firearms only. A start of 2 with a maximum of 6 passes; a
        // start of 0, or a start of 7 with a maximum of 6, fails.
        if (!weapon->MeleeSettings.isMeleeWeapon) {
            EXPECT_GE(item->maxUnit, item->maxUnitStart);
            EXPECT_GE(item->maxUnitStart, 1) << "a new firearm comes with spare magazines";
        }

        auto* animator = root->getComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        auto controller = AnimatorController::load(animator->controller);
        ASSERT_NE(controller, nullptr) << animator->controller;
        // Asked only after the controller has loaded, so it covers errors from that load as well
        // as from the template.
        EXPECT_TRUE(log.errors().empty()) << firstError(log);
        for (const char* state : kStates) EXPECT_GE(controller->stateIndex(0, state), 0) << state;
        for (const auto& [parameter, type] : kParameters) {
            const int index = controller->parameterIndex(parameter);
            // Must stop the test on a negative index: the cast to size_t on the next line would
            // turn -1 into a huge position.
            ASSERT_GE(index, 0) << parameter;
            EXPECT_EQ(controller->parameters()[static_cast<size_t>(index)].type, type) << parameter;
        }
    }
}

/// The reload and attack clips call the controller back: the bullets go in, the swing lands.
TEST(CatalogueTemplates, ReloadAndAttackClipsCarryTheirEvents) {
    // One world serves all templates here, because the test only reads clips and no error count
    // has to be kept apart.
    TestWorld tw;
    for (const std::string& name : itemTemplateNames()) {
        GameObject* root = tw->findTemplate(name);
        ASSERT_NE(root, nullptr) << name;
        auto* animator = root->getComponent<Animator>();
        // Usable items may have no animator. A weapon without one is skipped here as well, but the
        // test above fails for it.
        if (!animator) continue;
        auto controller = AnimatorController::load(animator->controller);
        ASSERT_NE(controller, nullptr) << name;
        // The same layer 0 that stateIndex searches below, so the index it returns fits this
        // layer's states.
        const AnimatorLayer& layer = controller->layers().front();
        const std::pair<const char*, const char*> expected[] = {
            {"Reload", "ReloadFinish"}, {"Attack 1", "MeleeHit"}, {"Attack 2", "MeleeHit"}, {"Attack 3", "MeleeHit"}};
        for (const auto& [state, eventName] : expected) {
            const char* event = eventName; // a plain name: lambdas take no structured bindings in clang 14
            const int index = controller->stateIndex(0, state);
            ASSERT_GE(index, 0) << name << " " << state;
            const AnimatorState& s = layer.states[static_cast<size_t>(index)];
            ASSERT_NE(s.clip, nullptr) << name << " " << state;
            const auto& events = s.clip->events();
            // Both ends are excluded: in a clip of 1.5 s an event at 1.2 counts, while one at 0 or
            // at 1.5 does not. One matching event is enough, and further events in the clip do no
            // harm.
            const bool found = std::any_of(events.begin(), events.end(), [&](const auto& e) {
                return e.function == event && e.time > 0 && e.time < s.clip->length();
            });
            EXPECT_TRUE(found) << name << " " << state << " calls " << event << " within its clip";
        }
    }
}

// Gives each test the Arena's catalogue, already known to be present, filled and free of null
// entries, so the tests can follow the item pointers without checking again.
class ArenaCatalogueTest : public ArenaFixture {
protected:
    // The base SetUp runs first because the log and the world are read right after it. A failed
    // ASSERT in here makes the framework skip the test body, so no test runs with a null
    // catalogue.
    void SetUp() override {
        ArenaFixture::SetUp();
        EXPECT_TRUE(log.errors().empty()) << firstError(log);
        catalogue = tw->findObjectOfType<ItemManager>();
        ASSERT_NE(catalogue, nullptr);
        ASSERT_FALSE(catalogue->itemsList.empty());
        for (ItemData* item : catalogue->itemsList) ASSERT_NE(item, nullptr) << "no empty catalogue positions";
    }
    ItemManager* catalogue = nullptr;
};

TEST_F(ArenaCatalogueTest, IdsAreUniqueAndEveryOneIsPricedByTheBalanceFile) {
    // The balance has to be loaded before the frame further down, since the start step in that
    // frame takes its prices from these records.
    ASSERT_TRUE(loadRealBalance());
    std::set<int32_t> ids;
    for (ItemData* item : catalogue->itemsList) {
        // insert reports false in second when the id is already in the set, so the second item
        // with an id is the one named.
        EXPECT_TRUE(ids.insert(item->itemID).second) << "id " << item->itemID << " twice";
        // Counting, rather than finding, catches both mistakes: 0 records leave the item without a
        // price and 2 leave it unclear which one applies.
        const int records = static_cast<int>(std::count_if(BalanceSettings::items.begin(), BalanceSettings::items.end(),
                                                           [&](const auto& r) { return r.id == item->itemID; }));
        EXPECT_EQ(records, 1) << item->itemName << " (id " << item->itemID << ") needs one balance record";
    }
    tw.frames(1); // the catalogue's start step prices the records
    for (ItemData* item : catalogue->itemsList) {
        // Compared with the loaded settings and not with fixed numbers, so changing a price in the
        // balance file does not break the test.
        EXPECT_EQ(item->priceItem, BalanceSettings::GetItemsSettings(item->itemID, 0)) << item->itemName;
        EXPECT_GT(item->priceUnit, 0) << item->itemName << ": its magazines or pieces cost something";
    }
}

// Ids 31 and 6 are fixed points: the first must stay a usable item in slot 6, the second a melee
// weapon in slot 5. The rest checks how the weapon kinds are spread over the slots.
TEST_F(ArenaCatalogueTest, TheIdsAndSlotsTheGameReliesOn) {
    ItemData* medicBag = catalogue->GetItemDataByID(31);
    ASSERT_NE(medicBag, nullptr);
    EXPECT_TRUE(medicBag->usableItem);
    EXPECT_EQ(medicBag->availableShortcut, 6);
    EXPECT_EQ(medicBag->gameObject().getComponent<ArmControllerScript>(), nullptr);

    ItemData* defaultMelee = catalogue->GetItemDataByID(6);
    ASSERT_NE(defaultMelee, nullptr);
    EXPECT_EQ(defaultMelee->availableShortcut, 5);
    auto* knife = defaultMelee->gameObject().getComponent<ArmControllerScript>();
    ASSERT_NE(knife, nullptr);
    EXPECT_TRUE(knife->MeleeSettings.isMeleeWeapon);

    // Each slot is one kind of weapon for the player; the shop has something in every one.
    enum Kind { Sidearm, Longarm, Shotgun, Launched, Melee };
    // Collects the kinds found in each slot. A slot that mixes two kinds ends up with two entries
    // in its set and so differs from the expected map.
    std::map<int32_t, std::set<int>> kindsBySlot;
    std::map<Kind, int> count;
    for (ItemData* item : catalogue->itemsList) {
        auto* arm = item->gameObject().getComponent<ArmControllerScript>();
        EXPECT_EQ(arm == nullptr, item->usableItem) << item->itemName;
        if (!arm) {
            EXPECT_EQ(item->availableShortcut, 6) << item->itemName;
            continue;
        }
        const auto& s = arm->ShootSettings;
        // The first match wins, so a launcher that also uses shotgun spread counts as Launched.
        // The slot only separates Sidearm from Longarm: a plain rifle put in slot 3 becomes a
        // Longarm there, slot 3 then holds two kinds, and the comparison below fails.
        Kind kind = arm->MeleeSettings.isMeleeWeapon ? Melee
                    : s.grenade || s.projectileWeapon ? Launched
                    : s.useShotgunSpread              ? Shotgun
                    : item->availableShortcut == 1    ? Sidearm
                                                      : Longarm;
        kindsBySlot[item->availableShortcut].insert(kind);
        ++count[kind];
    }
    const std::map<int32_t, std::set<int>> expected = {
        {1, {Sidearm}}, {2, {Longarm}}, {3, {Shotgun}}, {4, {Launched}}, {5, {Melee}}};
    // Comparing whole maps also fails when a slot is empty or when a weapon sits in a slot outside
    // 1 to 5.
    EXPECT_EQ(kindsBySlot, expected);
    // Lower bounds, so new weapons can be added freely while removing too many of one kind is
    // noticed.
    EXPECT_GE(count[Sidearm], 2);
    EXPECT_GE(count[Longarm], 3);
    EXPECT_GE(count[Shotgun], 2);
    EXPECT_GE(count[Launched], 4);
    EXPECT_GE(count[Melee], 2);
}

TEST_F(ArenaCatalogueTest, EveryItemObjectRidesWithThePlayersCamera) {
    // The lookup includes inactive objects, so the test does not depend on the camera being
    // switched on at this point.
    GameObject* camera = tw->findIncludingInactive("MainCamera");
    ASSERT_NE(camera, nullptr);
    std::set<const GameObject*> objects;
    for (ItemData* item : catalogue->itemsList) {
        GameObject& object = item->gameObject();
        // Two records that point to the same object would both show or hide it, so each address
        // may be inserted only once.
        EXPECT_TRUE(objects.insert(&object).second) << item->itemName << ": one object per record";
        EXPECT_TRUE(object.transform().isChildOf(camera->transform())) << object.path();
        if (object.getComponent<ArmControllerScript>()) {
            // Shots leave along the weapon's own axis: it must look where the camera looks.
            EXPECT_NEAR(glm::length(object.transform().forward() - camera->transform().forward()), 0, 1e-4f)
                << object.path();
        }
    }
}

} // namespace
} // namespace zf::test
