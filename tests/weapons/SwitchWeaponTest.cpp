// The weapon switcher: the starting weapon from the inventory, one weapon object shown at a
// time, and the HUD's ammunition read-out and controls for guns, melee weapons and grenades.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "items/PlayerInventory.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/PlayerInput.h"
#include "platform/render/Camera.h"
#include "platform/services/SceneFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"
#include "ui/GUIManager.h"
#include "weapons/AimScript.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/DestroyObjects.h"
#include "weapons/FP_SwitchWeapon.h"

namespace zf::test {
namespace {

using test::PrintTo;

// The fixture turns the kind into components: all but Usable get an ArmControllerScript, Melee and
// Grenade also set their flag on it, and Usable sets usableItem instead.
enum class Kind { Usable, Gun, Melee, Grenade };

struct CatalogueItem {
    const char* name;
    int32_t id;
    Kind kind;
};

// The order counts, because it becomes the order of manager->itemsList.
// AMedicBagAtPositionOneIsNotTakenInHand swaps entries 0 and 1 by index, so the medic bag and the
// pistol must stay in front.
constexpr CatalogueItem kCatalogue[] = {
    {"MedicBag", 31, Kind::Usable}, {"Pistol", 1, Kind::Gun},     {"Rifle", 12, Kind::Gun},
    {"Knife", 3, Kind::Melee},      {"Grenade", 5, Kind::Grenade},
};

// Builds the HUD and the item catalogue, but no player. A test calls addPlayer() with the starter
// items it wants, or makes its own player, and then runs frames so that the switcher can choose a
// weapon.
class SwitchWeaponTest : public ::testing::Test {
protected:
    SwitchWeaponTest() {
        tw->createScene("GameScene");
        gui = &tw->createObject("GUI").addComponent<GUIManager>();
        gui->totalAmmoText = &tw->createObject("TotalAmmo").addComponent<Label>();
        gui->ammoLeftText = &tw->createObject("AmmoLeft").addComponent<Label>();
        // controlShown() looks these objects up by name, so the names here and in the tests have
        // to agree.
        for (const char* control : {"Joystick", "ZoomButton", "ReloadButton"})
            gui->playerControls.push_back(&tw->createObject(control).addComponent<OpacityGroup>());
        manager = &tw->createObject("ItemManager").addComponent<ItemManager>();
        for (const CatalogueItem& c : kCatalogue) {
            GameObject& o = tw->createObject(c.name);
            ItemData& item = o.addComponent<ItemData>();
            item.itemID = c.id;
            item.itemName = c.name;
            item.usableItem = c.kind == Kind::Usable;
            // With maxUnitStart 2 the tests expect a full magazine and as much again in the pack:
            // "30 / 30" for a gun and "1 / 1" for the grenade, whose magazine holds one.
            item.maxUnit = 4;
            item.maxUnitStart = 2;
            if (c.kind != Kind::Usable) {
                auto& arm = o.addComponent<ArmControllerScript>();
                arm.maxAmmoInMag = c.kind == Kind::Grenade ? 1 : 30;
                arm.MeleeSettings.isMeleeWeapon = c.kind == Kind::Melee;
                arm.ShootSettings.grenade = c.kind == Kind::Grenade;
            }
            manager->itemsList.push_back(&item);
        }
    }

    /// The player with every catalogue item as a starter item (or only those given).
    void addPlayer(const std::vector<int32_t>& starterIds = {31, 1, 12, 3, 5}) {
        // Until this has run, input, reloadSound, inventory and switcher are null. No frame is run
        // here, so a test can still set up a log capture before the switcher makes its first
        // choice.
        GameObject& player = tw->createObject("Player");
        player.tag = "Player";
        input = &player.addComponent<PlayerInput>();
        reloadSound = &player.addComponent<AudioSource>();
        // Starts non-empty so that a test can see the switcher clear it.
        reloadSound->clip = "reload";
        inventory = &player.addComponent<PlayerInventory>();
        // Each id is looked up in manager->itemsList, so a test that reorders the catalogue has to
        // do it before calling addPlayer().
        for (int32_t id : starterIds) inventory->starterItems.push_back({manager->GetItemDataByID(id)});
        switcher = &player.addComponent<FP_SwitchWeapon>();
        switcher->reloadAudioSource = reloadSound;
    }

