// Ammunition: the starting counts, saved counts per item id, bought magazines, reloads moved by
// the animation's ReloadFinish event, the automatic reload and the empty click.
#include "WeaponFixture.h"

#include <optional>

#include "items/ItemData.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/PlayerInput.h"
#include "platform/services/Preferences.h"

namespace zf::test {
namespace {

using AmmoTest = WeaponTest;

// Reads a count back under the key plus the item id. The default of -999 matches no count expected
// here, so a save that was never written fails the check. The rows below store under keys ending
// in 12, so they restore anything only while kItemId is 12.
int saved(World& w, const char* key) { return w.preferences().getInt(key + std::to_string(WeaponTest::kItemId), -999); }

TEST_F(AmmoTest, InitAmmoSizesTheReserveAndRestoresSavedCounts) {
    struct Row {
        const char* what;
        bool melee;
        int32_t sceneMag, maxMag;
        std::optional<int32_t> savedMag, savedPack;
        int32_t mag, pack, maxPack;
    };
    // Loaded and reserve rounds are added up and the magazine is filled first. Saved 12 and 7 make
    // 19, which fits a magazine of 30, so the reserve ends at 0. With only 5 saved, the reserve
    // takes its default of 60: 65 rounds split into 30 and 35. Negative counts end as 0.
    const Row rows[] = {
        {"new weapon: scene magazine and maxUnitStart magazines", false, 30, 30, {}, {}, 30, 60, 150},
        {"saved counts are redistributed", false, 30, 30, 12, 7, 19, 0, 150},
        {"only the magazine saved", false, 30, 30, 5, {}, 30, 35, 150},
        {"damaged negative save gives an empty weapon", false, 30, 30, -5, -3, 0, 0, 150},
        {"melee ignores saved counts", true, 1, 1, 9, 9, 1, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Preferences& prefs = tw->preferences();
        // InitAmmo writes its result back, so without this the next row would start from the
        // counts of the one before instead of from its own.
        prefs.deleteAll();
        if (row.savedMag) prefs.setInt("CurrentAmmoInMag12", *row.savedMag);
        if (row.savedPack) prefs.setInt("CurrentAmmoInPack12", *row.savedPack);
        ArmControllerScript& arm = addWeapon([&](ArmControllerScript& a) {
            a.MeleeSettings.isMeleeWeapon = row.melee;
            a.maxAmmoInMag = row.maxMag;
            a.currentAmmoInMag = row.sceneMag;
        });
        arm.InitAmmo();
        EXPECT_EQ(arm.currentAmmoInMag, row.mag);
        EXPECT_EQ(arm.currentAmmoInPack, row.pack);
        EXPECT_EQ(arm.maxAmmoInPack, row.maxPack);
        // The corrected counts replace the stored ones: a saved -5 reads 0 afterwards.
        EXPECT_EQ(saved(tw.world(), "CurrentAmmoInMag"), row.mag);
        EXPECT_EQ(saved(tw.world(), "CurrentAmmoInPack"), row.pack);
        tw->destroy(arm.gameObject());
        frames(1);
    }
}

TEST_F(AmmoTest, AddMagTopsUpTheReserveUpToTheCap) {
    struct Row {
        const char* what;
        int32_t mag, pack, maxUnit;
        int32_t endMag, endPack;
    };
    // AddMag adds one magazine to the total, limits it to the cap and fills the magazine first. 30
    // + 110 + 30 is 170, cut to 150, which gives 30 and 120. With a cap of one magazine, 10 + 0 +
    // 30 is cut to 30, so the reserve stays at 0.
    const Row rows[] = {
        {"full magazine", 30, 100, 5, 30, 120},
        {"part magazine, empty reserve", 10, 0, 5, 30, 10},
        {"at the cap nothing changes", 30, 120, 5, 30, 120},
        {"one below a magazine of the cap", 30, 110, 5, 30, 120},
        {"a one-magazine cap fills a part magazine", 10, 0, 1, 30, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ArmControllerScript& arm = addWeapon();
        // Despite its name the field limits magazine and reserve together: 5 magazines of 30 allow
        // 150 rounds, of which at most 120 are in reserve once the magazine is full.
        arm.maxAmmoInPack = row.maxUnit * arm.maxAmmoInMag;
        arm.currentAmmoInMag = row.mag;
        arm.currentAmmoInPack = row.pack;
        arm.AddMag();
        EXPECT_EQ(arm.currentAmmoInMag, row.endMag);
        EXPECT_EQ(arm.currentAmmoInPack, row.endPack);
        EXPECT_LE(arm.currentAmmoInMag + arm.currentAmmoInPack, arm.maxAmmoInPack);
        EXPECT_EQ(saved(tw.world(), "CurrentAmmoInPack"), row.endPack);
        tw->destroy(arm.gameObject());
        frames(1);
    }
}

TEST_F(AmmoTest, EveryRoundSpentIsSavedAtOnce) {
    ArmControllerScript& arm = addWeapon([](ArmControllerScript& a) { a.ShootSettings.automaticFire = true; });
    arm.InitAmmo();
    settle();
    const int spent = holdFire(arm, 20);
    // If no shot were fired, the check on 30 - spent would pass without showing that a shot saves
    // anything.
    ASSERT_GT(spent, 0);
    EXPECT_EQ(saved(tw.world(), "CurrentAmmoInMag"), 30 - spent);
    EXPECT_EQ(saved(tw.world(), "CurrentAmmoInPack"), 60);
}

TEST_F(AmmoTest, ManualReloadMovesRoundsWhenTheAnimationSaysTheyAreIn) {
    ArmControllerScript& arm = addWeapon();
    arm.InitAmmo();
    // Set after InitAmmo, which would otherwise refill the magazine from the reserve.
    arm.currentAmmoInMag = 5;
    settle();
    playerInput->setZoomToggle(true); // aiming: switched off for the reload and back on after
    frames(1);
    pressReload();
    frames(1); // the arms are in the reload state from the next frame on
    EXPECT_TRUE(arm.isReloading);
    EXPECT_FALSE(playerInput->zoomToggle());
    EXPECT_EQ(reloadSound(arm).lastPlayed(), "reload");
    EXPECT_EQ(arm.currentAmmoInMag, 5) << "nothing moves before the event";
    EXPECT_EQ(holdFire(arm, 4), 0) << "no shots while reloading";
    // The cast drops any part of a frame, so two extra frames make sure the reload is over.
    frames(static_cast<int>(ArmTimings::reload / kFrame) + 2);
    EXPECT_EQ(arm.currentAmmoInMag, 30);
    // The magazine lacked 25 rounds, and 60 - 25 leaves 35.
    EXPECT_EQ(arm.currentAmmoInPack, 35);
    EXPECT_FALSE(arm.isReloading);
    EXPECT_TRUE(playerInput->zoomToggle());
    EXPECT_EQ(saved(tw.world(), "CurrentAmmoInMag"), 30);
}

TEST_F(AmmoTest, ReloadRequestsThatCannotBeMetAreIgnored) {
    struct Row {
        const char* what;
        bool melee, grenade, projectile;
        int32_t pack;
    };
    // Each row has just one reason to refuse the reload, so a failure points at a single
    // condition.
    const Row rows[] = {
        {"empty reserve", false, false, false, 0},
        {"melee weapon", true, false, false, 10},
        {"grenade", false, true, false, 10},
        {"projectile weapon", false, false, true, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ArmControllerScript& arm = addWeapon([&](ArmControllerScript& a) {
            a.MeleeSettings.isMeleeWeapon = row.melee;
            a.ShootSettings.grenade = row.grenade;
            a.ShootSettings.projectileWeapon = row.projectile;
            // Three rounds leave room in the magazine, so a full one cannot be why nothing
            // happens.
            a.currentAmmoInMag = 3;
            a.currentAmmoInPack = row.pack;
        });
        settle();
        pressReload();
        EXPECT_FALSE(animOf(arm).isInState("Reload"));
        EXPECT_EQ(reloadSound(arm).playCount(), 0);
        tw->destroy(arm.gameObject());
        frames(1);
    }
}

TEST_F(AmmoTest, EmptyMagazineReloadsByItselfAndEmptyReserveClicks) {
    // One shot empties the magazine, and the reserve holds exactly one refill, so the reload ends
    // at 30 and 0.
    ArmControllerScript& arm = addWeapon([](ArmControllerScript& a) {
        a.currentAmmoInMag = 1;
        a.currentAmmoInPack = 30;
    });
    settle();
    EXPECT_EQ(holdFire(arm, 1), 1);
    frames(1);
    EXPECT_TRUE(animOf(arm).isInState("Reload")) << "the last round starts the reload";
    frames(static_cast<int>(ArmTimings::reload / kFrame) + 2);
    EXPECT_EQ(arm.currentAmmoInMag, 30);
    EXPECT_EQ(arm.currentAmmoInPack, 0);

    // Nothing anywhere: the held control clicks again each time the click has finished.
    arm.currentAmmoInMag = 0;
    arm.currentAmmoInPack = 0;
    // The reload above already played through this source, so only the difference counts the
    // clicks.
    const int clicksBefore = reloadSound(arm).playCount();
    EXPECT_EQ(holdFire(arm, 64), 0);
    // The 64 frames make up the second, and 1 / 0.25 gives four clicks. Restarting the sound on
    // every frame would give far more.
    EXPECT_EQ(reloadSound(arm).playCount() - clicksBefore, 4) << "a 0.25 s click over one held second";
    EXPECT_EQ(reloadSound(arm).lastPlayed(), "click");
    EXPECT_EQ(arm.currentAmmoInMag, 0);
}

TEST_F(AmmoTest, AWeaponWithoutMagazineRoomIsReportedAndNeverReloads) {
    ArmControllerScript& arm = addWeapon([](ArmControllerScript& a) {
        a.maxAmmoInMag = 0;
        a.currentAmmoInMag = 0;
        a.currentAmmoInPack = 10;
    });
    // No control is pressed: an empty magazine with rounds in reserve would normally reload by
    // itself within these frames.
    frames(128);
    EXPECT_EQ(reloadSound(arm).playCount(), 0);
    EXPECT_EQ(arm.currentAmmoInPack, 10);
    EXPECT_TRUE(log.containsError("maxAmmoInMag"));
}

TEST_F(AmmoTest, AnEmptyWeaponNeverFiresEvenInItsFirstFrame) {
    // Held before the weapon exists, and with no settle() afterwards, so the weapon's very first
    // update already sees the trigger down.
    input.shootHeld = true;
    ArmControllerScript& arm = addWeapon([](ArmControllerScript& a) {
        a.currentAmmoInMag = 0;
        a.ShootSettings.automaticFire = true;
    });
    frames(40);
    EXPECT_EQ(arm.currentAmmoInMag, 0);
    EXPECT_EQ(mainSound(arm).playCount(), 0);
    EXPECT_TRUE(arm.outOfAmmo);
}

TEST_F(AmmoTest, MeleeAttacksNeverChangeTheCounts) {
    ArmControllerScript& arm = addWeapon([](ArmControllerScript& a) {
        a.MeleeSettings.isMeleeWeapon = true;
        a.maxAmmoInMag = 1;
        a.currentAmmoInMag = 1;
    });
    // Gives a melee weapon 1 and 1, so a swing that spent a round would show as 0.
    arm.InitAmmo();
    settle();
    holdFire(arm, 128);
    // More than one sound proves repeated swings; without it the unchanged counts could simply
    // mean that nothing happened.
    EXPECT_GT(mainSound(arm).playCount(), 1) << "it did swing";
    EXPECT_EQ(arm.currentAmmoInMag, 1);
    EXPECT_EQ(arm.currentAmmoInPack, 1);
}

} // namespace
} // namespace zf::test
