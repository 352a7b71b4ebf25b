// The Arena played with the player's own weapons, driven by scripted controls: the pistol comes
// out first, head shots drop a chasing zombie, a reload, the knife for the next one, and the
// pistol's ammunition is still there in the next game on the same save folder.
#include <cmath>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "flow/GameplaySettings.h"
#include "items/ItemData.h"
#include "items/ItemManager.h"
#include "items/PlayerInventory.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/app/StandardServices.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/CameraLook.h"
#include "platform/input/InputState.h"
#include "platform/input/PlayerInput.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/services/Preferences.h"
#include "platform/services/SceneFile.h"
#include "platform/services/TextResources.h"
#include "support/TestWorld.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/FP_SwitchWeapon.h"
#include "zombies/DamageManager.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int32_t kPistolId = 1;
constexpr int32_t kKnifeId = 6;
constexpr float kToughZombie = 200; ///< health that takes several pistol rounds even to the head

/// One game of the Arena on a save folder that outlives it.
class ArenaWeaponsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CACHE_HOME", (saves.path() / "cache").c_str(), 1);
        Log::setConsoleEnabled(std::getenv("ZEDFENCE_TEST_LOG") != nullptr);
        if (const char* assets = std::getenv("ZEDFENCE_ASSETS")) TextResources::setRoot(assets);
    }
    void TearDown() override {
        world.reset();
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
    }

    /// A fresh World on the same save folder with the Arena loaded, run until the weapon in hand
    /// is out and ready.
    void startGame() {
        world.reset();
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
        SceneFile::resetErrorCount();
        world = std::make_unique<World>(WorldOptions{}, standardServices(saves.path()));
        ASSERT_TRUE(world->loadSceneNow("Arena"));
        ASSERT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
        player = world->findWithTag("Player");
        ASSERT_NE(player, nullptr);
        camera = world->find("Player/MainCamera");
        ASSERT_NE(camera, nullptr);
        input = player->getComponent<PlayerInput>();
        inventory = player->getComponent<PlayerInventory>();
        switcher = player->getComponent<FP_SwitchWeapon>();
        playerHealth = player->getComponent<DamageManager>();
        ASSERT_TRUE(input && inventory && switcher && playerHealth);
        input->setSource([this] { return controls; });
        // The test aims by turning the body and tilting the camera itself.
        camera->getComponent<CameraLook>()->setEnabled(false);
        frames(60);
        ASSERT_TRUE(switcher->isInit);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) world->step(kFrame);
    }
    /// Steps until the condition holds or the time runs out; false on time-out.
    template <class F>
    bool runUntil(double seconds, F done) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            playerHealth->currentHP = playerHealth->maxHP; // the player stands through the test
            frames(1);
        }
        return done();
    }

    ArmControllerScript& weaponInHand() {
        EXPECT_NE(switcher->controllerScript, nullptr);
        return *switcher->controllerScript;
    }
    ArmControllerScript& weaponWithId(int32_t id) {
        auto* catalogue = world->findObjectOfType<ItemManager>();
        ItemData* item = catalogue ? catalogue->GetItemDataByID(id) : nullptr;
        EXPECT_NE(item, nullptr) << "item " << id;
        return *item->gameObject().getComponent<ArmControllerScript>();
    }

    std::vector<DamageManager*> livingZombies() {
        std::vector<DamageManager*> out;
        for (DamageManager* d : world->findObjectsOfType<DamageManager>())
            if (!d->isPlayer && !d->isDead) out.push_back(d);
        return out;
    }
    std::vector<DamageManager*> chasingZombies() {
        std::vector<DamageManager*> out;
        for (DamageManager* d : world->findObjectsOfType<DamageManager>()) {
            if (d->isPlayer || d->isDead) continue;
            auto* ai = d->gameObject().getComponent<SmartZombieAI>();
            if (ai && ai->isHumanTarget) out.push_back(d);
        }
        return out;
    }
    DamageManager* nearest(const std::vector<DamageManager*>& zombies) {
        DamageManager* best = nullptr;
        float bestDistance = 1e9f;
        for (DamageManager* z : zombies) {
            const float d = glm::length(z->transform().position() - player->transform().position());
            if (d < bestDistance) bestDistance = d, best = z;
        }
        return best;
    }
    static Vec3 headOf(DamageManager& zombie) {
        Transform* head = zombie.transform().find("Hips/Spine/Head");
        return head->gameObject().getComponent<CapsuleCollider>()->bounds().center;
    }
    float distanceTo(DamageManager& zombie) {
        return glm::length(zombie.transform().position() - player->transform().position());
    }

    /// Turns the body toward the point and tilts the camera up or down to it.
    void aimAt(const Vec3& point) {
        const Vec3 d = point - camera->transform().position();
        const float flat = std::hypot(d.x, d.z);
        player->transform().setRotation(lookRotation(glm::normalize(Vec3(d.x, 0, d.z))));
        const float pitch = glm::degrees(std::atan2(d.y, flat));
        camera->transform().setLocalRotation(quatFromEuler({-pitch, 0, 0}));
    }

    /// One press of the shoot control while aiming at the zombie's head, then a pause long
    /// enough for the arms to settle and the spread of continuous fire to wear off.
    void tapFireAtHead(DamageManager& zombie) {
        aimAt(headOf(zombie));
        controls.shootHeld = true;
        frames(1);
        controls.shootHeld = false;
        for (int i = 0; i < 36 && !zombie.isDead; ++i) {
            aimAt(headOf(zombie));
            frames(1);
        }
    }
    void press(bool InputState::*control) {
        controls.*control = true;
        frames(1);
        controls.*control = false;
        frames(1);
    }

    LogCapture log;
    TempDir saves;
    std::unique_ptr<World> world;
    InputState controls;
    GameObject* player = nullptr;
    GameObject* camera = nullptr;
    PlayerInput* input = nullptr;
    PlayerInventory* inventory = nullptr;
    FP_SwitchWeapon* switcher = nullptr;
    DamageManager* playerHealth = nullptr;
};

