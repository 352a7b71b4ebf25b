// Spawn points: how many zombies come out, where, and when.
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "flow/GameplayManager.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "support/GameSceneFixture.h"
#include "zombies/DamageManager.h"
#include "zombies/EnemySpawner.h"

namespace zf::test {
namespace {

// Drives spawn points against a GameplayManager whose waves are stopped, to check how many zombies
// come out, where they are put and when. SetUp silences the scene's own spawn points, lays a floor
// and empties the remaining counts. spawner() builds a spawn point with its own inactive zombies,
// and alive() counts those in play. Some tests let time run so that the spawn point acts by
// itself; others call its methods directly to look at a single step.
class EnemySpawnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.start();
        gm = &scene.manager();
        gm->StopGame(); // the test drives the spawn points itself
        for (EnemySpawner* s : tw->findObjectsOfType<EnemySpawner>(true)) s->onActive = false;
        GameObject& ground = tw->createObject("Ground");
        ground.isStatic = true;
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height at which
        // grounded zombies are expected.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {200, 1, 200};
        // One count per level, with level 1 in slot 0. Each test that lets spawn points run by
        // themselves sets the counts it needs.
        gm->zombiesCount = {0, 0, 0};
    }
    EnemySpawner& spawner(int32_t level, int zombies, Vec3 scale = {1, 1, 1}) {
        GameObject& o = tw->createObject("Spawner");
        o.tag = "EnemySpawner";
        // Three units above the floor, so a spot dropped to the ground (y = 0) can be told from
        // one left at the spawn point's height.
        o.transform().setPosition({0, 3, 0});
        // The scale sets how far the spots may lie from the centre along x and z.
        o.transform().setLocalScale(scale);
        auto& s = o.addComponent<EnemySpawner>();
        s.spawnLevel = level;
        for (int i = 0; i < zombies; ++i) {
            GameObject& z = tw->createObject("Zombie");
            z.tag = "Enemy";
            auto& dm = z.addComponent<DamageManager>();
            dm.zombieLevel = level;
            dm.deadSound = {"zombie_death"};
            // Switched off, the zombie waits in the list until the spawn point brings it out.
            z.setActive(false);
            s.enemyObjects.push_back(&z);
        }
        return s;
    }
    int alive(int32_t level) {
        int n = 0;
        // Zombies still waiting are inactive and do not turn up in this search, so only those
        // brought out are counted.
        for (DamageManager* d : tw->findObjectsOfType<DamageManager>())
            if (!d->isDead && d->zombieLevel == level && !d->isPlayer) ++n;
        return n;
    }
    TestWorld tw;
    GameSceneFixture scene{tw};
    GameplayManager* gm = nullptr;
};

TEST_F(EnemySpawnerTest, SeveralSpawnPointsBringOutOnlyTheRemainingCount) {
    EnemySpawner& a = spawner(1, 5);
    EnemySpawner& b = spawner(1, 5);
    gm->zombiesCount[0] = 2;
    tw.frames(1);
    a.onActive = b.onActive = true;
    // Long enough for each point to bring out all five of its zombies at about 3 seconds apiece,
    // so a total of 2 must come from the count they share.
    tw.seconds(20);
    EXPECT_EQ(alive(1), 2);
    EXPECT_EQ(a.currentObject + b.currentObject, 2);

    // One dies: one left to kill and one alive, so no third comes.
    for (DamageManager* d : tw->findObjectsOfType<DamageManager>())
        if (!d->isPlayer && d->zombieLevel == 1) {
            // The kill lowers zombiesCount[0] from 2 to 1, which the one zombie still alive
            // already covers.
            d->ApplyDamage(1000);
            break;
        }
    tw.seconds(20);
    EXPECT_EQ(gm->zombiesCount[0], 1);
    EXPECT_EQ(alive(1), 1);
    EXPECT_EQ(a.currentObject + b.currentObject, 2);
}

