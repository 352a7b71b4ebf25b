// The title screen's diorama as the game loads it: its zombies wander on the navigation mesh
// (standing kinds stay put), a tap through the main camera knocks a zombie down into a ragdoll
// or sets off a barrel whose blast chains and fells the menu zombies in reach, taps on nothing
// or with a second finger do nothing, and the helicopter flies in with spinning rotors and goes.
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "balance/BalanceSettings.h"
#include "flow/GameplaySettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/PointerInput.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/services/SceneFile.h"
#include "support/TestWorld.h"
#include "ui/MenuDamageManager.h"
#include "ui/MenuHelicopter.h"
#include "ui/MenuTouchScript.h"
#include "ui/MenuZombieAI.h"
#include "weapons/ExplosiveBarrelScript.h"
#include "zombies/DamageManager.h"
#include "zombies/RagdollZombie.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

// Loads the title scene into a test world and plays it frame by frame, checking what the zombies,
// barrels and helicopter do by themselves and after a tap. A tap starts as a world point, is
// projected through the main camera to a pixel and goes to the pointer input; the scene's own
// scripts then react while frames run, so nothing can be checked until at least one frame has
// passed. The tests share a map from object name to zombie, filled once after loading, and compare
// counts and positions taken before an action with those found after it.
constexpr Vec2 kScreen{1280, 720};

class MenuSceneTest : public ::testing::Test {
protected:
    // The static settings and the error counter outlive a single test, so they are cleared before
    // the load; otherwise the count read afterwards could include errors from an earlier scene.
    // The screen size must be set before any tap, because screenPointOf computes its pixels for
    // exactly this size.
    void SetUp() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
        SceneFile::resetErrorCount();
        ASSERT_TRUE(tw->loadSceneNow("MenuScene"));
        // The count can be non-zero while the captured list is empty, so the message tests for
        // that before it takes the first line.
        ASSERT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
        pointer = &tw->system<PointerInput>();
        pointer->setScreenSize(kScreen);
        tw.frames(1);
        // The map is keyed by object name, so every zombie in the scene needs a name of its own.
        // Two with the same name would share one entry, and living() and the loops over the map
        // would miss one of them.
        for (MenuZombieAI* ai : tw->findObjectsOfType<MenuZombieAI>()) zombies[ai->gameObject().name] = ai;
    }
    // Puts the static settings back so that the next test in the same process does not inherit
    // what the scene or a tap changed.
    void TearDown() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
    }

    // A missing name is first reported with the name itself, then at() throws and ends the test.
    // Using operator[] here would insert a null entry that the later loops would dereference.
    MenuZombieAI& zombie(const std::string& name) {
        EXPECT_TRUE(zombies.count(name)) << name;
        return *zombies.at(name);
    }
    static MenuDamageManager& health(MenuZombieAI& z) { return *z.gameObject().getComponent<MenuDamageManager>(); }

    /// Where a world point is on the screen of the main camera.
    Vec2 screenPointOf(const Vec3& p) {
        const Camera* camera = Camera::main(tw.world());
        const Transform& t = camera->transform();
        // Undoing the camera's position and rotation leaves x to the right, y up and z as the
        // depth ahead. Dividing by the depth and by the tangent of half the view angle gives -1 to
        // 1 across the picture, which is scaled to pixels with y flipped, since screen y grows
        // downwards. A point on the camera's axis lands at (640, 360); one at the upper edge has y
        // 0. The point must lie in front of the camera, because a depth of zero divides by zero
        // and a negative one mirrors the result.
        const Vec3 local = glm::inverse(t.rotation()) * (p - t.position());
        const float halfV = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
        const float halfH = halfV * kScreen.x / kScreen.y;
        return {(local.x / local.z / halfH + 1) * 0.5f * kScreen.x, (1 - local.y / local.z / halfV) * 0.5f * kScreen.y};
    }
    /// A finger tap at the chest of a zombie, then two frames: the tap, and the fall.
    void tapZombie(MenuZombieAI& z) {
        pointer->tap(screenPointOf(z.transform().position() + Vec3(0, 1.2f, 0)));
        tw.frames(2);
    }
    // Null means either that no object has this name or that it carries no barrel script. The
    // blast test reads null as the sign that a barrel has been removed.
    ExplosiveBarrelScript* barrel(const std::string& name) {
        GameObject* o = tw->find(name);
        return o ? o->getComponent<ExplosiveBarrelScript>() : nullptr;
    }
    int living() {
        int n = 0;
        for (auto& [name, ai] : zombies) n += !health(*ai).isDead;
        return n;
    }

    TestWorld tw;
    // Constructed together with the fixture, before SetUp runs, so it also captures what is logged
    // while the scene loads.
    LogCapture log;
    PointerInput* pointer = nullptr;
    std::map<std::string, MenuZombieAI*> zombies;
};