TEST_F(ArenaWeaponsTest, PistolHeadShotsAReloadAndTheKnifeAndTheAmmunitionKeepsToTheNextGame) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    ArmControllerScript& pistol = weaponWithId(kPistolId);
    ASSERT_EQ(switcher->currentGun, kPistolId) << "the pistol comes out first";
    ASSERT_EQ(&weaponInHand(), &pistol);
    ASSERT_TRUE(pistol.gameObject().activeInHierarchy());
    EXPECT_FALSE(weaponWithId(kKnifeId).gameObject().activeInHierarchy());
    const int32_t magazine = pistol.maxAmmoInMag;
    ASSERT_EQ(pistol.currentAmmoInMag, magazine);
    const int32_t total = pistol.currentAmmoInMag + pistol.currentAmmoInPack;

    // Out in the yard, where the zombies come from.
    player->transform().setPosition({0, 0.95f, 14});
    auto* gm = world->findObjectOfType<GameplayManager>();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(runUntil(90, [&] { return gm->isWave && !chasingZombies().empty(); })) << "a zombie gives chase";

    // Aimed head shots from the pistol.
    press(&InputState::aimHeld);
    ASSERT_TRUE(input->zoomToggle());
    DamageManager* first = nearest(chasingZombies());
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(runUntil(30, [&] { return distanceTo(*first) < 9; })) << "it comes within pistol range";
    // The tutorial's walkers fall to any one round: this one is made tougher, so that the
    // number of rounds tells head shots from body shots.
    first->maxHP = first->currentHP = kToughZombie;
    const float firstHealth = first->currentHP;
    for (int shot = 0; shot < magazine && !first->isDead; ++shot) tapFireAtHead(*first);
    ASSERT_TRUE(first->isDead) << "health left " << first->currentHP;
    const int32_t spent = magazine - pistol.currentAmmoInMag;
    const int bodyShotsNeeded = static_cast<int>(std::ceil(firstHealth / static_cast<float>(pistol.damage)));
    EXPECT_LT(spent, bodyShotsNeeded) << "head shots, at three times the damage, kill sooner";
    EXPECT_EQ(pistol.damageManager, first);

    // A reload fills the magazine from the reserve once the bullets are in.
    press(&InputState::aimHeld); // back to the hip
    press(&InputState::reloadHeld);
    EXPECT_TRUE(runUntil(3, [&] { return pistol.currentAmmoInMag == magazine; })) << "the reload ends";
    EXPECT_EQ(pistol.currentAmmoInMag + pistol.currentAmmoInPack, total - spent) << "no rounds made or lost";
    ASSERT_TRUE(runUntil(3, [&] { return !pistol.isReloading; }));

    // The knife, picked as the shop picks an owned item.
    ItemData* knifeItem = weaponWithId(kKnifeId).gameObject().getComponent<ItemData>();
    inventory->SetShortcutItem(knifeItem, knifeItem->availableShortcut);
    ArmControllerScript& knife = weaponWithId(kKnifeId);
    EXPECT_EQ(switcher->currentGun, kKnifeId);
    EXPECT_EQ(&weaponInHand(), &knife);
    EXPECT_TRUE(knife.gameObject().activeInHierarchy());
    EXPECT_FALSE(pistol.gameObject().activeInHierarchy()) << "one weapon in hand";

    // Walk up to the next one and swing at it until it drops.
    DamageManager* second = nullptr;
    ASSERT_TRUE(runUntil(90, [&] { return (second = nearest(livingZombies())) != nullptr; })) << "another zombie";
    ASSERT_TRUE(runUntil(30, [&] {
        if (second->isDead || distanceTo(*second) < 1.5f) return true;
        aimAt(headOf(*second));
        controls.move = {0, 1};
        return false;
    })) << "the player reaches it";
    controls.move = {0, 0};
    const int32_t knifeMagazine = knife.currentAmmoInMag;
    for (int swing = 0; swing < 20 && !second->isDead; ++swing) tapFireAtHead(*second);
    EXPECT_TRUE(second->isDead) << "health left " << second->currentHP;
    EXPECT_EQ(knife.damageManager, second);
    EXPECT_EQ(knife.currentAmmoInMag, knifeMagazine) << "swings spend nothing";

    // The next game on the same save folder: the pistol has what it had.
    const int32_t savedMag = pistol.currentAmmoInMag;
    const int32_t savedPack = pistol.currentAmmoInPack;
    ASSERT_NO_FATAL_FAILURE(startGame());
    ArmControllerScript& pistolAgain = weaponWithId(kPistolId);
    EXPECT_EQ(pistolAgain.currentAmmoInMag, savedMag);
    EXPECT_EQ(pistolAgain.currentAmmoInPack, savedPack);
    EXPECT_LT(savedMag + savedPack, total) << "the spent rounds stay spent";
    EXPECT_EQ(switcher->currentGun, kPistolId) << "and the pistol comes out first again";
}

