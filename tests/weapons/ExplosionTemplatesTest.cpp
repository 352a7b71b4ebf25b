// The game's explosive templates: they load cleanly, and copies of them work as the weapon
// controller and the level make them.
#include "ExplosionYard.h"

#include "platform/core/Transform.h"
#include "platform/services/ObjectPool.h"
#include "platform/services/SceneFile.h"
#include "weapons/ExplosionScript.h"
#include "weapons/ExplosiveBarrelScript.h"
#include "weapons/GasTankScript.h"
#include "weapons/GrenadeScript.h"
#include "weapons/ProjectileScript.h"
#include "zombies/DamageManager.h"

namespace zf::test {
namespace {

// Compares type names as text, so the wanted component can come from a table of strings, where
// getComponent needs the type at compile time.
bool hasComponent(GameObject& o, const std::string& type) {
    for (const auto& c : o.components())
        if (type == c->typeName()) return true;
    return false;
}

TEST(ExplosiveTemplates, LoadWithoutErrorsAndCarryTheirBehaviour) {
    struct Row {
        const char* name;
        const char* behaviour; ///< nullptr: a plain object
    };
    const Row rows[] = {
        {"ExplosiveBarrel", "ExplosiveBarrelScript"}, {"GasTank", "GasTankScript"},
        {"DestroyedBarrel", nullptr}, {"DestroyedGasTank", nullptr},
        {"Explosion", "ExplosionScript"}, {"ExplosionMetal", "ExplosionScript"},
        {"ExplosionWood", "ExplosionScript"}, {"ExplosionConcrete", "ExplosionScript"},
        {"ExplosionDirt", "ExplosionScript"}, {"ExplosionEnemy", "ExplosionScript"},
        {"Rocket", "ProjectileScript"}, {"Grenade", "GrenadeScript"},
        {"SmokeGrenade", "GrenadeScript"}, {"FlashbangGrenade", "GrenadeScript"},
        {"SmokeEffect", nullptr}, {"FlashImage", "OpacityGroup"},
    };
    TestWorld tw;
    LogCapture log;
    // Set back before the lookups, so the count read after the loop belongs to the templates in
    // the table.
    SceneFile::resetErrorCount();
    for (const Row& row : rows) {
        GameObject* t = tw->findTemplate(row.name);
        ASSERT_NE(t, nullptr) << row.name;
        if (row.behaviour) {
            // Reported without stopping, so one run names each template that lacks its behaviour.
            EXPECT_TRUE(hasComponent(*t, row.behaviour)) << row.name;
        }
    }
    EXPECT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
    auto* smoke = tw->findTemplate("SmokeGrenade")->getComponent<GrenadeScript>();
    ASSERT_NE(smoke->smokeParticles, nullptr);
    EXPECT_TRUE(smoke->isSmokeGrenade);
    EXPECT_TRUE(tw->findTemplate("FlashbangGrenade")->getComponent<GrenadeScript>()->isFlashbang);
    auto* tank = tw->findTemplate("GasTank")->getComponent<GasTankScript>();
    // These links point to other components of the template, so they are set only if loading has
    // resolved each of them.
    EXPECT_TRUE(tank->lightObject && tank->flameParticles && tank->smokeParticles && tank->flameSound && tank->impactSound);
    // The roar and the bump need separate sources, as the tank tests count the plays of each on
    // its own.
    EXPECT_NE(tank->flameSound, tank->impactSound);
}

/// The yard with the game's pools: explosions, destroyed barrels and tanks from the templates.
void addGamePools(ExplosionYard& yard) {
    World& w = yard.tw.world();
    GameObject& holder = w.createObject("GamePools");
    // Inactive while the list is filled, so the pool does not start with an empty one.
    holder.setActive(false);
    holder.addComponent<ObjectPool>().pools = {{"Explosions", w.findTemplate("Explosion"), 3},
                                               {"DestroyedBarrels", w.findTemplate("DestroyedBarrel"), 2},
                                               {"DestroyedGasTanks", w.findTemplate("DestroyedGasTank"), 2}};
    holder.setActive(true);
}

// One rocket starts the whole chain: it strikes near the barrel, the barrel goes off, and the gas
// tank beside it is set off, flies and explodes. A grenade dropped later is checked by itself.
TEST(ExplosiveTemplates, CopiesExplodeAsTheGameMakesThem) {
    ExplosionYard yard(7);
    World& w = yard.tw.world();
    // The yard's own pools come first; the game's templates get pools of their own names.
    for (ObjectPool* p : w.findObjectsOfType<ObjectPool>()) p->gameObject().setActive(false);
    // These pools bear the same names as the yard's, so the yard's had to be switched off first;
    // with both active a name would not tell them apart.
    addGamePools(yard);
    YardZombie z = yard.zombie({4, 0, 4});
    w.instantiate(*w.findTemplate("ExplosiveBarrel"), {0, 0.6f, 8}, Quat(1, 0, 0, 0));
    w.instantiate(*w.findTemplate("GasTank"), {-3, 0.5f, 8}, Quat(1, 0, 0, 0));
    // Lets the barrel and the tank run their start steps and come to rest before anything hits
    // them.
    yard.frames(16);
    // A rocket as the launcher fires it: from the muzzle, along the muzzle's forward axis.
    const Vec3 muzzle{0, 1.5f, 0};
    // The shot goes from a height of 1.5 to the barrel's centre at 0.6, eight units ahead, so it
    // points slightly down. The zombie at x = 4 stands beside this line, not in it.
    w.instantiate(*w.findTemplate("Rocket"), muzzle, lookRotation(Vec3{0, 0.6f, 8} - muzzle));
    yard.seconds(1);
    EXPECT_EQ(yard.activeCopies("Rocket"), 0);
    EXPECT_EQ(yard.activeCopies("ExplosiveBarrel"), 0) << "struck or set off by the blast";
    EXPECT_EQ(yard.activeCopies("DestroyedBarrel"), 1);
    // In the barrel tests one barrel takes 100 from such a zombie, so 200 needs a second explosion
    // as well.
    EXPECT_GE(z.health->maxHP - z.health->currentHP, 200) << "the rocket and the barrel";
    yard.seconds(4);
    EXPECT_EQ(yard.activeCopies("GasTank"), 0) << "set off, flown and exploded";
    EXPECT_EQ(yard.activeCopies("DestroyedGasTank"), 1);
    // The names must match in full, so effects such as "ExplosionConcrete" are not counted, and
    // the rocket's own effect does not raise the number.
    EXPECT_EQ(yard.activeCopies("Explosion"), 2) << "the barrel's and the tank's, from the pool";

    w.instantiate(*w.findTemplate("Grenade"), {0, 1.5f, 0}, Quat(1, 0, 0, 0));
    // Long enough for the grenade to fall, run out its timer and be removed.
    yard.seconds(5.1);
    EXPECT_EQ(yard.activeCopies("Grenade"), 0);
    EXPECT_GE(yard.activeCopies("ExplosionConcrete"), 1) << "the floor is concrete";
}

} // namespace
} // namespace zf::test
