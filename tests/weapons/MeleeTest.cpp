// Melee weapons: starting a swing from held input, the swing's sphere sweep and its weaker
// death push.
#include "WeaponFixture.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "zombies/DamageManager.h"

namespace zf::test {
namespace {

// The blade counts as a loaded weapon with a magazine of one, since an empty melee magazine does
// not swing. Its damage of 40 is the base of the losses expected below, and the height decides
// which part of a zombie the blade faces.
class MeleeTest : public WeaponTest {
protected:
    ArmControllerScript& addBlade(float height = kEyeHeight) {
        return addWeapon(
            [this](ArmControllerScript& a) {
                a.MeleeSettings.isMeleeWeapon = true;
                a.damage = 40;
                a.maxAmmoInMag = 1;
                a.currentAmmoInMag = 1;
                // The trail is a child of the weapon, so it goes when a test destroys the weapon.
                a.Components.weaponTrail = &tw->createObject("Trail", &a.transform());
            },
            height);
    }
};

TEST_F(MeleeTest, TheSweepReachesWhatARayWouldMissAndPushesMoreGently) {
    Zombie z = addZombie(2.2f);
    // At 1.2 units to the side the body is clear of the blade's centre line, yet within the
    // sweep's default radius of 2.
    z.root->transform().setPosition({1.2f, 0, 2.2f}); // off the centre line
    // The zombie was moved without a frame running, so physics gets its new place here; both the
    // probe and the swing query it.
    tw->system<PhysicsWorld>().syncTransforms();
    ArmControllerScript& blade = addBlade(kChestHeight);
    RaycastHit probe;
    // This guards the test's own setup. If a plain ray met the zombie, the hit below would prove
    // nothing about the sphere.
    ASSERT_FALSE(tw->system<PhysicsWorld>().Raycast(blade.transform().position(), blade.transform().forward(), probe,
                                                    10, ArmControllerScript::playerLayerMask))
        << "a shot along the blade misses";
    blade.MeleeHit();
    EXPECT_FLOAT_EQ(z.health->currentHP, 1000 - 40);
    // A swing records 500 * 2 = 1000, where a bullet records 500 * 20 = 10000.
    EXPECT_NEAR(glm::length(z.health->damageForce), 500 * 2, 1) << "a tenth of a bullet's push";
    EXPECT_FALSE(z.health->damageExplosion);
}

// The blade uses the same threefold head damage as a bullet: 3 * 40 = 120 against 40 for the body.
TEST_F(MeleeTest, HeadAndBodyTakeTheirShare) {
    struct Row {
        const char* what;
        float height;
        float loss;
    };
    // A thin sweep so that it meets one part only.
    const Row rows[] = {{"head", kEyeHeight, 120}, {"body", kChestHeight, 40}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Zombie z = addZombie(1.1f);
        ArmControllerScript& blade = addBlade(row.height);
        // With the default radius of 2 the sphere would touch head and body together, and the
        // height could no longer decide which one is hit.
        blade.MeleeSettings.hitRadius = 0.05f;
        blade.MeleeHit();
        EXPECT_FLOAT_EQ(z.health->currentHP, 1000 - row.loss);
        tw->destroy(*z.root);
        tw->destroy(blade.gameObject());
        frames(1);
    }
}

TEST_F(MeleeTest, APlankShowsWoodAndTakesNoDamage) {
    GameObject& splinters = addTemplate("Splinters");
    GameObject& plank = addBox("Plank", "Plank", 1.5f);
    ArmControllerScript& blade = addBlade(1.0f);
    // The template is assigned after the weapon was set up, so the swing has to look it up at the
    // moment of the hit.
    blade.Templates.woodImpactTemplate = &splinters;
    blade.MeleeHit();
    EXPECT_EQ(copiesOf("Splinters"), 1);
    EXPECT_EQ(blade.damageManager, nullptr);
    EXPECT_EQ(plank.tag, "Plank");
}

// The count of the main sound stands for the number of swings. Holding the button has to give a
// second swing in time, but not while the first attack or its sound still runs.
TEST_F(MeleeTest, OneSwingPerPressWhileTheLastOneStillPlaysOrSounds) {
    ArmControllerScript& blade = addBlade();
    GameObject& trail = *blade.Components.weaponTrail;
    EXPECT_FALSE(trail.activeSelf());
    settle();
    input.shootHeld = true;
    frames(1);
    EXPECT_EQ(mainSound(blade).playCount(), 1);
    // The attack animation is picked at random, so the test accepts the range 1 to 3 and no fixed
    // value.
    EXPECT_GE(blade.randomAttackAnim, 1);
    EXPECT_LE(blade.randomAttackAnim, 3);
    // The attack flag and the trail follow the animation, so they are read two frames after the
    // input started the swing.
    frames(2);
    EXPECT_TRUE(blade.isMeleeAttacking);
    EXPECT_TRUE(trail.activeSelf()) << "the trail shows during the attack";
    EXPECT_EQ(mainSound(blade).playCount(), 1) << "no second swing during the first";

    // Held on: the next swing starts once both the attack and its sound are over.
    const int framesPerSwing = static_cast<int>(std::max(ArmTimings::attack, ArmTimings::shootClip) / kFrame);
    frames(framesPerSwing);
    EXPECT_EQ(mainSound(blade).playCount(), 2);
    // The second swing has already begun, and letting go does not cut it short. One full swing
    // plus two frames later the flag and the trail have to be off.
    input.shootHeld = false;
    frames(framesPerSwing + 2);
    EXPECT_FALSE(blade.isMeleeAttacking);
    EXPECT_FALSE(trail.activeSelf());
}

// MeleeHit is not called by the test. The damage has to arrive through the event in the attack
// animation, and a loss of exactly 40 rules out a second event in the same swing.
TEST_F(MeleeTest, TheAttackAnimationDeliversTheHit) {
    Zombie z = addZombie(1.1f);
    addBlade(kChestHeight);
    settle();
    input.shootHeld = true;
    frames(1);
    // Released after one frame, so the wait below covers a single swing.
    input.shootHeld = false;
    frames(static_cast<int>(ArmTimings::attack / kFrame) + 2);
    EXPECT_FLOAT_EQ(z.health->currentHP, 1000 - 40) << "one MeleeHit event per swing";
}

TEST_F(MeleeTest, AnEmptyMeleeMagazineNeverSwings) {
    ArmControllerScript& blade = addBlade();
    blade.currentAmmoInMag = 0;
    settle();
    holdFire(blade, 32);
    EXPECT_EQ(mainSound(blade).playCount(), 0);
}

} // namespace
} // namespace zf::test
