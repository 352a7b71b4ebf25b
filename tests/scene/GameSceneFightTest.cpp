// The game scene's fight as the game plays it: zombies come out at every spot of every spawn
// point and find their way to the building, the player's shots and the barrels hurt them, a
// nailed doorway holds them, and a wave wakes the current area's spawn points alone.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "flow/GameplaySettings.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/PlayerInput.h"
#include "platform/navigation/NavPath.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/Preferences.h"
#include "platform/services/SceneFile.h"
#include "support/TestWorld.h"
#include "ui/HoldTap.h"
#include "weapons/ArmControllerScript.h"
#include "weapons/ExplosiveBarrelScript.h"
#include "zombies/DamageManager.h"
#include "zombies/EnemySpawner.h"
#include "zombies/PlankManager.h"
#include "zombies/PlankPlace.h"
#include "zombies/PlankZombie.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

// Area 0 is the hub, so loops over the playing areas start at 1. SetUp asserts that the scene has
// exactly this many levels, which keeps area(i) in range.
constexpr int kAreas = 5; // the hub and four playing areas

class GameSceneFightTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
        SceneFile::resetErrorCount();
        // Only the tutorial is switched off. Wave and money keep their defaults, unlike in the
        // tests that start in a later game.
        tw->preferences().setInt("NeedTutorial", 0);
        ASSERT_TRUE(tw->loadSceneNow("GameScene"));
        // The first logged error becomes the failure message, so a broken scene file names its own
        // fault.
        ASSERT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
        gm = tw->findObjectOfType<GameplayManager>();
        ASSERT_NE(gm, nullptr);
        ASSERT_EQ(gm->levels.size(), size_t(kAreas));
        player = tw->findWithTag("Player");
        ASSERT_NE(player, nullptr);
        health = player->getComponent<DamageManager>();
    }
    void TearDown() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
    }

    GameObject* area(int i) { return gm->levels[static_cast<size_t>(i)].level; }
    // Climbs from the object to the root and compares each ancestor with the area's root object.
    // The root itself counts as inside, the hub gives 0, and anything outside all areas gives -1.
    int areaOf(const GameObject& o) {
        for (int i = 0; i < kAreas; ++i)
            for (const Transform* t = &o.transform(); t; t = t->parent())
                if (area(i) && &t->gameObject() == area(i)) return i;
        return -1;
    }
    // Inactive objects are included, because an area that is not being played may be switched off
    // with everything in it.
    template <typename T> std::vector<T*> inArea(int i) {
        std::vector<T*> out;
        for (T* c : tw->findObjectsOfType<T>(true))
            if (areaOf(c->gameObject()) == i) out.push_back(c);
        return out;
    }
    // Searches inactive objects too, so the marker is found even while its area is switched off.
    // The result is used unchecked, so the marker must exist.
    Vec3 spawnOf(int i) { return tw->findIncludingInactive("Player_Spawn_Level_" + std::to_string(i))->transform().position(); }
    /// The whole-metre spots at which a spawn point brings zombies out, grounded as it does.
    static std::vector<Vec3> spotsOf(EnemySpawner& s) {
        const Vec3 scale = s.transform().localScale();
        // Half the scale is cut towards zero: a scale of 5 gives 2, a scale of 1 gives 0. The
        // loops below take the absolute value, so a mirrored, negative scale works as well.
        const int hx = static_cast<int>(std::trunc(scale.x / 2)), hz = static_cast<int>(std::trunc(scale.z / 2));
        std::vector<Vec3> out;
        // The upper end is excluded and an axis with no extent still gives one spot. A scale of 5
        // by 1 gives x = -2, -1, 0, 1 at z = 0, four spots, so the result is never empty.
        for (int x = hx ? -std::abs(hx) : 0; x < std::max(std::abs(hx), 1); ++x)
            for (int z = hz ? -std::abs(hz) : 0; z < std::max(std::abs(hz), 1); ++z)
                out.push_back(s.DetectGround(s.transform().position() + Vec3(float(x), 0, float(z))));
        return out;
    }
    /// Brings a zombie out at a spot as its spawn point does.
    static void bringOut(GameObject& zombie, const Vec3& spot) {
        // The spot is a world position written as a local one; the two agree only while the
        // zombie's parent has no offset, turn or scale. The zombie is placed before it is switched
        // on, so it does not wake at its old place, and restarted last.
        zombie.transform().setLocalPosition(spot);
        zombie.setActive(true);
        zombie.getComponent<DamageManager>()->RestartZombie();
    }
    // Steps the game at 60 frames a second until the condition holds or the time is up. The
    // condition is asked before each frame and once more after the last, so one that already holds
    // costs no frame. It may have side effects, and some callers use that to act on the world at
    // every step.
    bool runUntil(double seconds, const std::function<bool()>& done) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (done()) return true;
            // The player is healed before each frame, so a long run is not cut short by his death.
            health->currentHP = health->maxHP;
            tw.frames(1);
        }
        return done();
    }

    LogCapture log;
    TestWorld tw;
    GameplayManager* gm = nullptr;
    GameObject* player = nullptr;
    DamageManager* health = nullptr;
};