TEST_F(MenuSceneTest, HoldsMenuZombiesOfSeveralKindsMenuBarrelsAndTheHelicopter) {
    std::set<int32_t> kinds;
    for (auto& [name, ai] : zombies) {
        kinds.insert(ai->zombieType);
        GameObject& o = ai->gameObject();
        EXPECT_EQ(o.tag, "Enemy") << name;
        EXPECT_NE(o.getComponent<MenuDamageManager>(), nullptr) << name;
        EXPECT_NE(o.getComponent<RagdollZombie>(), nullptr) << name;
        EXPECT_EQ(o.getComponent<DamageManager>(), nullptr) << name << ": the game's health has no place here";
        EXPECT_EQ(o.getComponent<SmartZombieAI>(), nullptr) << name;
        // The agent pointer is tested first, so a zombie without an agent fails the check under
        // its name instead of crashing the run.
        EXPECT_TRUE(ai->_agent && ai->_agent->isOnNavMesh()) << name;
    }
    EXPECT_GE(kinds.size(), 4u);
    const auto barrels = tw->findObjectsOfType<ExplosiveBarrelScript>();
    EXPECT_GE(barrels.size(), 3u);
    for (const ExplosiveBarrelScript* b : barrels) EXPECT_TRUE(b->menu) << b->gameObject().name;
    const MenuHelicopter* heli = tw->findObjectOfType<MenuHelicopter>();
    ASSERT_NE(heli, nullptr);
    EXPECT_NE(heli->rotorMain, nullptr);
    EXPECT_NE(heli->rotorTail, nullptr);
    EXPECT_NE(heli->point, nullptr);
    EXPECT_NE(tw->findObjectOfType<MenuTouchScript>(), nullptr);
    EXPECT_NE(tw->find("Canvas/MenuPanel/StartButton"), nullptr);
    ASSERT_NE(Camera::main(tw.world()), nullptr);
    EXPECT_FALSE(Camera::main(tw.world())->showCrosshair) << "nobody aims on the title screen";
    // Two seconds of play bring out errors that only appear once the scripts update, not just
    // those of the load.
    tw.seconds(2);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(MenuSceneTest, ZombiesWanderOnTheMeshAndStandingKindsStayPut) {
    std::map<std::string, Vec3> start;
    std::map<std::string, float> farthest;
    // Holds the distinct target points of each zombie. A set drops repeats, so sampling the same
    // target on hundreds of frames still counts as one point.
    std::map<std::string, std::set<std::pair<float, float>>> aims;
    for (auto& [name, ai] : zombies) start[name] = ai->transform().position();
    const NavigationWorld& nav = tw->system<NavigationWorld>();
    // 60 frames a second for 40 seconds, 2400 in all. Each pass measures first and steps
    // afterwards, so the first pass sees the start positions with a distance of 0.
    for (int frame = 0; frame < 60 * 40; ++frame) {
        for (auto& [name, ai] : zombies) {
            const Vec3 p = ai->transform().position();
            farthest[name] = std::max(farthest[name], glm::distance(p, start[name]));
            aims[name].insert({ai->targetPosition.x, ai->targetPosition.z});
            Vec3 onMesh;
            ASSERT_NE(nav.nearestPoly(p, NavigationWorld::kNearExtents, onMesh), 0u) << name << " left the mesh";
            // Only the horizontal offset from the nearest mesh point counts, as the sum of both
            // axes: 0.03 in x and 0.01 in z make 0.04 and pass. Height is left out of this check.
            // Being an ASSERT, it stops at the first bad frame instead of repeating the failure
            // for the rest of the run.
            ASSERT_LT(std::abs(onMesh.x - p.x) + std::abs(onMesh.z - p.z), 0.05f) << name << " off the mesh";
            ASSERT_GE(ai->state, 0);
        }
        tw.frames(1);
    }
    for (auto& [name, ai] : zombies) {
        switch (ai->zombieType) {
        case 0:
        case 1:
        case 2:
            EXPECT_GT(farthest[name], 2.0f) << name << " (kind " << ai->zombieType << ") never went anywhere";
            // The target held on the first frame is one of the points, so three distinct points
            // mean that the zombie chose a new target at least twice.
            EXPECT_GE(aims[name].size(), 3u) << name << " aimed only at " << aims[name].size() << " points in 40 s";
            break;
        case 3:
            // The crawl has no pace of its own in the menu: the crawler stays where it is.
            EXPECT_LT(farthest[name], 0.05f) << name << " (kind 3) moved";
            EXPECT_TRUE(ai->state == 0 || ai->state == 5) << name;
            break;
        default:
            // Their only state is standing.
            EXPECT_LT(farthest[name], 0.05f) << name << " (kind " << ai->zombieType << ") moved";
            EXPECT_EQ(ai->state, 0) << name;
        }
    }
}

TEST_F(MenuSceneTest, OneTapKnocksAZombieDownIntoARagdollWithADeathSound) {
    MenuZombieAI& shambler = zombie("Zombie_Shambler");
    MenuDamageManager& hp = health(shambler);
    AudioSource* voice = shambler.gameObject().getComponent<AudioSource>();
    const int soundsBefore = voice->playCount();
    // The impact is detected only through a rise in the number of untagged objects, so the count
    // has to be taken before the tap.
    const int impactsBefore = static_cast<int>(tw->findAllWithTag("Untagged").size());
    const int alive = living();
    tapZombie(shambler);

    EXPECT_EQ(hp.HP, 0);
    EXPECT_TRUE(hp.isDead);
    EXPECT_TRUE(hp.ragdollZombie->isRagdolled);
    EXPECT_FALSE(hp.ragdollZombie->capsuleCollider->enabled());
    EXPECT_FALSE(hp.damageExplosion);
    // The length shows that the full force of 2500 arrives whatever the angle of the ray; the sign
    // of z on the next line covers the direction.
    EXPECT_NEAR(glm::length(hp.damageForce), 2500, 1) << "pushed along the ray";
    EXPECT_GT(hp.damageForce.z, 0) << "away from the camera";
    EXPECT_EQ(voice->playCount(), soundsBefore + 1);
    EXPECT_EQ(tw->findObjectOfType<MenuTouchScript>()->damageManager, &hp);
    EXPECT_EQ(living(), alive - 1) << "only the tapped one falls";
    EXPECT_GT(static_cast<int>(tw->findAllWithTag("Untagged").size()), impactsBefore) << "a blood impact";

    // It stays down and silent: no further state, no second death.
    const Vec3 lying = shambler.transform().position();
    tw.seconds(1);
    EXPECT_EQ(voice->playCount(), soundsBefore + 1);
    EXPECT_TRUE(hp.isDead);
    EXPECT_LT(std::abs(lying.y - shambler.transform().position().y) + 0.0f, 3.0f);
}

TEST_F(MenuSceneTest, ATapOnAFallenZombieOnlyDropsItsCapsuleAgain) {
    MenuZombieAI& shambler = zombie("Zombie_Shambler");
    MenuDamageManager& hp = health(shambler);
    tapZombie(shambler);
    ASSERT_TRUE(hp.isDead);
    tw.seconds(1); // the body settles
    // The fall switched the capsule off. It is switched on again here so that the second tap has
    // something visible to undo; without this step the check below would pass even if the tap did
    // nothing.
    hp.ragdollZombie->capsuleCollider->setEnabled(true);
    const Vec3 force = hp.damageForce;
    // Its bones are where it fell: tap the hips.
    const Vec3 hips = shambler.transform().findDeep("Hips")->position();
    pointer->tap(screenPointOf(hips));
    tw.frames(2);
    EXPECT_FALSE(hp.ragdollZombie->capsuleCollider->enabled());
    EXPECT_EQ(hp.HP, 0);
    EXPECT_EQ(hp.damageForce, force) << "a dead zombie takes no new hit";
}

TEST_F(MenuSceneTest, TapsOnNothingOrBesideTheFirstFingerDoNothing) {
    MenuZombieAI& shambler = zombie("Zombie_Shambler");
    // The pixel is computed once and used again for the last tap, while the zombie may already be
    // walking. The cases take 4, 4 and 5 frames, so 13 frames or about 0.22 s pass before that
    // tap, and the zombie must still be under the point by then.
    const Vec2 onShambler = screenPointOf(shambler.transform().position() + Vec3(0, 1.2f, 0));
    struct Case {
        const char* what;
        std::function<void()> press;
    };
    const std::vector<Case> cases = {
        {"a tap on the sky",
         [&] {
             pointer->tap({5, 5});
         }},
        {"a tap on the ground",
         [&] {
             pointer->tap(screenPointOf({-1.5f, 0, -1.5f}));
         }},
        {"a second finger landing on a zombie while the first is held",
         [&] {
             pointer->fingerDown(7, {5, 5});
             // The frame between the two touches lets the first finger be seen as held before the
             // second one lands; without it both would arrive in the same frame.
             tw.frames(1);
             pointer->fingerDown(8, onShambler);
         }},
    };
    for (const Case& c : cases) {
        c.press();
        tw.frames(3);
        EXPECT_EQ(living(), static_cast<int>(zombies.size())) << c.what;
        EXPECT_EQ(health(shambler).HP, 100) << c.what;
        for (const char* name : {"ExplosiveBarrel_0", "ExplosiveBarrel_1", "ExplosiveBarrel_2", "ExplosiveBarrel_3"})
            EXPECT_FALSE(barrel(name)->explode) << c.what << ": " << name;
        // Both fingers are lifted after every case and a frame is run, so a held finger cannot
        // block the taps that follow.
        pointer->fingerUp(7);
        pointer->fingerUp(8);
        tw.frames(1);
    }
    // Once the first finger is gone, the next one to land counts.
    pointer->tap(onShambler);
    tw.frames(2);
    EXPECT_TRUE(health(shambler).isDead);
}

TEST_F(MenuSceneTest, TheMouseButtonTapsOnTheDesktop) {
    MenuZombieAI& shambler = zombie("Zombie_Shambler");
    EXPECT_EQ(tw->findObjectOfType<MenuTouchScript>()->platform, "Desktop");
    pointer->mouseDown(screenPointOf(shambler.transform().position() + Vec3(0, 1.2f, 0)));
    tw.frames(2);
    EXPECT_TRUE(health(shambler).isDead);
}

TEST_F(MenuSceneTest, ATappedBarrelBlowsUpItsNeighbourAndFellsTheMenuZombiesInReach) {
    ExplosiveBarrelScript* tapped = barrel("ExplosiveBarrel_0");
    ASSERT_NE(tapped, nullptr);
    ASSERT_NE(barrel("ExplosiveBarrel_1"), nullptr);
    // The centre and the radius are copied now, because the barrel is removed when it explodes and
    // the pointer to it must not be used after that.
    const Vec3 centre = tapped->transform().position();
    const float radius = tapped->explosionRadius;
    // Who is in reach is decided when it goes off: the zombies keep walking until then.
    pointer->tap(screenPointOf(centre));
    tw.frames(1);
    ASSERT_TRUE(tapped->explode);
    std::map<std::string, bool> inReach;
    tw.frames(1);
    for (auto& [name, ai] : zombies) {
        // Slack for the steps they take during the barrel's short delay.
        const float d = glm::distance(ai->transform().position(), centre);
        // Zombies within 1.5 of the edge get no entry at all, since a step or two could put them
        // on either side. With a radius of 6, for instance, 4.5 and 7.5 would be the borders:
        // nearer must die, farther must live, and those between are not judged.
        if (d < radius - 1.5f) inReach[name] = true;
        if (d > radius + 1.5f) inReach[name] = false;
    }
    tw.seconds(1);
    EXPECT_EQ(barrel("ExplosiveBarrel_0"), nullptr) << "the tapped barrel is gone";
    EXPECT_EQ(barrel("ExplosiveBarrel_1"), nullptr) << "its neighbour 1 m away went off with it";
    EXPECT_GT(tw->findAllWithTag("ExplosiveBarrel").size(), 0u) << "the far barrels stand";
    ASSERT_FALSE(inReach.empty());
    int felled = 0;
    for (auto& [name, near] : inReach) {
        MenuDamageManager& hp = health(zombie(name));
        // Checks both directions at once: those near must be dead and those far away must still be
        // standing.
        EXPECT_EQ(hp.isDead, near) << name;
        if (!near) continue;
        ++felled;
        EXPECT_TRUE(hp.damageExplosion) << name;
        EXPECT_TRUE(hp.ragdollZombie->isRagdolled) << name;
        EXPECT_FLOAT_EQ(hp.explosionRadius, radius) << name;
    }
    // Without this the test could pass on far zombies alone, with nobody near enough to be felled.
    EXPECT_GE(felled, 1);
}

TEST_F(MenuSceneTest, TheHelicopterFliesInWithSpinningRotorsAndGoesNearItsPoint) {
    MenuHelicopter* heli = tw->findObjectOfType<MenuHelicopter>();
    ASSERT_NE(heli, nullptr);
    // The target point is copied once, so all distances are measured to the same spot for the
    // whole flight.
    const Vec3 aim = heli->point->transform().position();
    Transform& rotor = heli->rotorMain->transform();
    Transform& tail = heli->rotorTail->transform();
    const Quat rotorBefore = rotor.localRotation(), tailBefore = tail.localRotation();
    float last = glm::distance(heli->transform().position(), aim);
    const float first = last;
    tw.frames(1);
    // One frame of 1/60 s: 12.5 degrees about the main rotor's vertical, 16.7 about the tail's x.
    const Quat mainTurn = glm::inverse(rotorBefore) * rotor.localRotation();
    const Quat tailTurn = glm::inverse(tailBefore) * tail.localRotation();
    // Multiplying the inverse of the old rotation by the new one leaves just the turn made in this
    // frame, whatever angle the rotor started at. The axis checks take absolute values because the
    // spin may run either way round.
    EXPECT_NEAR(glm::degrees(glm::angle(mainTurn)), 750.0f / 60, 0.05f);
    EXPECT_NEAR(std::abs(glm::axis(mainTurn).y), 1, 1e-3f);
    EXPECT_NEAR(glm::degrees(glm::angle(tailTurn)), 1000.0f / 60, 0.05f);
    EXPECT_NEAR(std::abs(glm::axis(tailTurn).x), 1, 1e-3f);

    int frames = 1;
    GameObject* object = &heli->gameObject();
    // The name lookup runs before each use of the stored pointer, so the loop ends before the
    // pointer is read after the helicopter's removal. The limit of 3600 frames, one minute, keeps
    // a helicopter that never leaves from hanging the test. The count starts at 1 for the frame
    // already spent on the rotors.
    while (tw->find("Helicopter") && frames < 60 * 60) {
        const float d = glm::distance(object->transform().position(), aim);
        ASSERT_LE(d, last + 1e-4f) << "it only closes in";
        last = d;
        tw.frames(1);
        ++frames;
    }
    EXPECT_EQ(tw->find("Helicopter"), nullptr) << "still there after a minute";
    // Each second it flies a fifth of the way left: gone after ln(first / 5) / 0.2 seconds.
    const double expected = std::log(first / 5.0) / 0.2;
    // From 40 away, for example, the formula gives ln(8) / 0.2, about 10.4 s. The slack of 0.2 s,
    // 12 frames, covers the difference between this smooth curve and movement in frame steps.
    EXPECT_NEAR(frames / 60.0, expected, 0.2);
}

} // namespace
} // namespace zf::test
