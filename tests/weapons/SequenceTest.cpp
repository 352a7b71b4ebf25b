// Timed sequences of the weapon: grenade throws and where the game's grenades end up, projectile
// shots, casings, the bullets shown in the magazine; and the spent casings and impact effects
// they leave behind.
#include "WeaponFixture.h"

#include <cmath>
#include <optional>
#include <vector>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "support/CaseNames.h"
#include "weapons/CasingScript.h"
#include "weapons/GrenadeScript.h"
#include "weapons/ImpactScript.h"
#include "zombies/DamageManager.h"

namespace zf::test {
namespace {

using test::PrintTo;

// The helpers build weapons whose parts can be watched. Waits are counted in frames and rounded
// up, so one frame less than framesFor is still before the event and the full count is at or past
// it.
class SequenceTest : public WeaponTest {
public:
    /// Frames until a wait of the given seconds, started in the last frame, has passed.
    static int framesFor(float seconds) { return static_cast<int>(std::ceil(seconds / kFrame)); }

    // The offset sets the child apart from the weapon's own position, so something spawned at the
    // weapon would not pass for spawned at the child.
    GameObject& child(ArmControllerScript& arm, const std::string& name, bool withRenderer = false) {
        GameObject& o = tw->createObject(name, &arm.transform());
        o.transform().setLocalPosition({0.1f, -0.1f, 0.5f});
        if (withRenderer) o.addComponent<MeshRenderer>();
        return o;
    }
    // Works just for objects made with withRenderer set, since the renderer is used without a null
    // check.
    bool visible(GameObject* o) { return o->getComponent<MeshRenderer>()->enabled(); }

