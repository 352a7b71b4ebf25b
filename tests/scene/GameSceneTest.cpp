// The game scene as the game plays it: every object the game looks up by name is there, each
// area is wired as the game manager expects, nothing stands over the void, the navigation mesh
// leads the zombies from their spawn points to the doorways, and a game past the tutorial starts
// in the hall at the first countdown and its wave is fought.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "flow/GameplaySettings.h"
#include "flow/LoadLevel.h"
#include "flow/levelItem.h"
#include "localisation/MultiLanguages.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/FirstPersonController.h"
#include "platform/navigation/NavPath.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AdvertService.h"
#include "platform/services/OffScreenIndicator.h"
#include "platform/services/Preferences.h"
#include "platform/services/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/TextMesh.h"
#include "support/TestWorld.h"
#include "ui/FPSDisplay.h"
#include "ui/FlyText.h"
#include "ui/GUIManager.h"
#include "ui/HoldTap.h"
#include "ui/OffScreenArrows.h"
#include "weapons/ArmControllerScript.h"
#include "zombies/DamageManager.h"
#include "zombies/EnemySpawner.h"
#include "zombies/PlankPlace.h"
#include "zombies/PlankZombie.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

// Loads the shipped scene into a test world and examines it in two ways: some tests inspect the
// freshly created objects, physics and navigation without running a frame, while others advance
// the clock and play waves, area switches, purchases and the tutorial. Each test calls load()
// first, since it fills gm, through which the helpers reach the areas. An object belongs to the
// area whose root is found by climbing its parents. The playing tests wait with runUntil, whose
// condition often does work as well, such as moving the player a step or killing zombies.
constexpr int kAreas = 5; // the hub and four playing areas

class GameSceneTest : public ::testing::Test {
protected:
    // The settings and the scene error count are static. Clearing the count here means that a
    // nonzero value seen in load() comes from this test's own load.
    void SetUp() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
        SceneFile::resetErrorCount();
    }
    void TearDown() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
    }

    /// Loads the scene (creation steps only: every area is still active, as when the navigation
    /// mesh is built). A store with the tutorial done unless told otherwise.
    void load(bool tutorialDone = true) {
        // With the key left unset the game starts its tutorial. Tests that need a wave number or
        // money write those keys before calling load(), because the starting game reads its
        // progress from the store.
        if (tutorialDone) tw->preferences().setInt("NeedTutorial", 0);
        ASSERT_TRUE(tw->loadSceneNow("GameScene"));
        ASSERT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
        gm = tw->findObjectOfType<GameplayManager>();
        ASSERT_NE(gm, nullptr);
        // The helpers index the manager's areas from 0 to 4 without a bounds check, so a different
        // number of areas has to end the test here.
        ASSERT_EQ(gm->levels.size(), size_t(kAreas));
    }

    // Polls the condition before each frame and once more after the last, so something that comes
    // true in the final frame still counts. A wait of 1 second is about 60 frames. If the
    // condition holds at the start, no frame runs at all. Work done inside the condition is
    // therefore repeated once per frame, and it must tolerate the additional poll at the end.
    bool runUntil(double seconds, const std::function<bool()>& done) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (done()) return true;
            tw.frames(1);
        }
        return done();
    }

    GameObject* area(int i) { return gm->levels[static_cast<size_t>(i)].level; }
    // The climb starts at the object itself, so an area's root counts as lying under that area.
    static bool isUnder(const GameObject& o, const GameObject& root) {
        for (const Transform* t = &o.transform(); t; t = t->parent())
            if (&t->gameObject() == &root) return true;
        return false;
    }
    // Returns -1 for an object outside every area. That is a meaningful answer and not an error:
    // shared floors and the passages' sound sources are expected to give it.
    int areaOf(const GameObject& o) {
        for (int i = 0; i < kAreas; ++i)
            if (area(i) && isUnder(o, *area(i))) return i;
        return -1;
    }
    // Inactive objects are included, because areas other than the current one are switched off and
    // waiting zombies are too.
    template <typename T> std::vector<T*> inArea(int i) {
        std::vector<T*> out;
        for (T* c : tw->findObjectsOfType<T>(true))
            if (areaOf(c->gameObject()) == i) out.push_back(c);
        return out;
    }
    // Searching backwards from position 0 makes this a starts-with test: the prefix MedicBag_
    // matches MedicBag_1_0 but not a name that has it further along.
    std::vector<GameObject*> namedInArea(int i, const std::string& prefix) {
        std::vector<GameObject*> out;
        for (auto& o : scene().objects())
            if (o->name.rfind(prefix, 0) == 0 && areaOf(*o) == i) out.push_back(o.get());
        return out;
    }
    // Throws when the scene is missing, since it returns a reference and has no null to hand back;
    // the exception fails the test at that point.
    Scene& scene() {
        for (Scene* s : tw->loadedScenes())
            if (s->name() == "GameScene") return *s;
        throw std::runtime_error("GameScene is not loaded");
    }
    /// Only area i (and what lies outside every area) is active, as when it is the current one.
    void onlyArea(int i) {
        for (int k = 0; k < kAreas; ++k) area(k)->setActive(k == i);
        // No frame runs between the switch and the ray casts that follow, so physics is brought up
        // to date by hand.
        tw->system<PhysicsWorld>().syncTransforms();
    }

    // Declared before the world, so it is constructed first and destroyed last, and it exists
    // through the world's whole lifetime.
    LogCapture log;
    TestWorld tw;
    GameplayManager* gm = nullptr;
};