// The count each spawn point takes every frame: active objects tagged "Enemy" whose health
// component is alive and of the level asked for.
TEST_F(EnemySpawnerTest, ZombieCountTakesActiveLivingEnemiesOfTheLevel) {
    // It has no zombies of its own, so it cannot change the number it is asked to count.
    EnemySpawner& s = spawner(2, 0);
    struct Case {
        const char* what;
        std::function<void(GameObject&, DamageManager&)> change;
        bool counts;
    } cases[] = {
        {"alive", [](GameObject&, DamageManager&) {}, true},
        {"health switched off", [](GameObject&, DamageManager& d) { d.setEnabled(false); }, true},
        {"dead", [](GameObject&, DamageManager& d) { d.isDead = true; }, false},
        {"other level", [](GameObject&, DamageManager& d) { d.zombieLevel = 1; }, false},
        {"inactive", [](GameObject& o, DamageManager&) { o.setActive(false); }, false},
        {"inactive parent", [](GameObject& o, DamageManager&) { o.transform().parent()->gameObject().setActive(false); }, false},
        {"untagged", [](GameObject& o, DamageManager&) { o.tag = "Untagged"; }, false},
        {"retagged back", [](GameObject& o, DamageManager&) {
             // The tag leaves "Enemy" and returns before the count is taken; the zombie must be
             // counted once, neither lost nor doubled.
             o.tag = "EnemyHead";
             o.tag = "Enemy";
         }, true},
        {"removal asked", [](GameObject& o, DamageManager&) { o.world().destroy(o); }, false},
        {"off and on again", [](GameObject& o, DamageManager&) {
             // The same check for the active state: the zombie has to be back in the count without
             // a frame in between.
             o.setActive(false);
             o.setActive(true);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t before = s.CheckZombieCount(2);
        // The parent gives the "inactive parent" case something to switch off, and destroying it
        // removes the zombie and its bone together.
        GameObject& holder = tw->createObject("Holder");
        GameObject& z = tw->createObject("Zombie", &holder.transform());
        z.tag = "Enemy";
        GameObject& bone = tw->createObject("Bone", &z.transform());
        bone.tag = "Enemy"; // bones are tagged too, without health of their own
        auto& dm = z.addComponent<DamageManager>();
        dm.zombieLevel = 2;
        // No frame runs between the change and the count, so the count must reflect tags, activity
        // and requested removals at once.
        c.change(z, dm);
        EXPECT_EQ(s.CheckZombieCount(2) - before, c.counts ? 1 : 0);
        tw->destroy(holder);
        tw.frames(1);
        EXPECT_EQ(s.CheckZombieCount(2), before) << "gone with its removal";
    }
}

TEST_F(EnemySpawnerTest, SpotsAreWholeMetreOffsetsOnTheGround) {
    struct Case {
        Vec3 scale;
        int minX, maxX, minZ, maxZ;
    };
    // The expected ranges run from minus half the scale, cut to a whole number, up to but not
    // including plus that half. A scale of 7 gives 3, so -3 to 2; 4 gives -2 to 1; 1 gives 0, so
    // only the centre.
    for (Case c : {Case{{1, 1, 1}, 0, 0, 0, 0}, Case{{7, 1, 1}, -3, 2, 0, 0}, Case{{4, 1, 6}, -2, 1, -3, 2}}) {
        EnemySpawner& s = spawner(1, 1, c.scale);
        std::set<int> xs, zs;
        // An axis has at most 6 possible offsets, so 200 draws all but surely reach both ends of
        // each range.
        for (int i = 0; i < 200; ++i) {
            // The only zombie and the index are put back each round, so the same object can be
            // placed again.
            s.enemyObjects[0]->setActive(false);
            s.indexSpawn = 0;
            s.SpawnNewObject();
            const Vec3 p = s.enemyObjects[0]->transform().position();
            EXPECT_NEAR(p.y, 0, 1e-3) << "grounded";
            xs.insert(static_cast<int>(std::lround(p.x)));
            zs.insert(static_cast<int>(std::lround(p.z)));
        }
        EXPECT_EQ(*xs.begin(), c.minX);
        EXPECT_EQ(*xs.rbegin(), c.maxX);
        EXPECT_EQ(*zs.begin(), c.minZ);
        EXPECT_EQ(*zs.rbegin(), c.maxZ);
        tw->destroy(s.gameObject());
    }
}

TEST_F(EnemySpawnerTest, NoGroundLeavesTheSpotAtTheSpawnPointsHeight) {
    EnemySpawner& s = spawner(1, 1);
    // The ground is 200 wide around the origin and ends at 100, so there is nothing below this
    // point.
    s.transform().setPosition({500, 3, 500}); // beyond the ground
    s.indexSpawn = 0;
    s.SpawnNewObject();
    EXPECT_NEAR(s.enemyObjects[0]->transform().position().y, 3, 1e-4);
}

TEST_F(EnemySpawnerTest, DelaysCapsAndTheWaveThreeRule) {
    gm->zombiesCount = {10, 10, 10};
    // The first spawn waits timeSpawn + timeDelay, later ones timeSpawn.
    EnemySpawner& delayed = spawner(1, 6);
    delayed.timeDelay = 5;
    tw.frames(1);
    // The usual interval of about 3 seconds plus the delay of 5 puts the first spawn near 8
    // seconds: none at 7.9, one at 8.1. The second is due near 11, between the checks at 10.9 and
    // 11.2.
    tw.seconds(7.9);
    EXPECT_EQ(delayed.currentObject, 0);
    tw.seconds(0.2);
    EXPECT_EQ(delayed.currentObject, 1);
    tw.seconds(2.8);
    EXPECT_EQ(delayed.currentObject, 1);
    tw.seconds(0.3);
    EXPECT_EQ(delayed.currentObject, 2);
    delayed.onActive = false;

    // allObject ends the spawn point for good.
    EnemySpawner& limited = spawner(2, 6);
    limited.allObject = 4;
    // At this pace 5 seconds would bring out all six zombies, so stopping at 4 is the work of
    // allObject.
    limited.timeSpawn = 0.1f;
    tw.seconds(5);
    EXPECT_EQ(limited.currentObject, 4);
    EXPECT_EQ(limited.spawnList.size(), 4u);

    // In wave 3 a level-3 spawn point only ever brings out its first object.
    gm->currentWave = 3;
    EnemySpawner& brutes = spawner(3, 4);
    // Ten are left to kill at level 3 and four objects are waiting, with time for them all, so the
    // single spawn comes from the wave rule.
    brutes.timeSpawn = 0.1f;
    tw.seconds(3);
    EXPECT_EQ(brutes.currentObject, 1);
    EXPECT_TRUE(brutes.enemyObjects[0]->activeSelf());
    for (size_t i = 1; i < brutes.enemyObjects.size(); ++i) EXPECT_FALSE(brutes.enemyObjects[i]->activeSelf());
}

TEST_F(EnemySpawnerTest, AnObjectBroughtOutTwiceCountsTwice) {
    gm->zombiesCount = {10, 0, 0};
    EnemySpawner& s = spawner(1, 1);
    // Room for two, but only one object in the list, so the second spawn has to use the same
    // object again.
    s.maxObject = 2;
    s.timeSpawn = 0.1f;
    tw.frames(1);
    s.onActive = true;
    tw.seconds(0.5);
    ASSERT_EQ(s.currentObject, 1);
    // Once inactive it can be brought out again, although its first entry in the list remains.
    s.enemyObjects[0]->setActive(false); // left play unseen, without dying
    tw.seconds(0.5);
    ASSERT_EQ(s.currentObject, 2);
    s.ObjectExistCheck();
    EXPECT_EQ(s.objectsNumber, 2) << "listed twice, active once";
    // Off and on between two frames, the object is active again by the time the spawn point next
    // runs, so no place becomes free.
    s.enemyObjects[0]->setActive(false);
    s.enemyObjects[0]->setActive(true);
    tw.seconds(2);
    EXPECT_EQ(s.currentObject, 2) << "at maxObject while it stays active";
}

TEST_F(EnemySpawnerTest, ZombiesThatCannotBePlayedAreReportedAndLeftOut) {
    LogCapture log;
    GameObject& o = tw->createObject("Spawner");
    // Kept inactive while the list is filled, so that the entries are checked when the object is
    // switched on, with the list complete.
    o.setActive(false);
    auto& s = o.addComponent<EnemySpawner>();
    s.spawnLevel = 2;
    auto zombie = [&](const char* name, int32_t level, bool sounds) {
        GameObject& z = tw->createObject(name);
        z.tag = "Enemy";
        auto& dm = z.addComponent<DamageManager>();
        dm.zombieLevel = level;
        if (sounds) dm.deadSound = {"zombie_death"};
        z.setActive(false);
        s.enemyObjects.push_back(&z);
    };
    zombie("Good", 2, true);
    zombie("WrongLevel", 1, true);
    zombie("Silent", 2, false);
    // The fourth entry points to nothing; it must be reported and dropped like the two unsuitable
    // zombies, leaving one of four.
    s.enemyObjects.push_back(nullptr);
    o.setActive(true);
    ASSERT_EQ(s.enemyObjects.size(), 1u);
    EXPECT_EQ(s.enemyObjects[0]->name, "Good");
    EXPECT_TRUE(log.containsError("\"WrongLevel\" left out: its zombieLevel 1 is not the spawn level 2"));
    EXPECT_TRUE(log.containsError("\"Silent\" left out: its DamageManager has no deadSound"));
    EXPECT_TRUE(log.containsError("an empty entry"));
}

} // namespace
} // namespace zf::test