TEST_F(GameSceneFightTest, FromEverySpotOfEverySpawnPointAPathLeadsThroughEachDoorwayOfItsArea) {
    NavigationWorld& nav = tw->system<NavigationWorld>();
    // Without a mesh every path query below would fail, so this gives one clear failure first.
    ASSERT_TRUE(nav.hasMesh());
    for (int i = 1; i < kAreas; ++i) {
        // A PlankZombie marks the outside of a doorway, which is where a zombie's path has to
        // lead.
        const auto doorways = inArea<PlankZombie>(i);
        ASSERT_GE(doorways.size(), 2u);
        for (EnemySpawner* s : inArea<EnemySpawner>(i))
            for (const Vec3& spot : spotsOf(*s)) {
                SCOPED_TRACE(s->gameObject().path() + " at " + std::to_string(spot.x) + ", " + std::to_string(spot.z));
                // A zombie placed there stands on the mesh where it was put.
                Vec3 onMesh;
                ASSERT_TRUE(nav.nearestPoly(spot, NavigationWorld::kNearExtents, onMesh)) << "off the mesh";
                // Only the ground distance counts; a difference in height is ignored. Being moved
                // by 0.2 m along x and 0.1 m along z gives about 0.22 and passes.
                EXPECT_LT(std::hypot(onMesh.x - spot.x, onMesh.z - spot.z), 0.3f) << "put aside by the mesh";
                for (PlankZombie* outside : doorways) {
                    SCOPED_TRACE("to " + outside->gameObject().path());
                    NavPath path;
                    const Vec3 to = outside->transform().position();
                    ASSERT_TRUE(nav.CalculatePath(spot, to, path));
                    // A successful call is not taken as enough: the path must also be complete,
                    // and its last corner must lie within half a metre of the doorway.
                    EXPECT_EQ(path.status, NavPath::Status::Complete);
                    ASSERT_FALSE(path.corners.empty());
                    EXPECT_LT(std::hypot(path.corners.back().x - to.x, path.corners.back().z - to.z), 0.5f) << "ends short";
                }
            }
    }
}