TEST_F(GameSceneTest, EveryObjectTheGameLooksUpByNameIsThereOnceWithWhatItIsUsedFor) {
    ASSERT_NO_FATAL_FAILURE(load());
    std::map<std::string, int> count;
    // Counts active and inactive objects alike. Duplicates matter because a lookup by name hands
    // back a single object, and with two of the same name it could be the wrong one.
    for (auto& o : scene().objects()) ++count[o->name];

    // name -> what the game takes from it
    using Check = std::function<bool(GameObject&)>;
    // For objects that need no particular component; that they exist once is enough.
    const Check any = [](GameObject&) { return true; };
    const Check opacity = [](GameObject& o) { return o.getComponent<OpacityGroup>() != nullptr; };
    const Check label = [](GameObject& o) { return o.getComponent<Label>() != nullptr; };
    std::vector<std::pair<std::string, Check>> names = {
        {"GameplayManager", [](GameObject& o) { return o.getComponent<GameplayManager>() != nullptr; }},
        {"BlackScreen", opacity}, {"RedScreen", opacity}, {"DirtScreen", opacity}, {"ArrowMedic", opacity},
        {"ArrowShop", opacity}, {"ArrowContent", opacity}, {"ArrowShopNext", opacity}, {"MessageWindow", opacity},
        {"NailButton", opacity}, {"ZoomButton", opacity}, {"ReloadButton", opacity},
        {"PickUpItem", [](GameObject& o) { return o.getComponent<AudioSource>() != nullptr; }},
        {"LoadingBar", [](GameObject& o) { return o.getComponent<Image>() && o.getComponent<Animator>(); }},
        {"FPSDisplay", [](GameObject& o) { return o.getComponent<FPSDisplay>() != nullptr; }},
        {"Canvas", any}, {"AddPosition", any}, {"MessagePosition", any}, {"ItemsCamera", any},
        {"TutorialMessage", label}, {"MessageWindowText", label}, {"PauseText", label}, {"ResumeText", label},
        {"MainMenuText", label}, {"RestartText", label}, {"RecoveryText", label}, {"YesText", label},
        {"NoText", label}, {"RateText", label}, {"RateYesText", label}, {"LaterText", label},
        {"SkipText", label}, {"Header", label},
        {"Door_Block_Tutorial", any}, {"Door_GunShop_Tutorial", any}, {"Door_Level_Tutorial", any},
    };
    for (int i = 0; i < kAreas; ++i) names.emplace_back("Player_Spawn_Level_" + std::to_string(i), any);
    // Starts at 1 because the hub needs no door to itself. Price signs begin at area 2, as the hub
    // and the hall are open from the start and have no price to show.
    for (int i = 1; i < kAreas; ++i) {
        const std::string n = std::to_string(i);
        names.emplace_back("Door_Level_" + n, any);
        names.emplace_back("Door_GunShop_" + n, any);
        names.emplace_back("NewDoor_GunShop_" + n, [](GameObject& o) { return o.getComponent<MeshRenderer>() != nullptr; });
        if (i >= 2)
            names.emplace_back("Cost_Level_" + n,
                               [](GameObject& o) { return o.getComponent<TextMesh>() && o.getComponent<MeshRenderer>(); });
    }
    for (auto& [name, usable] : names) {
        // Indexing the map with a missing name yields 0, so an absent object is reported as a
        // count mismatch. The component check below is then skipped for it, which leaves one
        // failure for one cause.
        EXPECT_EQ(count[name], 1) << "objects named \"" << name << "\"";
        GameObject* o = tw->findIncludingInactive(name);
        if (o) {
            EXPECT_TRUE(usable(*o)) << "\"" << name << "\" lacks what the game takes from it";
        }
    }

    // Looked up while the game starts, when only the tutorial's door lookups need active objects.
    for (const char* name : {"Door_Block_Tutorial", "Door_GunShop_Tutorial", "Door_Level_Tutorial", "ArrowShop",
                             "ArrowContent", "TutorialMessage", "Canvas"})
        EXPECT_NE(tw->find(name), nullptr) << name << " is not active when the game manager starts";
    // Compares the objects themselves and not just their names, as the manager keeps this pointer
    // from its own lookup.
    EXPECT_EQ(gm->blackScreen, tw->find("BlackScreen")) << "the area switch clears the overlay through this object";
    for (int i = 2; i < kAreas; ++i)
        EXPECT_EQ(tw->findIncludingInactive("Cost_Level_" + std::to_string(i))->getComponent<TextMesh>()->text,
                  std::to_string(gm->levels[size_t(i)].levelCost))
            << "the price sign of area " << i;
}

TEST_F(GameSceneTest, TheAreasAreWiredAsTheGameManagerExpectsAndLaterAreasCostAndThreatenMore) {
    ASSERT_NO_FATAL_FAILURE(load());
    ASSERT_EQ(gm->levelBtns.size(), size_t(kAreas - 1));
    for (size_t b = 0; b < gm->levelBtns.size(); ++b) {
        ASSERT_NE(gm->levelBtns[b], nullptr);
        // Buttons count from 0 but areas from 1, as the hub has no button among these: button 1
        // stands for area 2. Later tests rely on this offset when they pick a button.
        EXPECT_EQ(gm->levelBtns[b]->levelIndex, int32_t(b + 1)) << "button " << b << " stands for area " << b + 1;
    }
    EXPECT_TRUE(gm->levels[0].isOpen);
    EXPECT_TRUE(gm->levels[1].isOpen);
    // Kept outside the loop over areas, so an index used in area 1 and again in area 3 is caught
    // as well as a repeat inside one area.
    std::set<int32_t> placeIndices;
    std::vector<int> toughZombies; // level 2 and 3 zombies per playing area
    for (int i = 0; i < kAreas; ++i) {
        SCOPED_TRACE("area " + std::to_string(i));
        ASSERT_NE(area(i), nullptr);
        EXPECT_EQ(area(i)->name, "Level_" + std::to_string(i));
        EXPECT_EQ(areaOf(*tw->findIncludingInactive("Player_Spawn_Level_" + std::to_string(i))), i);
        // The hub has the doors to the other areas but no spawn points, planks or supplies, so it
        // leaves the loop before the checks for playing areas.
        if (i == 0) {
            EXPECT_TRUE(inArea<EnemySpawner>(0).empty()) << "no waves are fought in the hub";
            for (int d = 1; d < kAreas; ++d)
                EXPECT_EQ(areaOf(*tw->findIncludingInactive("Door_Level_" + std::to_string(d))), 0);
            continue;
        }
        const GameplayManager::Levels& lv = gm->levels[size_t(i)];
        // Each bought area is compared with the one just before it, so cost and multipliers must
        // rise strictly at every step. For area 2 the comparison is with the hall.
        if (i >= 2) {
            const GameplayManager::Levels& before = gm->levels[size_t(i - 1)];
            EXPECT_FALSE(lv.isOpen) << "bought with money";
            EXPECT_GT(lv.levelCost, before.levelCost);
            EXPECT_GT(lv.levelMoneyMultiplier, before.levelMoneyMultiplier);
            EXPECT_GT(lv.levelDamageMultiplier, before.levelDamageMultiplier);
            EXPECT_GT(lv.levelHealthMultiplier, before.levelHealthMultiplier);
        }
        const std::string n = std::to_string(i);
        EXPECT_EQ(areaOf(*tw->findIncludingInactive("Door_GunShop_" + n)), i);
        EXPECT_EQ(areaOf(*tw->findIncludingInactive("NewDoor_GunShop_" + n)), i);
        EXPECT_FALSE(tw->findIncludingInactive("NewDoor_GunShop_" + n)->getComponent<MeshRenderer>()->enabled())
            << "the open shop door shows only between waves";
        EXPECT_EQ(namedInArea(i, "Passage_Hub_").size(), 1u) << "a passage into the hub";
        // Passages both ways, each heard on a source that the switch leaves on.
        for (auto [name, into, at] : {std::tuple{"Passage_Hub_" + n, 0, i}, std::tuple{"Passage_Level_" + n, i, 0}}) {
            // For area 2 the pair is Passage_Hub_2, which stands in area 2 and leads to 0, and
            // Passage_Level_2, which stands in the hub and leads to 2.
            GameObject* o = tw->findIncludingInactive(name);
            LoadLevel* passage = o ? o->getComponent<LoadLevel>() : nullptr;
            ASSERT_NE(passage, nullptr) << name;
            EXPECT_EQ(areaOf(*o), at) << name;
            EXPECT_EQ(passage->levelIndex, into) << name;
            EXPECT_FALSE(passage->sounds.empty()) << name;
            ASSERT_NE(passage->mainAudioSource, nullptr) << name;
            EXPECT_EQ(areaOf(passage->mainAudioSource->gameObject()), -1) << name << " is heard from inside an area";
        }

        const auto places = inArea<PlankPlace>(i);
        EXPECT_GE(places.size(), 2u) << "doorways with plank places";
        for (PlankPlace* p : places) {
            // insert reports false in its second field when the index is already in the set, so
            // the same call both records and checks it.
            EXPECT_TRUE(placeIndices.insert(p->placeIndex).second) << "placeIndex " << p->placeIndex << " used twice";
            EXPECT_EQ(p->plankPlaces.size(), 3u);
            for (auto& slot : p->plankPlaces) ASSERT_NE(slot.plankPlace, nullptr);
        }
        EXPECT_GE(namedInArea(i, "MedicBag_").size(), 1u);
        EXPECT_GE(namedInArea(i, "ExplosiveBarrel_").size(), 1u);
        EXPECT_GE(namedInArea(i, "GasTank_").size(), 1u);

        std::set<int32_t> levels;
        int tough = 0;
        for (EnemySpawner* s : inArea<EnemySpawner>(i)) {
            levels.insert(s->spawnLevel);
            // The equality works in both directions: a first-level point of the hall without the
            // flag fails, and so does a flagged point anywhere else.
            EXPECT_EQ(s->isTutorial, i == 1 && s->spawnLevel == 1)
                << s->gameObject().path() << ": only the hall's first-level spawn points bring the tutorial wave";
            EXPECT_FALSE(s->enemyObjects.empty()) << s->gameObject().path();
            for (GameObject* z : s->enemyObjects) {
                EXPECT_EQ(areaOf(*z), i) << z->path() << " belongs to another area";
                EXPECT_FALSE(z->activeSelf()) << z->path() << " waits for its spawn point";
                // The spawn point writes a world position as the zombie's local one.
                const Transform* parent = z->transform().parent();
                // A parent away from the origin would add its own offset. With the parent at (10,
                // 0, 0), a spawn position of (3, 0, 5) written as the local one would put the
                // zombie at (13, 0, 5).
                ASSERT_NE(parent, nullptr);
                EXPECT_EQ(parent->position(), Vec3(0, 0, 0)) << z->path();
                EXPECT_EQ(parent->lossyScale(), Vec3(1, 1, 1)) << z->path();
                if (s->spawnLevel >= 2) ++tough;
            }
        }
        // The sets must be equal, so a missing level fails and so does a level outside 1 to 3.
        EXPECT_EQ(levels, (std::set<int32_t>{1, 2, 3})) << "spawn points of all three zombie levels";
        toughZombies.push_back(tough);
    }
    // is_sorted accepts equal neighbours, so counts of 4, 4, 6, 9 pass. Counts of 5, 5, 5, 5 pass
    // as well, which is why the next check demands that the last area has more than the first.
    EXPECT_TRUE(std::is_sorted(toughZombies.begin(), toughZombies.end())) << "later areas bring more of the tough kinds";
    EXPECT_GT(toughZombies.back(), toughZombies.front());
}