    // The lookup result is dereferenced unchecked, so the id must be one from kCatalogue.
    GameObject& objectOf(int32_t id) { return manager->GetItemDataByID(id)->gameObject(); }
    // Not for id 31: the medic bag is built without an ArmControllerScript, and this would
    // dereference null.
    ArmControllerScript& armOf(int32_t id) { return *objectOf(id).getComponent<ArmControllerScript>(); }
    // Goes by each object's own active flag and returns names in catalogue order. Usable items are
    // skipped, so an empty result says nothing about the medic bag.
    std::vector<std::string> shownWeapons() {
        std::vector<std::string> shown;
        for (const CatalogueItem& c : kCatalogue)
            if (c.kind != Kind::Usable && objectOf(c.id).activeSelf()) shown.push_back(c.name);
        return shown;
    }
    // Relies on find() passing over inactive objects, so a hidden control gives null just as a
    // missing one would.
    bool controlShown(const char* name) { return tw->find(name) != nullptr; }
    // Adds no separator of its own: the " / " in the expected strings has to come from the labels'
    // text. Two blank labels give "".
    std::string ammoText() { return gui->ammoLeftText->text + gui->totalAmmoText->text; }

    TestWorld tw;
    GUIManager* gui = nullptr;
    ItemManager* manager = nullptr;
    PlayerInput* input = nullptr;
    AudioSource* reloadSound = nullptr;
    PlayerInventory* inventory = nullptr;
    FP_SwitchWeapon* switcher = nullptr;
};

TEST_F(SwitchWeaponTest, StartsWithTheOwnedEntryAtPositionOne) {
    addPlayer();
    tw.frames(1);
    ASSERT_TRUE(switcher->isInit);
    // currentGun holds an item id, not a list position. The pistol has id 1 and also sits at
    // position 1, counted from 0, so this check alone could not tell the two apart; the object and
    // controller checks below do.
    EXPECT_EQ(switcher->currentGun, 1) << "owned list [medic bag, pistol, ...]: the pistol";
    EXPECT_EQ(switcher->currentGunObject, &objectOf(1));
    EXPECT_EQ(switcher->controllerScript, &armOf(1));
    EXPECT_EQ(shownWeapons(), std::vector<std::string>{"Pistol"});
    EXPECT_TRUE(objectOf(31).activeSelf()) << "usable items are left as they are";
    EXPECT_EQ(ammoText(), "30 / 30");
}

TEST_F(SwitchWeaponTest, TheReadOutFollowsTheWeaponInHandEveryFrame) {
    addPlayer();
    tw.frames(1);
    armOf(1).currentAmmoInMag = 12;
    tw.frames(1);
    EXPECT_EQ(ammoText(), "12 / 30");
    // An empty pack must read as "0", not as a blank label.
    armOf(1).currentAmmoInPack = 0;
    tw.frames(1);
    EXPECT_EQ(ammoText(), "12 / 0");

    // Written only on change: a label touched by someone else stays until the value moves.
    gui->totalAmmoText->text = "?";
    tw.frames(1);
    EXPECT_EQ(gui->totalAmmoText->text, "?");
}

struct ChangeCase {
    int32_t id;
    const char* shownWeapon;
    const char* ammo;       ///< magazine label + pack label
    bool zoomAndReload;     ///< the zoom and reload controls are shown
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChangeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << "item " << c.id << " " << c.shownWeapon; }

class ChangeGunTest : public SwitchWeaponTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeGunTest, ShowsOneWeaponAndFitsTheHud) {
    const ChangeCase& c = GetParam();
    addPlayer();
    tw.frames(1);
    // Switched on so that the check further down can tell a reset from a toggle that was never
    // set.
    input->setZoomToggle(true); // aiming with the pistol