    /// A thrower or launcher: one in hand, a held model, a spawn point and a template.
    ArmControllerScript& addLauncher(bool grenade, int32_t pack, GameObject* projectileTemplate) {
        // The two kinds exclude each other here: a thrower has the grenade flag, a launcher the
        // projectile flag. The held model gets a renderer because the tests ask whether it is
        // visible.
        return addWeapon([&](ArmControllerScript& a) {
            a.ShootSettings.grenade = grenade;
            a.ShootSettings.projectileWeapon = !grenade;
            a.ShootSettings.reloadTime = 0.75f;
            a.ShootSettings.projectile = projectileTemplate;
            a.ShootSettings.currentProjectile = &child(a, "Held", true);
            a.Spawnpoints.bulletSpawnPoint = &child(a, "Spawn");
            a.maxAmmoInMag = 1;
            a.currentAmmoInMag = 1;
            a.currentAmmoInPack = pack;
        });
    }
};

// After the shot the round leaves the magazine at once, the grenade appears after 0.15 s and the
// held model hides at 0.75 s. With nothing in reserve the model stays hidden, even when the reload
// time of another 0.75 s is over.
TEST_F(SequenceTest, AGrenadeLeavesTheHandAfterItsThrowDelay) {
    GameObject& grenade = addTemplate("Grenade");
    ArmControllerScript& arm = addLauncher(true, 0, &grenade);
    GameObject* held = arm.ShootSettings.currentProjectile;
    EXPECT_TRUE(arm.isGrenadeReloading) << "no throw before the arms were idle once";
    settle();
    ASSERT_FALSE(arm.isGrenadeReloading);

    input.shootHeld = true;
    frames(1);
    input.shootHeld = false;
    EXPECT_EQ(arm.currentAmmoInMag, 0);
    EXPECT_EQ(mainSound(arm).playCount(), 1);
    // One frame short of the delay, so this check and the next pin the throw to a single frame.
    frames(framesFor(0.15f) - 1);
    EXPECT_EQ(copiesOf("Grenade"), 0) << "still in the hand";
    frames(1);
    ASSERT_EQ(copiesOf("Grenade"), 1);
    // Measured in the frame of the spawn, before the grenade could move away.
    EXPECT_NEAR(glm::length(tw->find("Grenade")->transform().position() -
                            arm.Spawnpoints.bulletSpawnPoint->transform().position()), 0, 1e-5f);
    EXPECT_TRUE(visible(held)) << "hidden only after hideGrenadeTimer";
    frames(framesFor(0.75f - 0.15f));
    EXPECT_FALSE(visible(held));
    frames(framesFor(0.75f) + 2);
    EXPECT_FALSE(visible(held)) << "none left to show";

    // holdFire returns the number of shots it saw, so zero shows that an empty hand does not throw
    // again.
    EXPECT_EQ(holdFire(arm, 64), 0);
    EXPECT_EQ(copiesOf("Grenade"), 1) << "no more throws";
}

TEST_F(SequenceTest, TheNextGrenadeComesFromTheReserveAndShowsAgain) {
    GameObject& grenade = addTemplate("Grenade");
    ArmControllerScript& arm = addLauncher(true, 2, &grenade);
    settle();
    input.shootHeld = true;
    frames(1);
    input.shootHeld = false;
    // The wait covers 0.75 s until the model hides and 0.75 s of reload time. By then one round
    // has moved over: the magazine is back at 1 and the reserve has gone from 2 to 1.
    frames(framesFor(1.5f) + 2);
    EXPECT_EQ(arm.currentAmmoInMag, 1);
    EXPECT_EQ(arm.currentAmmoInPack, 1);
    EXPECT_TRUE(visible(arm.ShootSettings.currentProjectile));
    // The arms need time to become idle before another throw is accepted.
    frames(64);
    EXPECT_EQ(holdFire(arm, 1), 1) << "idle again: the next throw is allowed";
}

struct GameGrenadeThrow {
    const char* what;
    const char* projectile; ///< the game's template
    float pitchDown;        ///< degrees of the throw below level
    bool hurts;             ///< smoke harms nothing
};

// SequenceTest is already a GoogleTest fixture, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class GameGrenadeThrowTest : public SequenceTest, public ::testing::WithParamInterface<GameGrenadeThrow> {};

// A throw at the feet goes off there, by the zombie beside the thrower. A throw forward carries
// some ten metres through the air; on the floor its grip stops it within a few metres, where it
// goes off and hurts what stands by. A spinning grenade would be driven on by its spin, and a
// slippery one would slide on for tens of metres.
TEST_P(GameGrenadeThrowTest, LandsAndGoesOffNearWhereItFalls) {
    const GameGrenadeThrow& c = GetParam();
    // This is the game's own template and not an empty one from addTemplate, so its collider, grip
    // and timer are what is being tested.
    GameObject* projectile = tw->findTemplate(c.projectile);
    ASSERT_NE(projectile, nullptr);
    GameObject& field = tw->createObject("Field");
    field.tag = "Concrete";
    // The box is 1 high and centred at -0.5, which puts the floor's surface at y = 0.
    field.transform().setPosition({0, -0.5f, 0});
    field.addComponent<BoxCollider>().size = {400, 1, 400}; // no edge to roll off in this test
    ArmControllerScript& arm = addLauncher(true, 0, projectile);
    // The pitch turns the spawn point and not the weapon, so the grenade leaves in this direction
    // while the arms stay level.
    arm.Spawnpoints.bulletSpawnPoint->transform().setLocalRotation(angleAxis(c.pitchDown, kRight));
    Zombie beside = addZombie(2);
    beside.root->transform().setPosition({1.5f, 0, 2});
    // Out of the blast's reach until the grenade comes to rest, then put next to it.
    Zombie byTheRest = addZombie(2);
    // Still above the field, which reaches 200 units each way, but far outside the blast.
    const Vec3 farAway{-150, 0, -150};
    byTheRest.root->transform().setPosition(farAway);
    settle();
    ASSERT_EQ(holdFire(arm, 1), 1);

    // Followed until it goes off: an explosive one is removed; a smoke grenade starts smoking and
    // is followed on until it lies still.
    const Vec3 feet = arm.transform().position() * Vec3(1, 0, 1);
    constexpr float kRadius = 0.08f; // the templates' sphere
    // Kept outside the loop because an explosive grenade is gone once it goes off; its last seen
    // position then stands for the place of the blast.
    Vec3 at{0, 0, 0};
    std::optional<Vec3> touchdown, rest;
    // The huge start value makes the first gain negative, so the first frame on the floor does not
    // count as speeding up.
    float slowest = 1e9f; // horizontal speed on the floor so far
    float speedUp = 0;    // the largest gain in it from one frame to the next
    bool seen = false, exploded = false, smoking = false;
    // Ten times 64 frames is the upper limit, so a grenade that does nothing fails the checks
    // below instead of hanging the test.
    for (int frame = 0; frame < 10 * 64 && !exploded && !(smoking && rest); ++frame) {
        frames(1);
        GameObject* grenade = tw->find(c.projectile);
        // A grenade that cannot be found counts as exploded once it has been seen. Before that it
        // is still in the hand, waiting out the throw delay.
        if (seen && (!grenade || grenade->destroyRequested())) exploded = true;
        if (!grenade || exploded) continue;
        seen = true;
        at = grenade->transform().position();
        // Grenades without smoke particles have a null pointer here. Once set, the flag stays set.
        if (auto* smoke = grenade->getComponent<GrenadeScript>()->smokeParticles) smoking = smoking || smoke->gameObject().activeSelf();
        const Vec3 v = grenade->getComponent<Rigidbody>()->velocity();
        // The centre lies 0.08 above the floor when the grenade rests, so anything above 0.1 is
        // flying or bouncing and is left out of the speed measurement.
        if (at.y > kRadius + 0.02f) continue; // in the air
        if (!touchdown) touchdown = at * Vec3(1, 0, 1);
        const float speed = glm::length(Vec3(v.x, 0, v.z));
        // The gain has to be taken before the minimum is updated. Speeds of 3, 2 and 2.5 give a
        // gain of 0.5, because 2.5 is compared with the slowest so far, 2.
        speedUp = std::max(speedUp, speed - slowest);
        slowest = std::min(slowest, speed);
        if (!rest && speed < 0.05f) {
            rest = at * Vec3(1, 0, 1);
            // The zombie is moved once, at the first frame slower than 0.05, and has to be there
            // before the blast. If the grenade never came to rest it would stay far away and
            // unhurt.
            byTheRest.root->transform().setPosition(*rest + Vec3(1.5f, 0, 0));
        }
    }
    ASSERT_TRUE(exploded || smoking) << "it went off";
    // Ties the two outcomes to the row: a grenade that hurts must not smoke, and a harmless one
    // must.
    EXPECT_EQ(smoking, !c.hurts) << "smoke only from a smoke grenade";
    ASSERT_TRUE(touchdown.has_value()) << "it came down on the floor";
    EXPECT_NEAR(at.y, kRadius, 0.02f) << "it lies on the floor";
    EXPECT_LT(speedUp, 0.05f) << "nothing drives it on once it is down";
    const Vec3 blast = at * Vec3(1, 0, 1); // or where the smoke grenade lies
    EXPECT_LT(glm::length(blast - *touchdown), 4) << "it goes off a few metres from where it came down, not "
                                                  << glm::length(blast - *touchdown) << " m";
    ASSERT_TRUE(rest.has_value()) << "it came to rest before it went off";
    EXPECT_LT(glm::length(blast - *rest), 0.3f) << "it went off where it rests";
    // The forward throws travel some ten metres by design, so the distance to the feet is limited
    // for the steep ones alone.
    if (c.pitchDown >= 45) {
        EXPECT_LT(glm::length(blast - feet), 5) << "it goes off a few metres from the feet";
    }
    // The zombie at the resting place is checked in every row. The one beside the thrower counts
    // only for throws at the feet, because a forward throw goes off too far away from it.
    std::vector<const Zombie*> near{&byTheRest};
    if (c.pitchDown >= 45) near.push_back(&beside);
    for (const Zombie* z : near) {
        if (c.hurts) EXPECT_LT(z->health->currentHP, z->health->maxHP) << "what stands by was hurt";
        else EXPECT_FLOAT_EQ(z->health->currentHP, z->health->maxHP) << "smoke harms nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Grenades, GameGrenadeThrowTest,
                         ::testing::Values(GameGrenadeThrow{"GrenadeAtTheFeet", "Grenade", 70, true},
                                           GameGrenadeThrow{"GrenadeForward", "Grenade", 0, true},
                                           GameGrenadeThrow{"FlashbangAtTheFeet", "FlashbangGrenade", 70, true},
                                           GameGrenadeThrow{"FlashbangForward", "FlashbangGrenade", 0, true},
                                           GameGrenadeThrow{"SmokeAtTheFeet", "SmokeGrenade", 70, false},
                                           GameGrenadeThrow{"SmokeForward", "SmokeGrenade", 0, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.what); });

// The weapon is switched off in the middle of its sequence and switched on later. Rounds may be
// neither lost nor gained: what was launched is spent, and what was still in the hand counts
// again.
TEST_F(SequenceTest, PuttingTheWeaponAwayMidSequenceLosesNothing) {
    struct Row {
        const char* what;
        bool grenade;
        int awayAfterFrames;
        int32_t mag, pack;
        int launched;
    };
    // In the first row the throw is cut off before its 0.15 s are over, so the round returns to
    // the magazine. In the second the grenade has left and nothing remains. The launcher fired its
    // one round at once, and its three in reserve are untouched.
    const Row rows[] = {
        {"grenade still in the hand goes back into the count", true, 2, 1, 0, 0},
        {"grenade already thrown is spent", true, 12, 0, 0, 1},
        {"launcher waiting out its reload time shows its next round", false, 2, 0, 3, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GameObject& round = addTemplate("Round");
        ArmControllerScript& arm = addLauncher(row.grenade, 0, &round);
        arm.currentAmmoInPack = row.grenade ? 0 : 3;
        settle();
        input.shootHeld = true;
        frames(1);
        input.shootHeld = false;
        // The frame that took the shot counts as the first, hence one less.
        frames(row.awayAfterFrames - 1);
        arm.gameObject().setActive(false);
        frames(64);
        arm.gameObject().setActive(true);
        // Checked without a frame after switching on, so putting the weapon away and taking it out
        // must have settled the counts by themselves.
        EXPECT_EQ(arm.currentAmmoInMag, row.mag);
        EXPECT_EQ(arm.currentAmmoInPack, row.pack);
        EXPECT_EQ(copiesOf("Round"), row.launched);
        // The held model shows whenever a round is left in the magazine or the reserve: for 1 + 0
        // and 0 + 3, but not for 0 + 0.
        EXPECT_EQ(visible(arm.ShootSettings.currentProjectile), row.mag + row.pack > 0);
        tw->destroy(arm.gameObject());
        // Each row adds a template of the same name, so copies of this one would be counted in the
        // next row.
        for (const auto& o : tw->activeScene().objects())
            if (o->name == "Round") tw->destroy(*o);
        frames(1);
    }
}

// Unlike a grenade, a rocket appears in the frame of the shot. Two things then run side by side:
// the ordinary reload of the empty magazine, which moves one round over and leaves 2 of 3, and the
// wait of reloadTime, which brings the held model back.
TEST_F(SequenceTest, AProjectileShotLaunchesAtOnceAndReloadsAfterItsReloadTime) {
    GameObject& rocket = addTemplate("Rocket");
    ArmControllerScript& arm = addLauncher(false, 3, &rocket);
    GameObject* held = arm.ShootSettings.currentProjectile;
    settle();
    ASSERT_EQ(holdFire(arm, 1), 1);
    EXPECT_EQ(copiesOf("Rocket"), 1);
    EXPECT_FALSE(visible(held));
    EXPECT_EQ(arm.lastFired, 0) << "no fire-rate gate";
    frames(1);
    EXPECT_TRUE(animOf(arm).isInState("Reload")) << "the empty magazine reloads at once";
    frames(framesFor(ArmTimings::reload));
    EXPECT_EQ(arm.currentAmmoInMag, 1);
    EXPECT_EQ(arm.currentAmmoInPack, 2);
    EXPECT_EQ(reloadSound(arm).playCount(), 1);
    // The frames already spent on the reload are taken off, so this stops 0.75 s after the shot.
    frames(framesFor(0.75f) - framesFor(ArmTimings::reload));
    EXPECT_EQ(reloadSound(arm).playCount(), 2) << "the reload time plays the reload again";
    EXPECT_TRUE(visible(held));
}

// The weapon has neither a projectile template nor a spawn point. Both shots still have to count
// as fired, and the error must not be logged again with the second.
TEST_F(SequenceTest, MissingTemplatesAndSpawnPointsAreReportedOnceAndSkipped) {
    ArmControllerScript& arm = addWeapon([](ArmControllerScript& a) {
        a.ShootSettings.projectileWeapon = true;
        // Five rounds let the second shot follow without a reload in between.
        a.maxAmmoInMag = 5;
        a.currentAmmoInMag = 5;
    });
    settle();
    for (int shot = 0; shot < 2; ++shot) {
        ASSERT_EQ(holdFire(arm, 1), 1);
        frames(32);
    }
    int reports = 0;
    for (const std::string& line : log.errors())
        reports += line.find("cannot spawn its projectile") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

// With two ejectors each shot or reload drops two casings. A revolver keeps its own until the
// reload, so its row expects none after the shot and two after the reload.
TEST_F(SequenceTest, CasingsDropAfterTheirDelayAfterEachShotOrOnReload) {
    struct Row {
        const char* what;
        bool onReload;
        int fromShot, fromReload;
    };
    const Row rows[] = {{"after each shot", false, 2, 0}, {"revolver: on reload", true, 0, 2}};
    GameObject& casing = addTemplate("Casing");
    // Set on the template, so the copies carry it. The short time lets the casings of the shot
    // vanish before those of the reload are counted.
    casing.addComponent<CasingScript>().despawnTime = 0.5f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ArmControllerScript& arm = addWeapon([&](ArmControllerScript& a) {
            a.ReloadSettings.casingOnReload = row.onReload;
            a.ReloadSettings.casingDelay = 0.125f;
            a.Templates.casingTemplate = &casing;
            a.Spawnpoints.casingSpawnPoints = {&child(a, "Ejector A"), &child(a, "Ejector B")};
            a.currentAmmoInPack = 30;
        });
        settle();
        ASSERT_EQ(holdFire(arm, 1), 1);
        // One frame short of the delay; the next frame has to bring the casings.
        frames(framesFor(0.125f) - 1);
        EXPECT_EQ(copiesOf("Casing"), 0) << "not before the delay";
        frames(1);
        EXPECT_EQ(copiesOf("Casing"), row.fromShot);
        frames(32);
        EXPECT_EQ(copiesOf("Casing"), 0) << "gone after despawnTime";
        pressReload();
        frames(framesFor(0.125f));
        EXPECT_EQ(copiesOf("Casing"), row.fromReload);
        tw->destroy(arm.gameObject());
        // Long enough for the casings of the reload to despawn, so the next row starts its count
        // at zero.
        frames(40);
    }
}

// The rounds in the magazine are models that hide when the last one is gone and return partway
// through the reload. With 10 rounds left they have to stay visible throughout.
TEST_F(SequenceTest, BulletsInTheMagazineHideDuringAnEmptyReloadOnly) {
    struct Row {
        const char* what;
        int32_t mag;
        bool hidden;
    };
    const Row rows[] = {{"empty magazine", 0, true}, {"rounds left", 10, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<GameObject*> bullets;
        ArmControllerScript& arm = addWeapon([&](ArmControllerScript& a) {
            a.ReloadSettings.hasBulletInMag = true;
            // The chained assignment fills the weapon's list and the test's own list with the same
            // pointers.
            a.ReloadSettings.bulletInMag = bullets = {&child(a, "Round 1", true), &child(a, "Round 2", true)};
            a.currentAmmoInMag = row.mag;
            a.currentAmmoInPack = 30;
        });
        // A reload with rounds left needs idle arms and a key press, while an empty magazine
        // starts one without either.
        if (row.mag > 0) {
            settle();
            pressReload();
        } else {
            frames(2); // the empty magazine reloads by itself
        }
        for (GameObject* b : bullets) EXPECT_EQ(visible(b), !row.hidden);
        frames(framesFor(1.0f));
        for (GameObject* b : bullets) EXPECT_TRUE(visible(b)) << "shown after enableBulletTimer";
        tw->destroy(arm.gameObject());
        frames(1);
    }
}

// Everything about a copy is checked right after it is made, so size and sound have to be set up
// on creation and not in a later frame.
TEST_F(SequenceTest, ImpactEffectsScaleTheirHoleSoundAndRemoveThemselves) {
    ::zf::AudioClips::add("ping", 0.1f);
    GameObject& effect = addTemplate("Impact");
    GameObject& hole = tw->createObject("Hole", &effect.transform());
    auto& impact = effect.addComponent<ImpactScript>();
    impact.despawnTimer = 0.5f;
    impact.usesBulletHole = true;
    // The template refers to its own child. The scale is read from the copy's child further down,
    // so the reference in a copy has to point at the copy's hole and not at the template's.
    impact.bulletHoleSprite = &hole;
    impact.impactSounds = {"ping"};
    impact.audioSource = &effect.addComponent<AudioSource>();
    // This effect has no hole, no sounds and no audio source, and still has to remove itself in
    // time.
    GameObject& silent = addTemplate("Silent");
    silent.addComponent<ImpactScript>().despawnTimer = 0.5f;

    // The size is random, so ten copies test the range of 0.01 to 0.025 better than one would. All
    // three axes must get the same value, or the hole would be stretched.
    for (int i = 0; i < 10; ++i) {
        GameObject& copy = tw->instantiate(effect, {0, 1, 0}, Quat(1, 0, 0, 0));
        const Vec3 scale = copy.transform().child(0)->localScale();
        const float size = copy.getComponent<ImpactScript>()->randomSize;
        EXPECT_EQ(scale, Vec3(size, size, size));
        EXPECT_GE(size, 0.01f);
        EXPECT_LE(size, 0.025f);
        EXPECT_EQ(copy.getComponent<AudioSource>()->lastPlayed(), "ping");
    }
    tw->instantiate(silent, {0, 1, 0}, Quat(1, 0, 0, 0));
    // One frame before the 0.5 s are over all ten copies must still be there; two frames later all
    // are gone.
    frames(framesFor(0.5f) - 1);
    EXPECT_EQ(copiesOf("Impact"), 10);
    frames(2);
    EXPECT_EQ(copiesOf("Impact"), 0);
    EXPECT_EQ(copiesOf("Silent"), 0);
}

// The kick is checked by its direction in world space, with the casing turned half round. Forces
// applied in world axes would give the opposite signs.
TEST_F(SequenceTest, CasingsAreKickedInTheirOwnAxesAndRattleOnTheFloor) {
    ::zf::AudioClips::add("tink", 0.05f);
    GameObject& shell = addTemplate("Shell");
    shell.addComponent<Rigidbody>();
    shell.addComponent<BoxCollider>().size = {0.05f, 0.05f, 0.1f};
    auto& script = shell.addComponent<CasingScript>();
    script.SawnOffShotgunCasing = true;
    // Equal limits take the chance out of the kick and the spin, so the signs below are certain.
    script.minimumXForce = script.maximumXForce = 50;
    script.minimumYForce = script.maximumYForce = 20;
    script.minimumRotation = script.maximumRotation = 5;
    // Three seconds leave the casing time to land and rattle before it removes itself.
    script.despawnTime = 3;
    script.casingSounds = {"tink"};
    script.audioSource = &shell.addComponent<AudioSource>();

    // Turned half round: its own x and z point along world -x and -z.
    GameObject& copy = tw->instantiate(shell, {0, 0.5f, 0}, angleAxis(180, kUp));
    // The forces turn into velocity once physics has stepped.
    frames(2);
    const Vec3 v = copy.getComponent<Rigidbody>()->velocity();
    EXPECT_LT(v.x, 0) << "own +x is world -x";
    EXPECT_GT(v.z, 0) << "the sawn-off kick backward, own -z, is world +z";
    EXPECT_GT(glm::length(copy.getComponent<Rigidbody>()->angularVelocity()), 0);
    // Time to fall from half a unit up and strike the floor, which is what sets off the sound.
    frames(64);
    EXPECT_GE(copy.getComponent<AudioSource>()->playCount(), 1) << "it rattled on landing";
    EXPECT_EQ(copy.getComponent<AudioSource>()->lastPlayed(), "tink");
    frames(3 * 64);
    EXPECT_EQ(copiesOf("Shell"), 0);
}

} // namespace
} // namespace zf::test