TEST_F(GameSceneTest, EverySpawnPointStandsOnAFloorWithRoomAboveIt) {
    ASSERT_NO_FATAL_FAILURE(load());
    PhysicsWorld& physics = tw->system<PhysicsWorld>();
    GameObject* player = tw->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    player->transform().setPosition({0, 100, 0}); // out of the way of the checks
    for (int i = 0; i < kAreas; ++i) {
        // With the other areas switched off, a point cannot pass by resting on a floor that would
        // be gone when its own area is played.
        onlyArea(i);
        std::vector<std::pair<GameObject*, float>> points; // object, highest allowed height above its floor
        points.emplace_back(tw->findIncludingInactive("Player_Spawn_Level_" + std::to_string(i)), 1.0f);
        for (EnemySpawner* s : inArea<EnemySpawner>(i)) points.emplace_back(&s->gameObject(), 1.0f);
        for (GameObject* m : namedInArea(i, "MedicBag_")) points.emplace_back(m, 0.3f);
        for (auto [point, height] : points) {
            SCOPED_TRACE(point->path());
            const Vec3 at = point->transform().position();
            RaycastHit hit;
            // The ray starts 0.3 above the point, so a point lying exactly on the floor still has
            // the surface beneath the ray's start. Its length adds that 0.3 back: for a medic bag
            // it is 0.6 long, and the floor may be at most 0.3 below the bag.
            ASSERT_TRUE(physics.Raycast(at + Vec3(0, 0.3f, 0), {0, -1, 0}, hit, height + 0.3f)) << "nothing below";
            // A floor outside every area is accepted because it stays active whichever area is
            // current. A floor of another area is not.
            const int floorArea = areaOf(hit.collider->gameObject());
            EXPECT_TRUE(floorArea == i || floorArea == -1) << "stands on " << hit.collider->gameObject().path();
            // Three spheres of radius 0.4, centred 0.4 below, at and 0.4 above the point, cover
            // heights from -0.8 to 0.8. That stops 0.1 short at each end of a 1.8 tall body, so
            // with the point 0.9 above the floor the floor itself is not reported as an obstacle.
            if (point->name.rfind("Player_Spawn_Level_", 0) == 0) {
                // Room for the player's capsule (0.4 wide, 1.8 tall around the point).
                for (float up : {-0.4f, 0.0f, 0.4f})
                    for (Collider* c : physics.OverlapSphere(at + Vec3(0, up, 0), 0.4f))
                        ADD_FAILURE() << "the player would stand inside " << c->gameObject().path();
            }
        }
    }
}

TEST_F(GameSceneTest, TheNavigationMeshLeadsFromEveryZombieSpawnPointThroughEachDoorwayOfItsArea) {
    ASSERT_NO_FATAL_FAILURE(load());
    NavigationWorld& nav = tw->system<NavigationWorld>();
    ASSERT_TRUE(nav.hasMesh());
    // Returns the path, so it has to use EXPECT: ASSERT needs a function without a return value.
    // After a failure the caller may get a path with no corners, which is why the corners are
    // tested before the last one is read.
    auto path = [&](const Vec3& from, const Vec3& to) {
        NavPath p;
        EXPECT_TRUE(nav.CalculatePath(from, to, p)) << "off the mesh";
        EXPECT_EQ(p.status, NavPath::Status::Complete);
        if (!p.corners.empty()) {
            // Only the horizontal miss is measured, so a height difference between the mesh and
            // the target object does not count.
            const Vec3 miss = p.corners.back() - to;
            EXPECT_LT(std::hypot(miss.x, miss.z), 0.5f) << "ends short";
        }
        return p;
    };
    for (int i = 1; i < kAreas; ++i) {
        const Vec3 inside = tw->findIncludingInactive("Player_Spawn_Level_" + std::to_string(i))->transform().position();
        const auto barricades = inArea<PlankZombie>(i);
        ASSERT_GE(barricades.size(), 2u);
        for (PlankZombie* outside : barricades) {
            ASSERT_NE(outside->plankPlace, nullptr);
            // The outer object marks the zombies' side of the doorway and its plank place the
            // other side. The checks below join up at these points: spawn point to outside,
            // outside to inside, inside to the player's spawn point.
            const Vec3 out = outside->transform().position(), in = outside->plankPlace->transform().position();
            {
                SCOPED_TRACE("through " + outside->gameObject().path());
                // Straight through the doorway, not round by another one, and on into the room.
                EXPECT_LT(path(out, in).length(), glm::distance(out, in) + 1.5f);
                path(in, inside);
            }
            for (EnemySpawner* s : inArea<EnemySpawner>(i)) {
                SCOPED_TRACE(s->gameObject().path() + " -> " + outside->gameObject().path());
                // The returned path is not needed here; the call itself records a failure if the
                // route is missing, partial or ends short.
                path(s->transform().position(), out);
            }
        }
    }
}

