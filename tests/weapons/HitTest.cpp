// What a shot does to what it hits: damage by body part, the death push, dead bodies, pushes on
// loose bodies, barrels and tanks, impact effects by surface tag, shotgun pellets, and the
// accuracy model that spreads the rays.
#include "WeaponFixture.h"

#include <cmath>
#include <map>

#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Collider.h"
#include "platform/render/HitMarker.h"
#include "weapons/ExplosiveBarrelScript.h"
#include "weapons/GasTankScript.h"
#include "zombies/DamageManager.h"
#include "zombies/RagdollZombie.h"

namespace zf::test {

namespace {

using HitTest = WeaponTest;

// Each row expects 1000 minus its own loss: at 25 damage the head costs 3 * 25 = 75 and the body
// 25. A fresh zombie and weapon per row keep the losses from adding up, since health and the
// recorded push stay on the zombie.
TEST_F(HitTest, HeadTakesThreeTimesTheDamageAndTheKillingPushIsRecorded) {
    struct Row {
        const char* what;
        float height;
        float loss;
    };
    const Row rows[] = {{"head", kEyeHeight, 75}, {"body", kChestHeight, 25}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Zombie z = addZombie(5);
        ArmControllerScript& arm = addWeapon([](ArmControllerScript& a) { a.damage = 25; }, row.height);
        arm.Shoot();
        EXPECT_FLOAT_EQ(z.health->currentHP, 1000 - row.loss);
        EXPECT_EQ(arm.damageManager, z.health);
        EXPECT_NEAR(glm::length(z.health->damageForce), 500 * 20, 1);
        // The push is 500 * 20 = 10000 long, so a z part above 9900 keeps it within about 8
        // degrees of the line of fire. That leaves room for the accuracy spread, which turns each
        // shot a little.
        EXPECT_GT(z.health->damageForce.z, 9900);
        EXPECT_FALSE(z.health->damageExplosion);
        tw->destroy(*z.root);
        tw->destroy(arm.gameObject());
        // A frame passes after the destroy requests so that the next row's ray does not meet the
        // last row's zombie.
        frames(1);
    }
}

// Both the marker's visibility and its kind are checked, because the marker keeps one state from
// row to row and a stale one could pass for a new hit.
TEST_F(HitTest, TheHitMarkShowsOnAHurtingHitWithItsKindAndNotOnAMiss) {
    auto& marker = tw->createObject("HUD").addComponent<HitMarker>();
    struct Row {
        const char* what;
        float height;
        bool zombie;
        bool shown;
        HitMarker::Kind kind;
    };
    const Row rows[] = {{"head", kEyeHeight, true, true, HitMarker::Kind::Head},
                        {"body", kChestHeight, true, true, HitMarker::Kind::Body},
                        {"miss", kChestHeight, false, false, HitMarker::Kind::Body}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Showing the mark and letting it fade gives every row the same start: hidden, with the
        // kind left at Body. The head row therefore has to change the kind, and the miss row has
        // to leave the mark hidden.
        marker.Show(HitMarker::Kind::Body);
        frames(64); // faded out
        ASSERT_FALSE(marker.visible());
        // The miss row has nothing to shoot at, so the pointer stays null and the clean-up below
        // tests it first.
        GameObject* zombie = row.zombie ? addZombie(5).root : nullptr;
        ArmControllerScript& arm = addWeapon({}, row.height);
        arm.Shoot();
        EXPECT_EQ(marker.visible(), row.shown);
        if (row.shown) {
            EXPECT_EQ(marker.kind(), row.kind);
        }
        if (zombie) tw->destroy(*zombie);
        tw->destroy(arm.gameObject());
        frames(1);
    }
}

// The flag is set by hand while health stays at 1000, so damage wrongly dealt to a dead zombie
// would show in currentHP or damageForce. The disabled capsule is the evidence that the shot took
// the ragdoll path instead.
TEST_F(HitTest, ADeadZombieGetsTheRagdollPushInsteadOfDamage) {
    Zombie z = addZombie(5);
    z.health->isDead = true;
    ArmControllerScript& arm = addWeapon({}, kChestHeight);
    arm.Shoot();
    EXPECT_FLOAT_EQ(z.health->currentHP, 1000);
    EXPECT_EQ(z.health->damageForce, Vec3(0, 0, 0));
    EXPECT_FALSE(z.ragdoll->capsuleCollider->enabled()) << "the ragdoll push took the body capsule away";
}

// The box carries the Enemy tag but no DamageManager. The tag alone is enough for the impact
// effect, while the weapon's damageManager has to stay null and the shot has to get through
// without one.
TEST_F(HitTest, AZombieWithoutHealthOnlyShowsTheEffect) {
    GameObject& effect = addTemplate("EnemyImpact");
    GameObject& dummy = addBox("Dummy", "Enemy", 5);
    ArmControllerScript& arm = addWeapon([&](ArmControllerScript& a) { a.Templates.enemyImpactTemplate = &effect; });
    arm.Shoot();
    EXPECT_EQ(copiesOf("EnemyImpact"), 1);
    EXPECT_EQ(arm.damageManager, nullptr);
    EXPECT_EQ(dummy.tag, "Enemy");
}

// One weapon gets nine distinct templates and fires at one box after another. Counting the copies
// of all nine after each shot shows both that the right effect appeared and that no second one
// came with it.
TEST_F(HitTest, ImpactEffectIsChosenBySurfaceTag) {
    const char* const names[] = {"MetalStatic", "Metal", "WoodStatic", "Wood", "ConcreteStatic",
                                 "Concrete", "DirtStatic", "Dirt", "Enemy"};
    std::map<std::string, GameObject*> effects;
    for (const char* name : names) effects[name] = &addTemplate(std::string(name) + "Impact");
    ArmControllerScript& arm = addWeapon([&](ArmControllerScript& a) {
        auto& t = a.Templates;
        t.metalImpactStaticTemplate = effects["MetalStatic"];
        t.metalImpactTemplate = effects["Metal"];
        t.woodImpactStaticTemplate = effects["WoodStatic"];
        t.woodImpactTemplate = effects["Wood"];
        t.concreteImpactStaticTemplate = effects["ConcreteStatic"];
        t.concreteImpactTemplate = effects["Concrete"];
        t.dirtImpactStaticTemplate = effects["DirtStatic"];
        t.dirtImpactTemplate = effects["Dirt"];
        t.enemyImpactTemplate = effects["Enemy"];
    });
    struct Row {
        const char* tag;
        const char* effect; // nullptr: none
    };
    // Metal, wood, concrete and dirt have separate effects for their static and loose tags, while
    // both enemy tags share one. Planks count as wood, barrels and tanks as metal; doors and
    // untagged objects show none of the nine.
    const Row rows[] = {
        {"Metal (Static)", "MetalStatic"}, {"Metal", "Metal"},     {"Wood (Static)", "WoodStatic"},
        {"Wood", "Wood"},                  {"Plank", "Wood"},      {"Concrete (Static)", "ConcreteStatic"},
        {"Concrete", "Concrete"},          {"Dirt (Static)", "DirtStatic"}, {"Dirt", "Dirt"},
        {"Enemy (Static)", "Enemy"},       {"ExplosiveBarrel", "Metal"}, {"GasTank", "Metal"},
        {"Door", nullptr},                 {"Untagged", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        GameObject& target = addBox("Target", row.tag, 5);
        arm.Shoot();
        for (const char* name : names) {
            const std::string copy = std::string(name) + "Impact";
            // The null test comes first because a std::string must not be built from a null
            // pointer. For a row without an effect this is false for all names, so zero copies of
            // each are expected.
            const bool wanted = row.effect && std::string(row.effect) == name;
            EXPECT_EQ(copiesOf(copy), wanted ? 1 : 0) << copy;
            if (!wanted) continue;
            for (const auto& o : tw->activeScene().objects()) {
                if (o->name != copy || o->destroyRequested()) continue;
                // The box is placed 5 units away and its near face lies at 4.75, so an effect put
                // at the box's centre would fail here.
                EXPECT_NEAR(o->transform().position().z, 4.75f, 0.01f) << "at the hit point";
                EXPECT_LT(angleBetween(o->transform().forward(), {0, 0, -1}), 1.0f) << "facing out of the surface";
                // Several rows share an effect, Wood and Plank for example, so a copy left over
                // would make the next count 2. The loop is still walking the object list, so it
                // relies on destroy merely marking the object.
                tw->destroy(*o);
            }
        }
        tw->destroy(target);
        frames(1);
    }
}

// Three boxes with the same components differ in their tag alone. The Wood row shows that carrying
// the components is not enough to be set off, and all three have to be pushed.
TEST_F(HitTest, LooseBodiesArePushedAndBarrelsAndTanksAreSetOff) {
    struct Row {
        const char* tag;
        bool explode, isHit;
    };
    const Row rows[] = {{"ExplosiveBarrel", true, false}, {"GasTank", false, true}, {"Wood", false, false}};
    ArmControllerScript& arm = addWeapon({}, 1.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        // Both props' components on every box: the tag alone says which one the shot sets off.
        GameObject& prop = addBox("Prop", row.tag, 5, true);
        auto& barrel = prop.addComponent<ExplosiveBarrelScript>();
        // Equal limits leave no range for the delay. At 60 seconds neither prop can blow up and
        // disturb the velocity check.
        barrel.minTime = barrel.maxTime = 60; // it would not go off before the box is gone
        auto& tank = prop.addComponent<GasTankScript>();
        tank.explosionTimer = 60;
        frames(2);
        arm.Shoot();
        EXPECT_EQ(barrel.explode, row.explode);
        EXPECT_EQ(tank.isHit, row.isHit);
        // The push shows up as velocity once physics has stepped, so the check waits two frames.
        frames(2);
        EXPECT_GT(prop.getComponent<Rigidbody>()->velocity().z, 1) << "pushed along the shot";
        tw->destroy(prop);
        frames(1);
    }
}

// The bullet has to cost health without moving the body. Both are checked, because a shot that
// missed would leave the velocity at zero as well.
TEST_F(HitTest, ZombieBodiesAreNotPushedByTheBullet) {
    Zombie z = addZombie(5);
    Rigidbody& body = *z.root->getComponent<Rigidbody>();
    // A kinematic body does not answer to forces, so the test would pass even with a push. Made
    // dynamic, the body would show one; gravity is off so that falling adds no velocity of its
    // own.
    body.isKinematic = false;
    body.useGravity = false;
    frames(1);
    ArmControllerScript& arm = addWeapon({}, kChestHeight);
    arm.Shoot();
    frames(2);
    EXPECT_NEAR(glm::length(body.velocity()), 0, 1e-3f);
    EXPECT_LT(z.health->currentHP, 1000);
}

// Thirty pellets at 10 damage each take 300 of the 1000 points. A weapon that counted the blast as
// one hit would take just 10. At 3 units the cone is at most 2 / 15 * 3 = 0.4 in half-width,
// narrow enough for every pellet to land on the box.
TEST_F(HitTest, EveryShotgunPelletDamagesOnItsOwn) {
    GameObject& brute = addBox("Brute", "Enemy", 3);
    brute.addComponent<DamageManager>().HP = 1000;
    frames(1);
    ArmControllerScript& arm = addWeapon([&](ArmControllerScript& a) {
        a.ShootSettings.useShotgunSpread = true;
        a.Spawnpoints.bulletSpawnPoint = &tw->createObject("Barrel", &a.transform());
    });
    const int before = arm.currentAmmoInMag;
    arm.ShotgunShoot();
    EXPECT_FLOAT_EQ(brute.getComponent<DamageManager>()->currentHP, 1000 - 30 * 10);
    EXPECT_EQ(arm.currentAmmoInMag, before - 1) << "one round for all pellets";
}

TEST_F(HitTest, ShotgunPelletsStayInsideTheirCone) {
    // A wall of 20 x 20 at 10 units: the pellets land within spreadSize / 15 of the centre line.
    GameObject& wall = tw->createObject("Wall");
    wall.transform().setPosition({0, kEyeHeight, 10});
    // The wall is 0.1 thick and centred at z = 10, so its near face is at 9.95, the distance used
    // for the cone below.
    wall.addComponent<BoxCollider>().size = {20, 20, 0.1f};
    GameObject& holes = addTemplate("Hole");
    ArmControllerScript& arm = addWeapon([&](ArmControllerScript& a) {
        a.ShootSettings.useShotgunSpread = true;
        a.Spawnpoints.bulletSpawnPoint = &tw->createObject("Barrel", &a.transform());
        a.Templates.concreteImpactTemplate = &holes;
    });
    wall.tag = "Concrete";
    // No frame runs between placing the wall and firing, so physics has to be told of its position
    // by hand, or the rays would be tested against outdated colliders.
    tw->system<PhysicsWorld>().syncTransforms();
    arm.ShotgunShoot();
    // One hole per pellet. An assertion that stops the test is used because the width measured
    // below means nothing if some pellets went astray.
    ASSERT_EQ(copiesOf("Hole"), 30);
    float widest = 0;
    for (const auto& o : tw->activeScene().objects()) {
        // The template bears the same name as its copies, and its own position would be measured
        // as if a pellet had landed there.
        if (o->name != "Hole" || o->isTemplate()) continue;
        const Vec3 p = o->transform().position();
        // The centre line runs at eye height, so that height is taken off before the distance in
        // the wall's plane is measured.
        widest = std::max(widest, glm::length(Vec2(p.x, p.y - kEyeHeight)));
    }
    // The slope 2 / 15 times 9.95 gives about 1.33 units. The lower bound of 0.3 times that, about
    // 0.4, catches a spread that has collapsed to one point.
    const float cone = 2.0f / 15 * 9.95f; // half-width at the wall's face
    EXPECT_LE(widest, cone + 0.01f);
    EXPECT_GT(widest, cone * 0.3f) << "they do spread";
}

TEST_F(HitTest, AccuracyFallsWithHoldTimeDownToItsFloor) {
    struct Row {
        const char* what;
        bool melee, aiming;
        float holdTime, accuracyAimed;
        float accuracy;
    };
    const Row rows[] = {
        {"from the hip", false, false, 0, 0.99f, 0.95f},
        {"aimed, 1.5 s held", false, true, 1.5f, 0.99f, 0.84f},
        {"from the hip, held long: the floor", false, false, 10, 0.99f, 0.6f},
        {"aimed, held long: the aimed floor", false, true, 10, 0.99f, 0.7f},
        {"aimed below its floor is raised at once", false, true, 0, 0.5f, 0.7f},
        {"melee ignores aiming", true, true, 0.5f, 0.99f, 0.9f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ArmControllerScript& arm = addWeapon([&](ArmControllerScript& a) {
            a.MeleeSettings.isMeleeWeapon = row.melee;
            a.ShootSettings.accuracyAimed = row.accuracyAimed;
        });
        // GetAccuracy learns about aiming from this animator flag, so the flag has to be set on
        // the weapon's own animator before the call.
        animOf(arm).SetBool("isAiming", row.aiming);
        // No frame runs between this and the call, so the accuracy is worked out from exactly this
        // hold time.
        arm.holdTime = row.holdTime;
        EXPECT_NEAR(arm.GetAccuracy(), row.accuracy, 1e-5f);
        tw->destroy(arm.gameObject());
        frames(1);
    }
}

// The expected angle is (1 - accuracy) * 15 degrees per axis: 0.84 gives 2.4 and 0.6 gives 6.
// Accuracy is held to the range 0 to 1, so 1.5 gives no spread at all and -1 gives 15 degrees, not
// 30.
TEST_F(HitTest, SpreadRaysKeepTheirOriginAndStayWithinTheSpreadAngle) {
    ArmControllerScript& arm = addWeapon();
    // The origin is away from zero on every axis, so a ray that lost its origin would be noticed.
    const Ray base{{1, 2, 3}, {0, 0, 1}};
    struct Row {
        float accuracy;
        float spread; // degrees, per axis
    };
    const Row rows[] = {{0.84f, 2.4f}, {0.6f, 6.0f}, {1.0f, 0.0f}, {1.5f, 0.0f}, {-1.0f, 15.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.accuracy);
        float widest = 0;
        for (int i = 0; i < 200; ++i) {
            const Ray ray = arm.ReturnFireRayWithAccuracy(base, row.accuracy);
            EXPECT_EQ(ray.origin, base.origin);
            EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
            widest = std::max(widest, angleBetween(ray.direction, base.direction));
        }
        // Both axes can reach their limit in the same ray, which puts the widest angle near the
        // diagonal: for 2.4 degrees per axis about 3.4.
        EXPECT_LE(widest, row.spread * std::sqrt(2.0f) + 0.01f);
        if (row.spread > 0) {
            // With 200 random rays, one beyond half the per-axis limit is practically certain, so
            // a spread that is far too small fails here.
            EXPECT_GT(widest, row.spread * 0.5f);
        }
    }
}

// The results fit a turn towards world down for x and towards world right for y. A direction that
// already points there has nothing to turn about and has to come back unchanged, not as NaN from
// normalizing a zero axis. Ten degrees of x takes straight ahead to about (0, -0.174, 0.985).
TEST_F(HitTest, RotateByAnglesTiltsWithXAndTurnsWithY) {
    struct Row {
        const char* what;
        Vec3 direction;
        Vec2 angles;
        Vec3 expected;
    };
    const float s = std::sin(glm::radians(10.0f)), c = std::cos(glm::radians(10.0f));
    const Row rows[] = {
        {"x about world right: forward tilts down", {0, 0, 1}, {10, 0}, {0, -s, c}},
        {"y about world up: forward turns right", {0, 0, 1}, {0, 10}, {s, 0, c}},
        {"no angles: unchanged", {0.6f, 0, 0.8f}, {0, 0}, {0.6f, 0, 0.8f}},
        {"along world right the y turn has no axis", {1, 0, 0}, {0, 10}, {1, 0, 0}},
        {"along world down the x turn has no axis", {0, -1, 0}, {10, 0}, {0, -1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Vec3 turned = ArmControllerScript::RotateByAngles(row.direction, row.angles);
        EXPECT_NEAR(turned.x, row.expected.x, 1e-5f);
        EXPECT_NEAR(turned.y, row.expected.y, 1e-5f);
        EXPECT_NEAR(turned.z, row.expected.z, 1e-5f);
    }
}

} // namespace
} // namespace zf::test