    switcher->ChangeGun(inventory->GetItemByItemID(c.id));
    // The read-out is brought up to date by a frame, not relied on straight after ChangeGun().
    tw.frames(1);
    EXPECT_EQ(switcher->currentGun, c.id);
    EXPECT_EQ(switcher->controllerScript, &armOf(c.id));
    EXPECT_EQ(shownWeapons(), std::vector<std::string>{c.shownWeapon});
    EXPECT_TRUE(objectOf(31).activeSelf());
    EXPECT_FALSE(input->zoomToggle()) << "the new weapon comes out at the hip";
    // addPlayer() gave this source the "reload" clip; after a change of weapon it must have
    // nothing left to play.
    EXPECT_TRUE(reloadSound->clip.empty());
    EXPECT_EQ(ammoText(), c.ammo);
    EXPECT_TRUE(controlShown("Joystick"));
    // Having ammunition is not what decides this: the grenade shows "1 / 1" and still loses both
    // controls, as the knife does.
    EXPECT_EQ(controlShown("ZoomButton"), c.zoomAndReload);
    EXPECT_EQ(controlShown("ReloadButton"), c.zoomAndReload);
}

// The weapon name becomes the test name, so it must be unique in this list and hold only letters,
// digits or underscores. The pistol is left out because it is already in hand when the change is
// made.
INSTANTIATE_TEST_SUITE_P(, ChangeGunTest,
                         ::testing::Values(ChangeCase{12, "Rifle", "30 / 30", true},
                                           ChangeCase{3, "Knife", "", false},
                                           ChangeCase{5, "Grenade", "1 / 1", false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.shownWeapon); });

TEST_F(SwitchWeaponTest, BackFromAMeleeWeaponTheReadOutIsWrittenAgain) {
    addPlayer();
    tw.frames(1);
    switcher->ChangeGun(inventory->GetItemByItemID(3));
    tw.frames(1);
    // -1 can't equal a real count, so the next comparison is bound to differ. The pistol showed 30
    // before the knife blanked the labels and shows 30 after it; had the remembered value stayed
    // at 30, nothing would seem changed and the labels would stay blank.
    EXPECT_EQ(gui->tempAmmoInPack, -1);
    switcher->ChangeGun(inventory->GetItemByItemID(1));
    tw.frames(1);
    EXPECT_EQ(ammoText(), "30 / 30") << "the same values as before the knife, yet rewritten";
}

struct StartCase {
    const char* name;
    std::vector<int32_t> starters;
    int32_t expectedGun; ///< 0: none chosen
};

class StartingWeaponFallback : public SwitchWeaponTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartingWeaponFallback, TakesTheFirstOwnedWeaponWhenPositionOneHasNone) {
    addPlayer(GetParam().starters);
    // Must exist before the first frame, since that is when the switcher chooses and reports the
    // empty position.
    LogCapture log;
    tw.frames(2);
    // True even when nothing could be chosen: it tells that the choice was made, not that a weapon
    // was found. Only a missing inventory keeps it false, as WithoutAnInventoryNothingIsChosen
    // shows.
    EXPECT_TRUE(switcher->isInit);
    EXPECT_EQ(switcher->currentGun, GetParam().expectedGun);
    EXPECT_TRUE(log.containsError("owned position 1 holds no weapon"));
    if (GetParam().expectedGun == 0) {
        EXPECT_EQ(switcher->currentGunObject, nullptr);
        EXPECT_EQ(ammoText(), "");
    } else {
        EXPECT_EQ(shownWeapons().size(), 1u);
    }
}