TEST_F(GameSceneTest, AGamePastTheTutorialStartsInTheHallAtTheFirstCountdownAndItsWaveIsFought) {
    ASSERT_NO_FATAL_FAILURE(load());
    // The first frame starts the manager, which picks the hall and switches the other areas off.
    // The countdown value is read one frame later.
    tw.frames(1);
    EXPECT_EQ(gm->currentLevel, 1);
    for (int i = 0; i < kAreas; ++i) EXPECT_EQ(area(i)->activeSelf(), i == 1) << "area " << i;
    GameObject* player = tw->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    const Vec3 spawn = tw->findIncludingInactive("Player_Spawn_Level_1")->transform().position();
    EXPECT_LT(glm::distance(player->transform().position(), spawn), 0.5f);
    EXPECT_TRUE(gm->isGame);
    EXPECT_FALSE(gm->isTutorial);
    EXPECT_FALSE(gm->isWave);
    tw.frames(1);
    EXPECT_FLOAT_EQ(gm->currCountdownValue, gm->openDoorTime * 0.5f) << "the first countdown runs";

    // The player stays on the floor through the countdown.
    auto* health = player->getComponent<DamageManager>();
    ASSERT_NE(health, nullptr);
    // The search leaves out inactive objects, so zombies still waiting for their spawn point are
    // not counted, and the dead are filtered out by their flag.
    auto living = [&] {
        std::vector<DamageManager*> out;
        for (DamageManager* d : tw->findObjectsOfType<DamageManager>())
            if (!d->isPlayer && !d->isDead) out.push_back(d);
        return out;
    };
    // Both conditions are needed because a wave can be flagged before its first zombie is out. The
    // limit is the full door time, twice the first countdown, which leaves as much again for the
    // first zombie to appear.
    ASSERT_TRUE(runUntil(gm->openDoorTime, [&] { return gm->isWave && !living().empty(); })) << "the wave starts";
    EXPECT_NEAR(player->transform().position().y, spawn.y, 0.3f) << "the player fell";
    for (DamageManager* z : living()) EXPECT_EQ(areaOf(z->gameObject()), 1) << z->gameObject().path();

    // They come to the building: with the player guarding the middle of the hall, some zombie
    // gets to a doorway.
    player->transform().setPosition({0, spawn.y, -20});
    // Doorways do not move, so their positions are gathered once, while the living zombies are
    // looked up anew at each poll.
    std::vector<Vec3> doorways;
    for (PlankPlace* p : inArea<PlankPlace>(1)) doorways.push_back(p->transform().position());
    auto nearestToADoorway = [&] {
        // With no zombie alive this large value is returned, so an empty hall cannot satisfy the 3
        // metre limit.
        float best = 1e9f;
        for (DamageManager* z : living())
            for (const Vec3& d : doorways) best = std::min(best, glm::distance(z->transform().position(), d));
        return best;
    };
    EXPECT_TRUE(runUntil(60, [&] {
        // Refilled at every poll, so that damage taken while waiting does not pile up and end the
        // game before a zombie arrives.
        health->currentHP = health->maxHP;
        return nearestToADoorway() < 3.0f;
    })) << "nearest zombie stays " << nearestToADoorway() << " m from every doorway";

    // Fought to the end: every zombie of the wave killed as it comes ends it, and the shop door opens.
    const int32_t wave = gm->currentWave;
    // The killing is repeated at each poll because the wave's zombies do not all come out at once;
    // one round of damage would leave the later ones alive and the wave open.
    ASSERT_TRUE(runUntil(240, [&] {
        health->currentHP = health->maxHP;
        for (DamageManager* z : living()) z->ApplyDamage(10000);
        return !gm->isWave;
    })) << "zombies left: " << gm->GetZombieCount();
    EXPECT_FALSE(health->isDead);
    EXPECT_EQ(gm->currentWave, wave + 1);
    EXPECT_TRUE(tw->findIncludingInactive("NewDoor_GunShop_1")->getComponent<MeshRenderer>()->enabled());
}

TEST_F(GameSceneTest, AFreshGameStartsTheTutorialInTheHallAndItsWaveComesFromTheMarkedSpawnPoints) {
    ASSERT_NO_FATAL_FAILURE(load(false));
    tw.frames(1);
    EXPECT_TRUE(gm->isTutorial);
    EXPECT_EQ(gm->currentLevel, 1);
    // These pointers are the results of lookups the manager makes at its start. They are checked
    // with EXPECT so that one run reports all that are missing; the one that is dereferenced below
    // gets its own ASSERT.
    EXPECT_NE(gm->tutorialDoor, nullptr);
    EXPECT_NE(gm->tutorialDoorShop, nullptr);
    EXPECT_NE(gm->tutorialDoorLevelOne, nullptr);
    EXPECT_NE(gm->tutorialArrowShop, nullptr);
    EXPECT_NE(gm->tutorialDoorCountent, nullptr);
    // The door the tutorial sends the player to is a barricade of the hall.
    ASSERT_NE(gm->tutorialDoor, nullptr);
    bool atABarricade = false;
    for (PlankPlace* p : inArea<PlankPlace>(1))
        atABarricade = atABarricade || glm::distance(p->transform().position(), gm->tutorialDoor->transform().position()) < 2.0f;
    EXPECT_TRUE(atABarricade) << "Door_Block_Tutorial is not at a doorway of the hall";

    // Collected before the wave begins, as the reference that the zombies seen afterwards are
    // compared with.
    std::set<GameObject*> tutorialZombies;
    for (EnemySpawner* s : inArea<EnemySpawner>(1))
        if (s->isTutorial) tutorialZombies.insert(s->enemyObjects.begin(), s->enemyObjects.end());
    ASSERT_FALSE(tutorialZombies.empty());
    tw.frames(5); // the start's stop of every spawn point has run
    // Called directly, without playing the stages that normally lead up to it, so that the outcome
    // depends on the spawn points alone.
    gm->StartTutorialWave();
    std::set<GameObject*> seen;
    tw.seconds(15);
    // Inactive zombies are left out of the search, so what is found here has been brought out by a
    // spawn point.
    for (DamageManager* d : tw->findObjectsOfType<DamageManager>())
        if (!d->isPlayer) seen.insert(&d->gameObject());
    EXPECT_FALSE(seen.empty()) << "the tutorial's zombies came out";
    for (GameObject* z : seen) EXPECT_TRUE(tutorialZombies.count(z)) << z->path() << " is not a tutorial zombie";
}