TEST_F(GameSceneFightTest, EveryZombieOfEveryAreaChasingThePlayerComesToADoorway) {
    tw.frames(2);
    for (int i = 1; i < kAreas; ++i) {
        SCOPED_TRACE("area " + std::to_string(i));
        // One area is awake at a time, so zombies of the others neither chase nor get in the way.
        for (int k = 0; k < kAreas; ++k) area(k)->setActive(k == i);
        std::vector<Vec3> doorways;
        for (PlankZombie* p : inArea<PlankZombie>(i)) doorways.push_back(p->transform().position());
        // The player guards the room amid its doorways (its far end, the spawn point, is out of
        // reach of a chase from some spawn points: they notice a player nearer than that).
        Vec3 guard(0);
        // Adds up to the mean position as long as an area has one PlankPlace for each doorway
        // counted. With two places at x = 4 and x = 10 the sum is 2 + 5 = 7. The height is then
        // taken from the spawn marker instead.
        for (PlankPlace* p : inArea<PlankPlace>(i)) guard += p->transform().position() / float(doorways.size());
        player->transform().setPosition(Vec3(guard.x, spawnOf(i).y, guard.z));
        // Within this of a doorway's outside a zombie is at it (one waits there behind another).
        constexpr float kAtADoorway = 3.0f;
        std::map<GameObject*, float> closest; // zombie -> nearest it came to a doorway
        for (EnemySpawner* s : inArea<EnemySpawner>(i)) {
            const std::vector<Vec3> spots = spotsOf(*s);
            for (size_t n = 0; n < s->enemyObjects.size(); ++n) {
                GameObject* z = s->enemyObjects[n];
                // Passes over zombies that are already out, including one that an earlier entry of
                // the lists has just brought out.
                if (z->activeSelf()) continue;
                // The stride of 7 spreads neighbours in the list over the area: with 16 spots the
                // first four zombies go to 0, 7, 14 and 5. It reaches every spot only when the
                // number of spots is not a multiple of 7.
                bringOut(*z, spots[n * 7 % spots.size()]);
                // Starts the chase at once, so the test does not depend on the zombie noticing the
                // player from its spot.
                z->getComponent<SmartZombieAI>()->isHumanTarget = true;
                closest[z] = 1e9f;
            }
        }
        ASSERT_FALSE(closest.empty());
        // The outcome is not asserted here; the loop below reports each zombie that fell short by
        // name, with its distance and place.
        runUntil(90, [&] {
            bool all = true;
            for (auto& [z, best] : closest) {
                for (const Vec3& d : doorways) {
                    const Vec3 at = z->transform().position();
                    // The least distance over the whole run is kept, so a zombie that reached a
                    // doorway and moved on still counts. It is updated for every zombie before the
                    // verdict is combined, so no distance goes stale.
                    best = std::min(best, std::hypot(at.x - d.x, at.z - d.z));
                }
                all = all && best < kAtADoorway;
            }
            return all;
        });
        for (auto& [z, best] : closest) {
            const Vec3 at = z->transform().position();
            EXPECT_LT(best, kAtADoorway) << z->path() << " came no nearer than " << best << " m to a doorway; it is at " << at.x
                                  << ", " << at.z;
            z->setActive(false);
        }
    }
}

TEST_F(GameSceneFightTest, AWaveSwitchesOnTheCurrentAreasSpawnPointsAloneAndItsEndSwitchesThemAllOff) {
    // Nobody opens a door here: the wave has to start by itself within openDoorTime.
    ASSERT_TRUE(runUntil(gm->openDoorTime, [&] { return gm->isWave; }));
    ASSERT_EQ(gm->currentLevel, 1);
    // Inactive spawn points are included, and more than eight are required, so that those of other
    // areas are there to be found off.
    std::vector<EnemySpawner*> all = tw->findObjectsOfType<EnemySpawner>(true);
    ASSERT_GT(all.size(), 8u);
    // Comparing for equality tests both sides at once: on inside area 1, off everywhere else.
    for (EnemySpawner* s : all) EXPECT_EQ(s->onActive, areaOf(s->gameObject()) == 1) << s->gameObject().path();
    // The condition also does the killing: at each step every active, living zombie takes 10000
    // damage. Spawn points go on bringing zombies out, so this repeats until the wave ends, for at
    // most 240 s.
    ASSERT_TRUE(runUntil(240, [&] {
        for (DamageManager* d : tw->findObjectsOfType<DamageManager>())
            if (!d->isPlayer && !d->isDead) d->ApplyDamage(10000);
        return !gm->isWave;
    }));
    // Uses the pointers gathered at the start of the wave, so the spawn points must still exist
    // when it ends.
    for (EnemySpawner* s : all) EXPECT_FALSE(s->onActive) << s->gameObject().path();
}

