// When held input becomes a shot: the fire-rate gate, the fire state, hold time, blocking
// states, and the presentation of a shot.
#include "WeaponFixture.h"

#include <vector>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"

namespace zf::test {
namespace {

using FireTest = WeaponTest;

/// Frames (from the start of holding) in which a round left the magazine.
std::vector<int> shotFrames(WeaponTest& t, ArmControllerScript& arm, int count, InputState& input,
                            const std::function<void(int)>& frame) {
    // Refused frames leave the magazine as it was, so comparing the count around one frame tells a
    // shot from a held trigger. Indices count from 0 at the first held frame; the caller uses the
    // differences between them.
    std::vector<int> shots;
    input.shootHeld = true;
    for (int i = 0; i < count; ++i) {
        const int before = arm.currentAmmoInMag;
        frame(1);
        if (arm.currentAmmoInMag < before) shots.push_back(i);
    }
    input.shootHeld = false;
    return shots;
}

// Holds the trigger for one second per row and checks that neighbouring shots lie the same number
// of frames apart throughout. Whichever is longer sets the gap: the interval from fireRate or the
// time the fire state takes.
TEST_F(FireTest, HeldFireIsPacedByTheGateAndTheFireState) {
    struct Row {
        const char* what;
        bool automatic;
        float fireRate;
        int gapFrames; // 64 frames a second
    };
    // At 64 frames a second a frame lasts 0.015625 s. 600 a minute means 0.1 s: six frames make
    // 0.09375 s, too short, so the shot falls on the seventh. 960 a minute means 0.0625 s, exactly
    // four frames; the comparison is strict, so the fifth frame fires. 6000 a minute means 0.01 s,
    // less than one frame, which leaves the fire state's two frames to decide.
    const Row rows[] = {
        {"automatic 600 a minute: strictly more than 0.1 s apart", true, 600, 7},
        {"semi-automatic, same gate", false, 600, 7},
        {"a shot exactly one interval after the last is refused", true, 960, 5},
        {"a gate shorter than the fire state: the state sets the pace", false, 6000, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ArmControllerScript& arm = addWeapon([&](ArmControllerScript& a) {
            a.ShootSettings.automaticFire = row.automatic;
            a.ShootSettings.fireRate = row.fireRate;
            // A hundred rounds outlast the 64 held frames even at one shot per frame, so an empty
            // magazine cannot disturb the gaps.
            a.currentAmmoInMag = 100;
            a.maxAmmoInMag = 100;
        });
        settle();
        const auto shots = shotFrames(*this, arm, 64, input, [this](int n) { frames(n); });
        // With fewer than two shots the loop below would compare nothing and the row would pass
        // unproved.
        ASSERT_GE(shots.size(), 2u);
        for (size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i] - shots[i - 1], row.gapFrames);
        EXPECT_EQ(mainSound(arm).playCount(), static_cast<int>(shots.size()));
        // All rows share the fixture's input, so the old weapon goes before the next one is added.
        tw->destroy(arm.gameObject());
        frames(1);
    }
}

TEST_F(FireTest, AWeaponWithoutFireRateNeverFires) {
    // A rate of 0 gives no finite interval between shots. The trigger is held for 64 frames, a
    // full second, and not one round may leave.
    ArmControllerScript& arm = addWeapon([](ArmControllerScript& a) { a.ShootSettings.fireRate = 0; });
    settle();
    EXPECT_EQ(holdFire(arm, 64), 0);
}

TEST_F(FireTest, HoldTimeGrowsDuringContinuousFireAndResetsAfterHalfASecond) {
    ArmControllerScript& arm = addWeapon([](ArmControllerScript& a) { a.ShootSettings.automaticFire = true; });
    settle();
    input.shootHeld = true;
    // 32 frames are half a second, so holdTime must read 0.5. It covers the whole stretch of fire,
    // including frames in which the gate refuses a shot.
    frames(32);
    EXPECT_TRUE(arm.isHolding);
    EXPECT_FLOAT_EQ(arm.holdTime, 32 * kFrame) << "one frame time per frame of fire, the first one included";
    input.shootHeld = false;
    // 33 frames are 0.515625 s, the first whole frame count past the half second after which the
    // hold is forgotten.
    frames(33);
    EXPECT_FALSE(arm.isHolding);
    EXPECT_EQ(arm.holdTime, 0);
}

TEST_F(FireTest, ShotgunIgnoresTheGateAndLeavesHoldStateAlone) {
    ArmControllerScript& arm = addWeapon([](ArmControllerScript& a) {
        a.ShootSettings.useShotgunSpread = true;
        a.ShootSettings.fireRate = 1; // would allow one shot a minute
        a.ShootSettings.pellets = 3;
    });
    settle();
    // At one shot a minute the gate would let at most one shot through in these 16 frames, a
    // quarter of a second. More than two shows that it is not consulted.
    EXPECT_GT(holdFire(arm, 16), 2) << "paced by the fire state only";
    // The shotgun's path does not write the time of the last shot either, nor the hold state
    // checked below.
    EXPECT_EQ(arm.lastFired, 0);
    EXPECT_FALSE(arm.isHolding);
    EXPECT_EQ(arm.holdTime, 0);
}

TEST_F(FireTest, BlockingStatesStopTheTrigger) {
    struct Row {
        const char* what;
        std::function<void(WeaponTest&, ArmControllerScript&)> enter;
        int shots;
    };
    // Each row puts a fresh weapon into a state and then pulls the trigger for a single frame. The
    // drawing row expects a shot, which shows that playing some other state is not in itself a
    // block.
    const Row rows[] = {
        {"drawing is no block for a firearm", [](WeaponTest&, ArmControllerScript& a) { a.anim->Play("Draw"); }, 1},
        {"jumping", [](WeaponTest& t, ArmControllerScript&) { t.input.jumpHeld = true; }, 0},
        {"running", [](WeaponTest&, ArmControllerScript& a) { a.anim->Play("Run"); }, 0},
        {"reloading", [](WeaponTest&, ArmControllerScript& a) { a.Reload(); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The spare rounds give the reloading row something to load.
        ArmControllerScript& arm = addWeapon([](ArmControllerScript& a) { a.currentAmmoInPack = 30; });
        settle();
        row.enter(*this, arm);
        // One frame passes so that the state or the jump input has taken hold before the trigger
        // is tried.
        frames(1);
        EXPECT_EQ(holdFire(arm, 1), row.shots);
        // The input outlives the weapon. Left held, the jump would block the later rows and hide
        // whether running and reloading do so themselves.
        input.jumpHeld = false;
        tw->destroy(arm.gameObject());
        frames(1);
    }
}

TEST_F(FireTest, ReloadCutsIntoTheFireStateAtOnce) {
    ArmControllerScript& arm = addWeapon([](ArmControllerScript& a) {
        a.currentAmmoInMag = 20;
        a.currentAmmoInPack = 30;
    });
    settle();
    ASSERT_EQ(holdFire(arm, 1), 1);
    // The reload has to arrive while the fire state is still running, otherwise the test would
    // only show a reload from rest.
    ASSERT_TRUE(animOf(arm).isInState("Fire"));
    input.reloadHeld = true;
    frames(1);
    input.reloadHeld = false;
    frames(1);
    EXPECT_TRUE(animOf(arm).isInState("Reload"));
}

TEST_F(FireTest, AimedShotsUseTheShootTriggerAndTheAimFireState) {
    ArmControllerScript& arm = addWeapon();
    settle();
    playerInput->setZoomToggle(true);
    frames(1);
    EXPECT_TRUE(animOf(arm).GetBool("isAiming"));
    ASSERT_EQ(holdFire(arm, 1), 1);
    // A hip shot is already in its Fire state when holdFire returns, as the reload test asserts.
    // The aimed shot gets one more frame before its state is checked.
    frames(1);
    EXPECT_TRUE(animOf(arm).isInState("Aim Fire"));
    EXPECT_TRUE(arm.isAimShooting);
}

TEST_F(FireTest, MuzzleFlashAndLightShowForOneFlashOnly) {
    // Filled in by the setup callback below, so the test can watch the same objects that the
    // weapon switches.
    GameObject *side = nullptr, *top = nullptr, *front = nullptr, *light = nullptr;
    ArmControllerScript& arm = addWeapon([&](ArmControllerScript& a) {
        auto& c = a.Components;
        c.useMuzzleflash = true;
        c.useLightFlash = true;
        c.muzzleflashSideSprites = {"flash-a", "flash-b"};
        side = c.sideMuzzle = &tw->createObject("Side", &a.transform());
        top = c.topMuzzle = &tw->createObject("Top", &a.transform());
        front = c.frontMuzzle = &tw->createObject("Front", &a.transform());
        light = c.lightFlash = &tw->createObject("Light", &a.transform());
    });
    const GameObject* const flash[] = {side, top, front, light};
    for (const GameObject* o : flash) EXPECT_FALSE(o->activeSelf()) << o->name << " off at creation";
    settle();
    ASSERT_EQ(holdFire(arm, 1), 1);
    for (const GameObject* o : flash) EXPECT_TRUE(o->activeSelf()) << o->name << " lit by the shot";
    // Either sprite of the list is accepted, since the test does not depend on which one the shot
    // picks.
    EXPECT_TRUE(arm.sideMuzzleSprite() == "flash-a" || arm.sideMuzzleSprite() == "flash-b");
    frames(2); // 0.02 s is under two frames
    for (const GameObject* o : flash) EXPECT_FALSE(o->activeSelf()) << o->name << " out again";

    // Put away in the middle of a flash: nothing stays lit when it comes back.
    frames(8);
    ASSERT_EQ(holdFire(arm, 1), 1);
    // No frame runs between the shot and the switching off and on, so the flash cannot have timed
    // out. It has to be put out by the weapon's own deactivation or return.
    arm.gameObject().setActive(false);
    arm.gameObject().setActive(true);
    for (const GameObject* o : flash) EXPECT_FALSE(o->activeSelf()) << o->name;
}

TEST_F(FireTest, AShotPlaysTheParticleSystemsThatAreSwitchedOn) {
    struct Effect {
        const char* name;
        bool wanted;
        ParticleSystem* system = nullptr;
    };
    // Sparks has a system assigned like the others but its switch is off, so its silence comes
    // from the switch and not from an absent reference.
    Effect effects[] = {{"Smoke", true}, {"Sparks", false}, {"Tracers", true}};
    ArmControllerScript& arm = addWeapon([&](ArmControllerScript& a) {
        for (Effect& e : effects) {
            e.system = &tw->createObject(e.name, &a.transform()).addComponent<ParticleSystem>();
            // Without this a system could start by itself, and playing would no longer prove that
            // the shot started it.
            e.system->playOnAwake = false;
        }
        auto& c = a.Components;
        c.smokeParticles = effects[0].system;
        c.sparkParticles = effects[1].system;
        c.bulletTracerParticles = effects[2].system;
        c.playSmoke = effects[0].wanted;
        c.playSparks = effects[1].wanted;
        c.playTracers = effects[2].wanted;
    });
    settle();
    for (const Effect& e : effects) EXPECT_FALSE(e.system->isPlaying()) << e.name << " before the shot";
    ASSERT_EQ(holdFire(arm, 1), 1);
    for (const Effect& e : effects) EXPECT_EQ(e.system->isPlaying(), e.wanted) << e.name;
}

} // namespace
} // namespace zf::test