TEST_F(GameSceneTest, InTheBreakThePlayerWalksThroughTheShopDoorIntoTheHubAndThroughItsDoorBackIntoTheHall) {
    // Written as one continuous visit: the wave must be won before the shop door's passage is
    // tried, and the way back starts from the hub that the first passage leads to.
    ASSERT_NO_FATAL_FAILURE(load());
    GameObject* player = tw->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* body = player->getComponent<CharacterController>();
    auto* controller = player->getComponent<FirstPersonController>();
    auto* health = player->getComponent<DamageManager>();
    ASSERT_TRUE(body && controller && health);
    OpacityGroup* overlay = tw->findIncludingInactive("BlackScreen")->getComponent<OpacityGroup>();
    auto living = [&] {
        std::vector<DamageManager*> out;
        for (DamageManager* d : tw->findObjectsOfType<DamageManager>())
            if (!d->isPlayer && !d->isDead) out.push_back(d);
        return out;
    };
    // The first wave of the hall, won.
    ASSERT_TRUE(runUntil(gm->openDoorTime, [&] { return gm->isWave; }));
    ASSERT_TRUE(runUntil(240, [&] {
        health->currentHP = health->maxHP;
        for (DamageManager* z : living()) z->ApplyDamage(10000);
        return !gm->isWave;
    }));
    ASSERT_EQ(gm->currentLevel, 1);
    ASSERT_GT(gm->currCountdownValue, 0) << "the break's countdown runs";

    // Walks (at 3 m/s, as far as the walls let him) toward a place until the passage takes him.
    auto walkInto = [&](LoadLevel* passage) {
        const Vec3 target = passage->transform().position();
        // Each poll moves the player 0.05 m, which is 3 m/s at 60 frames a second, so 10 seconds
        // allow about 30 m. Height is ignored, and within 0.05 m of the target he stops, which
        // avoids normalising a vector of almost no length. The passage's flag is tested before the
        // step, so he stands still once he has been taken.
        return runUntil(10, [&] {
            if (passage->needShowScreen) return true;
            Vec3 way = target - player->transform().position();
            way.y = 0;
            if (glm::length(way) > 0.05f) body->Move(glm::normalize(way) * (3.0f / 60));
            return false;
        });
    };
    auto where = [&] {
        const Vec3 at = player->transform().position();
        return std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z);
    };
    LoadLevel* shopPassage = tw->findIncludingInactive("Passage_Hub_1")->getComponent<LoadLevel>();
    LoadLevel* hubPassage = tw->findIncludingInactive("Passage_Level_1")->getComponent<LoadLevel>();
    ASSERT_TRUE(shopPassage && hubPassage);
    EXPECT_EQ(shopPassage->levelIndex, 0);
    EXPECT_EQ(hubPassage->levelIndex, 1);
    ASSERT_TRUE(walkInto(shopPassage)) << "the shop door's passage never took the player, at "
                                       << where();
    EXPECT_FALSE(controller->controlEnabled) << "no control while the screen darkens";
    // Counted straight after the passage took him, so a passage that fired again on each frame of
    // contact would show up as more than one.
    EXPECT_EQ(tw->system<AdvertService>().count(AdvertMoment::InGamePause), 1) << "the passage took the player once";
    // The area changes only after the screen has darkened, so the switch is awaited and not
    // expected in the frame of contact.
    ASSERT_TRUE(runUntil(2.2, [&] { return gm->currentLevel == 0; }));
    for (int i = 0; i < kAreas; ++i) EXPECT_EQ(area(i)->activeSelf(), i == 0) << "area " << i;
    EXPECT_LT(glm::distance(player->transform().position(),
                            tw->findIncludingInactive("Player_Spawn_Level_0")->transform().position()), 0.05f);
    EXPECT_FALSE(gm->isGame);
    EXPECT_EQ(gm->currCountdownValue, 0) << "the break's countdown is cancelled in the hub";
    EXPECT_TRUE(controller->controlEnabled);
    EXPECT_GT(overlay->alpha, 0.9f);
    tw.seconds(1);
    // Halfway through a 2 second fade the overlay should be at 0.5; the tolerance of 0.05 is worth
    // 0.1 seconds, or about 6 frames. The further 1.1 seconds bring the total to 2.1, just past
    // the end, where it has to be exactly 0.
    EXPECT_NEAR(overlay->alpha, 0.5f, 0.05f) << "the hub fades in from black over 2 s";
    tw.seconds(1.1);
    EXPECT_EQ(overlay->alpha, 0);
    // The hall's door stands open, the locked areas' doors stay shut behind their prices.
    const Quat open = quatFromEuler({0, -70, 0});
    for (int i = 1; i < kAreas; ++i) {
        // A quaternion and its negative describe the same rotation, so the absolute value of the
        // dot product is used. Above 0.9999 the two rotations differ by less than about 1.6
        // degrees. Comparing the result with isOpen checks open and shut doors alike.
        const Quat door = tw->findIncludingInactive("Door_Level_" + std::to_string(i))->transform().localRotation();
        EXPECT_EQ(std::abs(glm::dot(door, open)) > 0.9999f, gm->levels[size_t(i)].isOpen) << "door of area " << i;
        if (i >= 2) {
            EXPECT_TRUE(tw->findIncludingInactive("Cost_Level_" + std::to_string(i))->getComponent<MeshRenderer>()->enabled());
        }
    }

    ASSERT_TRUE(walkInto(hubPassage)) << "the hub door's passage never took the player, at "
                                      << where();
    // The way back differs from the way in: the hub fades in from black, but here the overlay must
    // already be clear when the area changes.
    ASSERT_TRUE(runUntil(2.2, [&] { return gm->currentLevel == 1; }));
    EXPECT_EQ(overlay->alpha, 0) << "the hall is clear at once";
    EXPECT_LT(glm::distance(player->transform().position(),
                            tw->findIncludingInactive("Player_Spawn_Level_1")->transform().position()), 0.05f);
    tw.frames(2);
    EXPECT_TRUE(gm->isGame);
    EXPECT_FLOAT_EQ(gm->currCountdownValue, gm->openDoorTime * 0.5f) << "a new countdown";
    EXPECT_EQ(tw->preferences().getInt("CurrentLevel"), 1);
}