// With {12} the rifle is at position 0 and position 1 doesn't exist, so the search falls back to
// the rifle. With {31} there is an entry but no weapon among the owned items, and with {} there is
// no entry at all; both end with gun 0.
INSTANTIATE_TEST_SUITE_P(, StartingWeaponFallback,
                         ::testing::Values(StartCase{"OnlyARifle", {12}, 12},
                                           StartCase{"OnlyAMedicBag", {31}, 0}, StartCase{"Nothing", {}, 0}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(SwitchWeaponTest, AMedicBagAtPositionOneIsNotTakenInHand) {
    // Done before addPlayer() so that catalogue and starter list agree: pistol at 0, medic bag at
    // 1, rifle at 2. Position 1 then exists but holds no weapon, unlike in the fallback cases
    // above.
    std::swap(manager->itemsList[0], manager->itemsList[1]); // catalogue: pistol, medic bag, ...
    addPlayer({1, 31, 12});
    LogCapture log;
    tw.frames(1);
    EXPECT_EQ(switcher->currentGun, 1) << "the first owned weapon instead";
    EXPECT_EQ(shownWeapons(), std::vector<std::string>{"Pistol"});
    EXPECT_TRUE(log.containsError("owned position 1 holds no weapon"));
}

TEST_F(SwitchWeaponTest, WithoutAnInventoryNothingIsChosen) {
    GameObject& player = tw->createObject("Player");
    switcher = &player.addComponent<FP_SwitchWeapon>();
    // A marker text: any write by the switcher, even of a blank, would replace it.
    gui->totalAmmoText->text = "untouched";
    tw.frames(3);
    EXPECT_FALSE(switcher->isInit);
    EXPECT_EQ(gui->totalAmmoText->text, "untouched");
    // Five catalogue entries less the medic bag, which shownWeapons() never lists, make four.
    EXPECT_EQ(shownWeapons().size(), std::size(kCatalogue) - 1) << "nothing was hidden";
}

TEST_F(SwitchWeaponTest, AnEmptyOrUnknownEntryChangesNothing) {
    addPlayer();
    tw.frames(1);
    switcher->ChangeGun(nullptr);
    // A default-made entry is not null but names no item of the catalogue, so it gets past a plain
    // null check.
    switcher->ChangeGun(std::make_shared<ItemCollector>());
    EXPECT_EQ(switcher->currentGun, 1);
    EXPECT_EQ(shownWeapons(), std::vector<std::string>{"Pistol"});
}

TEST_F(SwitchWeaponTest, AWeaponObjectWithoutAControllerLeavesTheReadOut) {
    addPlayer();
    tw.frames(1);
    // The medic bag in hand (a quick-use slot): no ammunition of its own to show.
    switcher->ChangeGun(inventory->GetItemByItemID(31));
    // Changed after the pistol was put away: a switcher still reading the old controller would now
    // show "3 / 30".
    armOf(1).currentAmmoInMag = 3;
    tw.frames(1);
    EXPECT_EQ(switcher->controllerScript, nullptr);
    EXPECT_TRUE(shownWeapons().empty());
    EXPECT_EQ(ammoText(), "30 / 30");
}

TEST(WeaponHandlingSceneData, FieldsAreReadByTheirSceneNames) {
    TestWorld tw;
    LogCapture log;
    // The count is shared by all scene loads in the process, so errors left by an earlier test
    // would otherwise fail the check below.
    SceneFile::resetErrorCount();
    const auto objects = nlohmann::json::parse(R"([
      {"name": "ItemManager", "components": [{"type": "ItemManager", "itemsList": ["MedicBag", "Pistol", "Rifle"]}]},
      {"name": "MedicBag", "components": [{"type": "ItemData", "itemID": 31, "availableShortcut": 6, "usableItem": true}]},
      {"name": "Pistol", "components": [{"type": "ItemData", "itemID": 1, "availableShortcut": 1},
                                        {"type": "ArmControllerScript", "maxAmmoInMag": 12}]},
      {"name": "Rifle", "components": [{"type": "ItemData", "itemID": 12, "availableShortcut": 3},
                                       {"type": "ArmControllerScript", "maxAmmoInMag": 30}]},
      {"name": "Player", "tag": "Player", "components": [
        {"type": "PlayerInput"}, {"type": "AudioSource", "clip": "reload"},
        {"type": "PlayerInventory", "starterItems": [{"_item": "Pistol"}, {"_item": "MedicBag"}]},
        {"type": "FP_SwitchWeapon", "reloadAudioSource": "Player"}]},
      {"name": "GunCamera", "components": [{"type": "Camera"}]},
      {"name": "WeaponHolder", "components": [{"type": "AimScript", "isMelee": true, "aimSpeed": 4,
        "moveSpeed": 10, "defaultPosition": [0.1, -0.2, 0.3], "zoomPosition": [0, -0.1, 0.2],
        "gunCamera": "GunCamera", "fovSpeed": 12, "zoomFov": 25, "defaultFov": 55}]},
      {"name": "Crate", "components": [{"type": "DestroyObjects"}]}
    ])");
    // parseScene() takes text, hence the dump. The result is a separate scene, and tw->find() sees
    // its objects only after replaceScenes().
    auto scene = SceneFile::parseScene(tw.world(), "GameScene", nlohmann::json{{"objects", objects}}.dump(), "game.json");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
    tw->replaceScenes(std::move(scene));
    tw.frames(1);

    auto* inventory = tw->find("Player")->getComponent<PlayerInventory>();
    auto* switcher = tw->find("Player")->getComponent<FP_SwitchWeapon>();
    ASSERT_TRUE(inventory && switcher);
    EXPECT_EQ(inventory->itemsList.size(), 2u);
    // The pistol is the only weapon among the two starter items, so the result is the same
    // whichever of them comes first in the owned list.
    EXPECT_EQ(switcher->currentGun, 1);
    // The scene data gives only the object name "Player"; the field's type picks the component on
    // it.
    EXPECT_EQ(switcher->reloadAudioSource, tw->find("Player")->getComponent<AudioSource>());
    EXPECT_TRUE(switcher->reloadAudioSource->clip.empty());
    // The rifle is in the catalogue but not among the starter items, so hiding has to reach
    // weapons the player doesn't own.
    EXPECT_EQ(tw->find("Rifle"), nullptr) << "hidden";

    auto* aim = tw->find("WeaponHolder")->getComponent<AimScript>();
    ASSERT_NE(aim, nullptr);
    EXPECT_TRUE(aim->isMelee);
    EXPECT_FLOAT_EQ(aim->aimSpeed, 4);
    EXPECT_FLOAT_EQ(aim->moveSpeed, 10);
    EXPECT_EQ(aim->defaultPosition, Vec3(0.1f, -0.2f, 0.3f));
    EXPECT_EQ(aim->zoomPosition, Vec3(0, -0.1f, 0.2f));
    EXPECT_EQ(aim->gunCamera, tw->find("GunCamera")->getComponent<Camera>());
    EXPECT_FLOAT_EQ(aim->fovSpeed, 12);
    EXPECT_FLOAT_EQ(aim->zoomFov, 25);
    EXPECT_FLOAT_EQ(aim->defaultFov, 55);
    EXPECT_EQ(aim->playerInput, tw->find("Player")->getComponent<PlayerInput>()) << "found on creation";
    // The crate's data has no player field, so the component must find the player by itself.
    EXPECT_EQ(tw->find("Crate")->getComponent<DestroyObjects>()->player, tw->find("Player"));
}

} // namespace
} // namespace zf::test