/// The player's pistol fired through the controls at a zombie of the hall 2 m ahead: a look a
/// little up finds its head, a look down its body.
struct AimedShot {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Positive looks down and negative looks up, so -6 raises the view by 6 degrees.
    float lookDown; ///< degrees
    // How many times the weapon's damage the hit must cost: 3 for the head, 1 for the body.
    int32_t headFactor;
};

// Adds the parameter to the existing fixture by multiple inheritance, which leaves the plain
// TEST_F cases of that fixture as they are.
class GameSceneShotTest : public GameSceneFightTest, public ::testing::WithParamInterface<AimedShot> {};

TEST_P(GameSceneShotTest, ThePistolHurtsAZombieOfTheHall) {
    const AimedShot c = GetParam();
    tw.frames(30); // the pistol is drawn
    auto* arm = tw->findObjectOfType<ArmControllerScript>();
    ASSERT_NE(arm, nullptr);
    ASSERT_EQ(arm->gameObject().name, "Pistol");
    GameObject* shambler = tw->findIncludingInactive("Shambler_1_SouthWest_0");
    ASSERT_NE(shambler, nullptr);
    const Vec3 ahead = player->transform().forward();
    // The height is removed before normalising, so the zombie stands a full 2 m away even if the
    // player's forward is tilted.
    Vec3 at = player->transform().position() + glm::normalize(Vec3(ahead.x, 0, ahead.z)) * 2.0f;
    at.y = tw->findIncludingInactive("Spawn_1_SouthWest")->getComponent<EnemySpawner>()->DetectGround(at).y;
    bringOut(*shambler, at);
    auto* zombieHealth = shambler->getComponent<DamageManager>();
    auto* ai = shambler->getComponent<SmartZombieAI>();
    // The zombie gets one frame after its restart before its AI fields are overridden and its
    // health is read.
    tw.frames(1);
    ai->isHumanTarget = false;
    ai->timethink = 100000; // it stands
    const float before = zombieHealth->currentHP;
    auto* input = player->getComponent<PlayerInput>();
    InputState look;
    // The sign is turned because a positive look.y raises the view: a lookDown of 20 is fed as
    // -20.
    look.look = {0, -c.lookDown};
    input->feed(look);
    // The look gets a frame of its own before the trigger is pulled, so the shot leaves along the
    // new direction.
    tw.frames(1);
    const int32_t rounds = arm->currentAmmoInMag;
    InputState fire;
    fire.shootHeld = true;
    input->feed(fire);
    tw.frames(1);
    // Exactly one round must be gone. This tells a gun that did not fire from a shot that missed,
    // and rules out a second shot adding to the damage.
    ASSERT_EQ(arm->currentAmmoInMag, rounds - 1) << "no shot";
    // The loss is worked out from the weapon's own damage: with a damage of 10 the head costs 30
    // and the body 10. Rebalancing the pistol does not break the test, but changing the head
    // multiplier does.
    EXPECT_FLOAT_EQ(zombieHealth->currentHP, before - float(c.headFactor * arm->damage));
}