TEST_F(GameSceneTest, InTheHubTheLevelListSellsTheWarehouseAtItsPriceAndThenTakesThePlayerThere) {
    // Money and wave are stored before the load, because the game chooses the hub as its starting
    // area from the saved wave.
    tw->preferences().setInt("CurrentWave", 2);
    tw->preferences().setInt("PlayerMoney", 2000);
    ASSERT_NO_FATAL_FAILURE(load());
    tw.frames(2);
    ASSERT_EQ(gm->currentLevel, 0) << "a game with waves behind it starts in the hub";
    auto* gui = tw->findObjectOfType<GUIManager>();
    ASSERT_NE(gui, nullptr);
    auto press = [&](int area) {
        // This lookup finds active objects only, so a press fails when the level list is not on
        // screen.
        GameObject* b = tw->find("Canvas/NewMainView/LevelList/LevelButton_" + std::to_string(area));
        return b && b->getComponent<Button>()->click();
    };
    ASSERT_TRUE(press(2));
    tw.frames(1);
    EXPECT_TRUE(gui->levelShopWindow->gameObject().activeSelf());
    // The list's question gives the bare cost, while the question raised at a locked door puts a
    // dollar sign before it. The two texts are built separately and checked separately.
    EXPECT_EQ(gui->levelShopWindowText->text,
              MultiLanguages::LEVEL_SHOP_MESSAGE() + " " + std::to_string(gm->levels[2].levelCost) + "?");
    tw.frames(30); // the window opens
    const AdvertService& adverts = tw->system<AdvertService>();
    // Taken as a baseline, since earlier steps may already have counted such a moment; what is
    // checked is the rise of exactly one.
    const int choicesBefore = adverts.count(AdvertMoment::LevelChoice);
    ASSERT_TRUE(gui->yesButton->click());
    EXPECT_EQ(adverts.count(AdvertMoment::LevelChoice), choicesBefore + 1) << "the closing window tells it once";
    EXPECT_TRUE(gm->levels[2].isOpen);
    EXPECT_EQ(gm->playerMoney, 2000 - gm->levels[2].levelCost);
    // Index 1 is the button of area 2, because the buttons start with area 1.
    levelItem* warehouse = gm->levelBtns[1];
    EXPECT_FALSE(warehouse->Lock()) << "the list is refreshed after the purchase";
    EXPECT_FALSE(warehouse->lockIcon->activeSelf());
    EXPECT_TRUE(warehouse->cText->activeSelf());
    tw.seconds(1); // the window closes

    // The same button now has a different effect: for a locked area it asked for payment, and for
    // the opened one it takes the player there.
    ASSERT_TRUE(press(2));
    ASSERT_TRUE(runUntil(2.2, [&] { return gm->currentLevel == 2; }));
    EXPECT_EQ(tw->find("BlackScreen")->getComponent<OpacityGroup>()->alpha, 0);
    EXPECT_LT(glm::distance(tw->findWithTag("Player")->transform().position(),
                            tw->findIncludingInactive("Player_Spawn_Level_2")->transform().position()), 0.05f);
    tw.frames(2);
    EXPECT_FLOAT_EQ(gm->currCountdownValue, gm->openDoorTime * 0.5f);
}

TEST_F(GameSceneTest, InTheHubAPlayerWhoWalksUpToALockedDoorIsOfferedItsAreaAndBuysIt) {
    tw->preferences().setInt("CurrentWave", 3); // past a played wave: the game starts in the hub
    tw->preferences().setInt("PlayerMoney", 1000000);
    ASSERT_NO_FATAL_FAILURE(load());
    tw.frames(1);
    ASSERT_EQ(gm->currentLevel, 0);
    const int locked = 2;
    // A reference and not a copy, so the checks after the purchase see the area's new state.
    const GameplayManager::Levels& warehouse = gm->levels[locked];
    ASSERT_FALSE(warehouse.isOpen);
    ASSERT_GT(warehouse.levelCost, 0);
    auto* gui = tw->findObjectOfType<GUIManager>();
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(gui->levelShopWindow && gui->levelShopWindowText && gui->yesButton);

    GameObject* player = tw->findWithTag("Player");
    // The player is placed at the door's offer object instead of being walked there, so the one
    // second limit measures just the time until the window opens.
    player->transform().setPosition(tw->find("LevelShop_2")->transform().position());
    ASSERT_TRUE(runUntil(1, [&] { return gui->levelShopWindow->gameObject().activeSelf(); })) << "no offer";
    EXPECT_EQ(gui->levelShopWindowText->text,
              MultiLanguages::LEVEL_SHOP_MESSAGE() + " $" + std::to_string(warehouse.levelCost) + "?");
    tw.frames(30); // the window opens
    const int choicesBefore = tw->system<AdvertService>().count(AdvertMoment::LevelChoice);
    ASSERT_TRUE(gui->yesButton->click());
    EXPECT_EQ(tw->system<AdvertService>().count(AdvertMoment::LevelChoice), choicesBefore + 1);
    EXPECT_TRUE(warehouse.isOpen);
    EXPECT_EQ(gm->playerMoney, 1000000 - warehouse.levelCost);
    // The opened area is stored as well as changed in memory, so the purchase is still there after
    // a restart.
    EXPECT_EQ(tw->preferences().getInt("OpenLevel2"), 1);
    EXPECT_FALSE(tw->findIncludingInactive("Cost_Level_2")->getComponent<MeshRenderer>()->enabled());
    const Quat door = tw->findIncludingInactive("Door_Level_2")->transform().localRotation();
    EXPECT_GT(std::abs(glm::dot(door, quatFromEuler({0, -70, 0}))), 0.9999f) << "the door stands open";
    // The area was paid for with money, so no rewarded advert may have been requested along the
    // way.
    EXPECT_TRUE(tw->system<AdvertService>().rewardRequests().empty());
}

/// What a tutorial stage shows when it begins.
struct TutorialStageEntry {
    // Counts from 1 and has to match the row's position in the table, because the row is fetched
    // by index stage - 1.
    int stage;
    // Holds the function and not its result, so the text is fetched when the check runs and not
    // when this constant is initialised, before any test has started.
    std::string (*text)();                   ///< its instruction (nullptr: none)
    bool centre;                             ///< a centre message rather than a text flying into "TutorialMessage"
    // A pointer to a member, because the table exists before any manager does; checkEntry applies
    // it to the current gm.
    GameObject* GameplayManager::*indicated; ///< the one door with an off-screen arrow (nullptr: none)
    float arrowShop, arrowContent;           ///< the hub's arrow images
};

// Rows must stay in stage order without gaps: stage 6 is read from element 5. That stage has no
// text, so both text checks are skipped for it and its arrow is what tells it apart.
const std::vector<TutorialStageEntry> kTutorialStages{
    {1, &MultiLanguages::GAME_TUTORIAL_1, true, nullptr, 0, 0},
    {2, &MultiLanguages::GAME_TUTORIAL_2, false, &GameplayManager::tutorialDoor, 0, 0},
    {3, &MultiLanguages::GAME_TUTORIAL_3, false, nullptr, 0, 0},
    {4, &MultiLanguages::GAME_TUTORIAL_4, false, nullptr, 0, 0},
    {5, &MultiLanguages::GAME_TUTORIAL_5, false, &GameplayManager::tutorialDoorShop, 0, 0},
    {6, nullptr, false, nullptr, 1, 0},
    {7, &MultiLanguages::GAME_TUTORIAL_6, false, nullptr, 0, 1},
};