/// Every weapon of the catalogue, bought and taken in hand, comes out, fires (or throws, or
/// swings) into the sky while the control is held, and a firearm reloads to a full magazine.
TEST_F(ArenaWeaponsTest, EveryWeaponOfTheCatalogueComesOutAndWorks) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    auto* catalogue = world->findObjectOfType<ItemManager>();
    ASSERT_NE(catalogue, nullptr);
    for (ItemData* item : catalogue->itemsList) {
        auto* weapon = item->gameObject().getComponent<ArmControllerScript>();
        if (!weapon) continue;
        SCOPED_TRACE(item->itemName);
        if (!inventory->GetItemByItemID(item->itemID)) inventory->AddItem(item, item->availableShortcut);
        inventory->SetShortcutItem(item, item->availableShortcut);
        ASSERT_EQ(switcher->controllerScript, weapon);
        auto* arms = item->gameObject().getComponent<Animator>();
        ASSERT_TRUE(runUntil(3, [&] { return arms->isInState("Idle"); })) << "drawn and idle";

        aimAt(camera->transform().position() + Vec3(0, 10, 10)); // the sky: nothing in the way
        const int32_t before = weapon->currentAmmoInMag + weapon->currentAmmoInPack;
        const int swingsBefore = weapon->AudioClips.mainAudioSource->playCount();
        bool attacked = false;
        controls.shootHeld = true;
        runUntil(1.5, [&] {
            attacked = attacked || weapon->isMeleeAttacking;
            return false;
        });
        controls.shootHeld = false;
        EXPECT_GT(weapon->AudioClips.mainAudioSource->playCount(), swingsBefore) << "its sound";
        if (weapon->MeleeSettings.isMeleeWeapon) {
            EXPECT_TRUE(attacked) << "a swing";
            continue;
        }
        EXPECT_LT(weapon->currentAmmoInMag + weapon->currentAmmoInPack, before) << "rounds spent";
        ASSERT_TRUE(runUntil(6, [&] { return arms->isInState("Idle") && !weapon->isReloading; })) << "back at rest";
        if (weapon->ShootSettings.grenade) {
            EXPECT_EQ(weapon->currentAmmoInMag, 1) << "the next grenade in hand";
            continue;
        }
        if (weapon->currentAmmoInMag < weapon->maxAmmoInMag) press(&InputState::reloadHeld);
        EXPECT_TRUE(runUntil(6, [&] { return weapon->currentAmmoInMag == weapon->maxAmmoInMag && !weapon->isReloading; }))
            << "reloaded: " << weapon->currentAmmoInMag << " of " << weapon->maxAmmoInMag;
    }
}

} // namespace
} // namespace zf::test