INSTANTIATE_TEST_SUITE_P(Aims, GameSceneShotTest,
                         ::testing::Values(AimedShot{"AtTheHead", -6, 3}, AimedShot{"AtTheBody", 20, 1}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(GameSceneFightTest, ABarrelThatGoesOffBesideAZombieOfTheHallHurtsIt) {
    tw.frames(2);
    GameObject* barrel = tw->findIncludingInactive("ExplosiveBarrel_1_0");
    ASSERT_NE(barrel, nullptr);
    GameObject* walker = tw->findIncludingInactive("Walker_1_SouthWest_0");
    const Vec3 beside = barrel->transform().position() + Vec3(1.5f, 0, 0);
    // The spot 1.5 m along x from the barrel is put on the ground first, so the zombie does not
    // start at the height of the barrel's centre.
    bringOut(*walker, tw->findIncludingInactive("Spawn_1_SouthWest")->getComponent<EnemySpawner>()->DetectGround(beside));
    tw.frames(1);
    auto* zombieHealth = walker->getComponent<DamageManager>();
    const float before = zombieHealth->currentHP;
    // Sets the barrel off by its flag, so neither aim nor the barrel's health plays a part.
    barrel->getComponent<ExplosiveBarrelScript>()->explode = true;
    // Allows up to 3 s for the blast and stops at the first loss of health. The result is ignored
    // because the line below repeats the check with a message.
    runUntil(3, [&] { return zombieHealth->currentHP < before; });
    EXPECT_LT(zombieHealth->currentHP, before) << "the blast did not reach the zombie";
}

TEST_F(GameSceneFightTest, ANailedDoorwayOfTheHallHoldsAZombieThatBeatsOnItsPlanks) {
    tw.frames(2);
    // The player nails the south-east doorway shut from inside, then steps back into the hall.
    GameObject* doorway = tw->findIncludingInactive("Doorway_SouthEast");
    ASSERT_NE(doorway, nullptr);
    auto* place = doorway->getComponentInChildren<PlankPlace>();
    ASSERT_NE(place, nullptr);
    // Takes x and z from the nailing place but the height from the spawn marker, so the player
    // stands on the floor whatever the height of the place.
    player->transform().setPosition(Vec3(place->transform().position().x, spawnOf(1).y, place->transform().position().z));
    auto* nailButton = tw->findIncludingInactive("NailButton")->getComponent<HoldTap>();
    ASSERT_NE(nailButton, nullptr);
    // The button stays pressed through the whole wait and is released only when every plank is up.
    nailButton->OnPointerDownButton();
    ASSERT_TRUE(runUntil(12, [&] {
        // An empty list would satisfy this at once; the count of three planks further down makes
        // sure that there were some.
        return std::all_of(place->plankPlaces.begin(), place->plankPlaces.end(), [](auto& s) { return s.onPlace; });
    })) << "the planks did not go up";
    nailButton->OnPointerUpButton();
    // For this south wall +z leads into the building and -z out of it. All the offsets and
    // comparisons below rest on that.
    const Vec3 inside = place->transform().position() + Vec3(0, 0, 6);
    player->transform().setPosition(Vec3(inside.x, spawnOf(1).y, inside.z));
    tw.frames(30);

    // A zombie outside that doorway goes for the player and stops at the planks.
    GameObject* walker = tw->findIncludingInactive("Walker_1_SouthEast_0");
    auto* spawner = tw->findIncludingInactive("Spawn_1_SouthEast")->getComponent<EnemySpawner>();
    const Vec3 barricade = doorway->getComponentInChildren<PlankZombie>()->transform().position();
    // Four metres further out than the place where zombies stop, so the walker has to come to the
    // doorway by itself.
    const Vec3 outside = barricade + Vec3(0, 0, -4);
    bringOut(*walker, spawner->DetectGround(outside));
    auto* ai = walker->getComponent<SmartZombieAI>();
    ai->isHumanTarget = true;
    std::vector<PlankManager*> planks;
    // Other doorways may have planks too; the 3 m radius keeps only those of this one.
    for (PlankManager* p : tw->findObjectsOfType<PlankManager>())
        if (glm::distance(p->transform().position(), place->transform().position()) < 3) planks.push_back(p);
    ASSERT_EQ(planks.size(), 3u);
    // The health is summed so that a blow on whichever plank the zombie picks shows as a drop.
    auto plankHealth = [&] {
        float sum = 0;
        for (PlankManager* p : planks) sum += p->currentHP;
        return sum;
    };
    const float whole = plankHealth();
    EXPECT_TRUE(runUntil(20, [&] { return plankHealth() < whole; })) << "no blow on the planks";
    EXPECT_FALSE(ai->isPlayerHit) << "held at the barricade";
    // With the barricade at z = -10 and the doorway at z = -9, the zombie must end between -12 and
    // -9: near the planks, but not through them.
    EXPECT_GT(walker->transform().position().z, barricade.z - 2) << "came to the doorway";
    EXPECT_LT(walker->transform().position().z, doorway->transform().position().z) << "still outside";
}

/// Zombies held at the hall's nailed south-east doorway lose the player while he is away at the
/// far end of the building; when he is back in the hall and the planks are gone, they come in
/// after him.
TEST_F(GameSceneFightTest, ZombiesThatLostThePlayerAtANailedDoorwayComeInOnceItsPlanksAreGone) {
    tw.frames(2);
    GameObject* doorway = tw->findIncludingInactive("Doorway_SouthEast");
    auto* place = doorway->getComponentInChildren<PlankPlace>();
    player->transform().setPosition(Vec3(place->transform().position().x, spawnOf(1).y, place->transform().position().z));
    auto* nailButton = tw->findIncludingInactive("NailButton")->getComponent<HoldTap>();
    nailButton->OnPointerDownButton();
    ASSERT_TRUE(runUntil(12, [&] {
        return std::all_of(place->plankPlaces.begin(), place->plankPlaces.end(), [](auto& s) { return s.onPlace; });
    })) << "the planks did not go up";
    nailButton->OnPointerUpButton();
    player->transform().setPosition(spawnOf(1));

    auto* ground = tw->findIncludingInactive("Spawn_1_SouthEast")->getComponent<EnemySpawner>();
    const Vec3 barricade = doorway->getComponentInChildren<PlankZombie>()->transform().position();
    std::vector<SmartZombieAI*> zombies;
    for (const char* name : {"Walker_1_SouthEast_0", "Walker_1_SouthEast_1", "Shambler_1_SouthEast_0"}) {
        GameObject* z = tw->findIncludingInactive(name);
        // The count is read before the zombie is added, so the three stand at x offsets of -1, 0
        // and 1 m, side by side and 3 m outside the barricade.
        bringOut(*z, ground->DetectGround(barricade + Vec3(float(zombies.size()) - 1, 0, -3)));
        zombies.push_back(z->getComponent<SmartZombieAI>());
        zombies.back()->isHumanTarget = true;
    }
    // A false isPlayerHit is read as being held, as in the test above. One such zombie is enough
    // to go on.
    ASSERT_TRUE(runUntil(30, [&] { return std::any_of(zombies.begin(), zombies.end(), [](auto* z) { return !z->isPlayerHit; }); }))
        << "held at the planks";

    // Away past their stop distance: they give up the chase and wander.
    player->transform().setPosition(spawnOf(4) + Vec3(0, 0, 8));
    // All three must have dropped the chase before the planks go; one still chasing would come in
    // without testing the case.
    ASSERT_TRUE(runUntil(5, [&] {
        return std::none_of(zombies.begin(), zombies.end(), [](auto* z) { return z->isHumanTarget; });
    })) << "they lost him";
    // The health is set to zero directly, without a blow, and only for planks within 3 m of this
    // doorway.
    for (PlankManager* p : tw->findObjectsOfType<PlankManager>())
        if (glm::distance(p->transform().position(), place->transform().position()) < 3) p->currentHP = 0;
    // The condition never holds, so this simply lets 30 s pass, in which the zombies wander with
    // the doorway open and the player away.
    runUntil(30, [] { return false; });

    player->transform().setPosition(spawnOf(1));
    const float wall = doorway->transform().position().z;
    // One metre beyond the wall is asked for, so a zombie standing in the doorway itself does not
    // count as inside.
    auto allIn = [&] {
        return std::all_of(zombies.begin(), zombies.end(), [&](auto* z) { return z->transform().position().z > wall + 1; });
    };
    // Stops early when all are in. The loop below gives the verdict for each zombie, with its
    // place and AI state if it is still out.
    runUntil(60, allIn);
    for (SmartZombieAI* z : zombies) {
        const Vec3 at = z->transform().position();
        EXPECT_GT(at.z, wall + 1) << z->gameObject().path() << " is still out at " << at.x << ", " << at.z
                                  << " (state " << z->state << ")";
    }
}

} // namespace
} // namespace zf::test