// A fresh game walked through the seven stages by the scene's own means: the welcome's time, the
// hall's barricade at the marked door, the nail button, the tutorial zombies, the shop door's
// passage, the shop panel's buy button and the level list's hall button. Each stage's entry
// actions are checked in the frame they ran.
TEST_F(GameSceneTest, AFreshGameIsLedThroughTheSevenTutorialStagesIntoWaveOnesCountdown) {
    ASSERT_NO_FATAL_FAILURE(load(false));
    GameObject* player = tw->findWithTag("Player");
    auto* body = player->getComponent<CharacterController>();
    auto* health = player->getComponent<DamageManager>();
    auto* service = tw->findObjectOfType<OffScreenIndicator>();
    auto* arrows = tw->findObjectOfType<OffScreenArrows>();
    ASSERT_TRUE(body && health && service && arrows);
    Preferences& prefs = tw->preferences();
    auto alphaOf = [&](const char* name) {
        return tw->findIncludingInactive(name)->getComponent<OpacityGroup>()->alpha;
    };
    auto flying = [&](const std::string& text) {
        for (FlyText* f : tw->findObjectsOfType<FlyText>())
            if (f->gameObject().getComponent<Label>()->text == text) return true;
        return false;
    };
    // The stage number changes first and the stage's entry actions may run a frame later, when the
    // switch flag is cleared. Waiting for both means that the texts and arrows checked next have
    // been set.
    auto entered = [&](int stage) { return gm->tutorialStage == stage && !gm->tutorialStageSwitch; };
    // The asserts inside leave just this lambda, so each call is wrapped to end the test as well.
    auto checkEntry = [&](int stage) {
        const TutorialStageEntry& e = kTutorialStages[static_cast<size_t>(stage - 1)];
        SCOPED_TRACE("stage " + std::to_string(stage));
        ASSERT_TRUE(entered(stage));
        EXPECT_TRUE(gm->isTutorial);
        EXPECT_FALSE(gm->isGame);
        if (e.text && e.centre) {
            EXPECT_TRUE(gm->messageForPlayer->enabled());
            EXPECT_EQ(gm->messageForPlayer->text, e.text());
        }
        if (e.text && !e.centre) {
            EXPECT_TRUE(flying(e.text())) << "flies into the tutorial label";
        }
        std::vector<const Transform*> marked;
        for (const OffScreenIndicator::Indicator& i : service->indicators()) marked.push_back(i.target);
        if (e.indicated) {
            // Exactly one mark is required, so an arrow left over from an earlier stage fails
            // here, and so does one that remains when the stage has none.
            ASSERT_EQ(marked.size(), 1u);
            EXPECT_EQ(marked[0], &((*gm).*e.indicated)->transform());
            EXPECT_EQ(service->indicators()[0].style, 1);
        } else {
            EXPECT_TRUE(marked.empty());
        }
        EXPECT_EQ(gm->tutorialArrowShop->alpha, e.arrowShop);
        EXPECT_EQ(gm->tutorialDoorCountent->alpha, e.arrowContent);
        // The store is marked done on entering stage 7, while isTutorial is still set, so a player
        // who quits during the last stage is not sent through the tutorial again.
        EXPECT_EQ(prefs.getInt("NeedTutorial"), stage < 7 ? 1 : 0);
    };
    auto walkTo = [&](Vec3 target, const std::function<bool()>& done) {
        // Health is refilled at every poll so that zombies cannot stop the walk. At 3 m/s the 15
        // seconds allow about 45 m, and the goal is tested before each step.
        return runUntil(15, [&] {
            health->currentHP = health->maxHP;
            if (done()) return true;
            Vec3 way = target - player->transform().position();
            way.y = 0;
            if (glm::length(way) > 0.05f) body->Move(glm::normalize(way) * (3.0f / 60));
            return false;
        });
    };
    auto click = [&](const char* name) {
        // Finds hidden buttons too, so a click made here shows that the button works and not that
        // it is visible on screen.
        GameObject* o = tw->findIncludingInactive(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->getComponent<Button>()->click()) << name;
    };

    // 1: the welcome, in the centre, for messageTime - 2 seconds.
    tw.frames(1);
    ASSERT_NO_FATAL_FAILURE(checkEntry(1));
    // Together with the first frame this is just under 3 seconds, with stage 1 still on. The next
    // wait allows 0.3 more, so the end of the welcome is pinned to within about a third of a
    // second.
    tw.seconds(2.9);
    EXPECT_EQ(gm->tutorialStage, 1);
    ASSERT_TRUE(runUntil(0.3, [&] { return entered(2); }));
    ASSERT_NO_FATAL_FAILURE(checkEntry(2));
    // The marked door is to the player's front left: its arrow floats over it.
    const std::vector<OffScreenArrows::Arrow> shown = arrows->arrows({1280, 720});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].target, &gm->tutorialDoor->transform());

    // 2: to the barricade of the marked door.
    PlankPlace* barricade = nullptr;
    // Keeps the plank place nearest to the marked door; the null test lets the first one in as the
    // starting candidate.
    for (PlankPlace* p : inArea<PlankPlace>(1))
        if (!barricade ||
            glm::distance(p->transform().position(), gm->tutorialDoor->transform().position()) <
                glm::distance(barricade->transform().position(), gm->tutorialDoor->transform().position()))
            barricade = p;
    ASSERT_NE(barricade, nullptr);
    ASSERT_TRUE(walkTo(barricade->transform().position(), [&] { return entered(3); }));
    ASSERT_NO_FATAL_FAILURE(checkEntry(3));

    // 3: the nail button held until the plank is on.
    HoldTap* nail = tw->findIncludingInactive("NailButton")->getComponent<HoldTap>();
    // Setting the flag stands in for a finger held on the button. It stays set after stage 4
    // begins and is cleared only when the plank has finished being placed.
    nail->longTap = true;
    ASSERT_TRUE(runUntil(1, [&] { return entered(4); }));
    ASSERT_NO_FATAL_FAILURE(checkEntry(4));
    EXPECT_EQ(gm->timerForPlayer->text, MultiLanguages::ZOMBIES() + ": 3");
    for (EnemySpawner* s : inArea<EnemySpawner>(1)) {
        // The equality covers both sides: the tutorial's points are on, and the hall's other
        // points are off.
        EXPECT_EQ(s->onActive, s->isTutorial) << s->gameObject().path();
        if (s->isTutorial) {
            EXPECT_EQ(s->maxObject, 1);
        }
    }
    // Noted as the stage begins, because the wait for the plank uses up an unknown part of the 2
    // seconds. The limit of 2.05 leaves about 3 frames beyond the moment the points are switched
    // off.
    const double waveBegan = tw->clock().time();
    ASSERT_TRUE(runUntil(3, [&] { return !barricade->placing; }));
    nail->longTap = false;
    // 4: the spawn points are off again 2 seconds in; each brought one zombie.
    ASSERT_TRUE(runUntil(3, [&] { return tw->clock().time() > waveBegan + 2.05; }));
    for (EnemySpawner* s : inArea<EnemySpawner>(1)) EXPECT_FALSE(s->onActive) << s->gameObject().path();
    std::vector<DamageManager*> zombies;
    for (DamageManager* d : tw->findObjectsOfType<DamageManager>())
        if (!d->isPlayer && !d->isDead) zombies.push_back(d);
    ASSERT_EQ(zombies.size(), 3u) << "one from each tutorial spawn point, for the tutorial wave's three";
    // Stops one short of the end: of three zombies two are killed here, so the counter has to show
    // 1. The frames between the kills give the counter time to follow.
    for (size_t i = 0; i + 1 < zombies.size(); ++i) {
        zombies[i]->ApplyDamage(10000);
        tw.frames(2);
    }
    EXPECT_EQ(gm->timerForPlayer->text, MultiLanguages::ZOMBIES() + ": 1");
    zombies.back()->ApplyDamage(10000);
    // Waits for the stage number alone and not for its entry, so the checks below see the moment
    // between the last kill and stage 5's own actions. The single frame after them runs those
    // actions.
    ASSERT_TRUE(runUntil(0.5, [&] { return gm->tutorialStage == 5; }));
    // The last kill opens the shop door at once; the won-wave advert moment comes with stage 5.
    EXPECT_TRUE(tw->findIncludingInactive("NewDoor_GunShop_1")->getComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(tw->system<AdvertService>().count(AdvertMoment::WonWave), 0);
    tw.frames(1);
    ASSERT_NO_FATAL_FAILURE(checkEntry(5));
    EXPECT_EQ(tw->system<AdvertService>().count(AdvertMoment::WonWave), 1);
    EXPECT_TRUE(flying("")) << "the empty text that clears the label after the instruction";

    // 5: through the shop door into the hub.
    LoadLevel* shopPassage = tw->findIncludingInactive("Passage_Hub_1")->getComponent<LoadLevel>();
    ASSERT_TRUE(walkTo(shopPassage->transform().position(), [&] { return shopPassage->needShowScreen; }));
    // The flag awaited above marks the start of the darkening; the hub's stage can begin only
    // after the area has changed, hence this second wait.
    ASSERT_TRUE(runUntil(2.5, [&] { return entered(6); }));
    ASSERT_NO_FATAL_FAILURE(checkEntry(6));
    EXPECT_EQ(gm->currentLevel, 0);
    EXPECT_TRUE(gm->tigText->activeSelf()) << "the hint of the shop stage";
    EXPECT_FALSE(gm->scoreForPlayer->enabled()) << "no statistics during the tutorial";
    EXPECT_TRUE(gm->timerForPlayer->enabled()) << "the zero count stays up in the hub";
    EXPECT_EQ(gm->timerForPlayer->text, MultiLanguages::ZOMBIES() + ": 0");

    // 6: the shop, its next pistol bought.
    click("ShopButton");
    tw.frames(1);
    EXPECT_EQ(alphaOf("ArrowShopNext"), 1);
    click("Next");
    tw.frames(1);
    click("Buy");
    tw.frames(1);
    // Buying the pistol is what moves the tutorial on; the frames between the clicks let the panel
    // take up each one before the next.
    ASSERT_NO_FATAL_FAILURE(checkEntry(7));
    EXPECT_EQ(alphaOf("ArrowShopNext"), 0);

    // 7: back out of the shop and the hall's button of the level list: the tutorial is over.
    click("ShopClose");
    tw.frames(1);
    click("LevelButton_1");
    ASSERT_TRUE(runUntil(2.5, [&] { return !gm->isTutorial; }));
    EXPECT_TRUE(gm->isGame);
    EXPECT_EQ(gm->currentLevel, 1);
    // The tutorial's wave is number 0 in the balance settings, so finishing it leaves the game at
    // wave 1, in memory and in the store.
    EXPECT_EQ(gm->currentWave, 1);
    EXPECT_EQ(prefs.getInt("CurrentWave"), 1);
    EXPECT_EQ(prefs.getInt("NeedTutorial"), 0);
    EXPECT_FALSE(gm->tutorialMessage->enabled());
    EXPECT_TRUE(service->indicators().empty());
    tw.frames(1);
    EXPECT_EQ(gm->currCountdownValue, gm->openDoorTime * 0.5f) << "wave 1's first countdown";
    EXPECT_EQ(gm->messageForPlayer->text, MultiLanguages::START_MESSAGE());
    // The streamed text is evaluated only when the check fails, and then the list has a first
    // element to read.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

// The shipped hall can bring its tutorial wave: each kind's count of wave 0 has as many tutorial
// spawn points of that kind (each brings one zombie in its 2 seconds).
TEST_F(GameSceneTest, TheHallsTutorialSpawnPointsCanBringTheTutorialWave) {
    ASSERT_NO_FATAL_FAILURE(load(false));
    // Indexed by spawn level minus 1, so levels 1 to 3 fill elements 0 to 2, the same numbering by
    // kind that the balance settings use. Points without zombies are not counted, as they could
    // bring none.
    std::array<int32_t, 3> points{0, 0, 0};
    for (EnemySpawner* s : inArea<EnemySpawner>(1))
        if (s->isTutorial && !s->enemyObjects.empty()) ++points[static_cast<size_t>(s->spawnLevel - 1)];
    for (int32_t kind = 0; kind < 3; ++kind)
        EXPECT_GE(points[static_cast<size_t>(kind)], BalanceSettings::GetZombiesSettings(0, kind))
            << "spawn level " << kind + 1;
}

// A zombie of the game scene lives under its area's root: a shot at it hurts it all the same.
TEST_F(GameSceneTest, APistolShotHurtsAZombieThatLivesUnderItsArea) {
    ASSERT_NO_FATAL_FAILURE(load());
    tw.frames(2);
    GameObject* pistol = tw->findIncludingInactive("Pistol");
    ASSERT_NE(pistol, nullptr);
    auto* arm = pistol->getComponent<ArmControllerScript>();
    ASSERT_TRUE(arm && arm->isActiveAndEnabled()) << "the pistol is in hand";
    GameObject* zombie = tw->findIncludingInactive("Walker_1_SouthWest_0");
    // Confirms the situation under test: the topmost object does not hold this zombie's health, so
    // a hit that looked for it on the root would not hurt him.
    ASSERT_NE(zombie->transform().root().gameObject().getComponent<DamageManager>(),
              zombie->getComponent<DamageManager>());
    // Three metres ahead along the pistol's line, standing on the hall's floor.
    Vec3 ahead = pistol->transform().position() + pistol->transform().forward() * 3.0f;
    ahead.y = 0.1f;
    // Placed while still inactive, so he is already on the line of fire when he is switched on.
    zombie->transform().setPosition(ahead);
    zombie->setActive(true);
    auto* health = zombie->getComponent<DamageManager>();
    health->RestartZombie(); // as its spawn point brings it
    // The shot follows without a frame in between, so the moved zombie's colliders have to be
    // brought up to date here, or the shot could pass through his new place.
    tw->system<PhysicsWorld>().syncTransforms();
    const float before = health->currentHP;
    ASSERT_GT(before, 0);
    arm->Shoot();
    // Checked right after the call with no frame run, so the damage has to be done within the shot
    // itself.
    EXPECT_LT(health->currentHP, before);
}

} // namespace
} // namespace zf::test
