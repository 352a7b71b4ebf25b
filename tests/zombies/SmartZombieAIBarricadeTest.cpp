// Zombies at a barricaded doorway: held while a plank is in place, beating on the planks, released
// once the last one breaks; attack rays and the barricade layer.
#include <gtest/gtest.h>

#include "ZombieFixture.h"
#include "balance/BalanceSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "zombies/DamageManager.h"
#include "zombies/PlankManager.h"
#include "zombies/PlankPlace.h"
#include "zombies/PlankZombie.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

// Sets up a doorway with planks and a trigger volume in front, then checks how a zombie is
// stopped, beats the planks down and is let go. The trigger tells the zombie its PlankPlace; while
// a plank stands there the zombie is held, which shows as isPlayerHit being false, and its blows
// go to the planks instead of the player. Slots in plankPlaces and PlankManager objects are tied
// by index, so plank() fills both together. Some tests run whole frames, others set the held state
// by hand and call Fire or ZombieHit alone.
constexpr int kPlankLayer = 16;

class SmartZombieAIBarricadeTest : public ZombieTest {
protected:
    void SetUp() override {
        // plankHealth is static and outlives the test, so the old value is kept here and put back
        // in TearDown; otherwise later tests would meet planks of 10 health.
        savedPlankHealth = BalanceSettings::plankHealth;
        BalanceSettings::plankHealth = 10; // two blows of 5 each
        GameObject& placeObject = tw->createObject("PlankPlace");
        place = &placeObject.addComponent<PlankPlace>();
        place->placeIndex = 1;
    }
    void TearDown() override { BalanceSettings::plankHealth = savedPlankHealth; }

    /// A settled plank across the doorway at depth z.
    PlankManager& plank(float z, int layer = kPlankLayer) {
        // The slot is the count before the push, so it is also the index of the entry added below.
        // The first plank is "Plank0" and the next "Plank1", the names the tests look up.
        const int slot = static_cast<int>(place->plankPlaces.size());
        GameObject& o = box("Plank" + std::to_string(slot), "Door", {0, 1.25f, z}, {3, 2.5f, 0.1f}, layer);
        place->plankPlaces.push_back({&tw->createObject("Slot", &place->transform()), true});
        auto& p = o.addComponent<PlankManager>();
        p.indexPlace = place->placeIndex;
        p.indexPlank = slot;
        p.onPlace = true;
        return p;
    }
    /// The zombies' side of the doorway: tells zombies walking in which place they are at.
    void doorway() {
        GameObject& o = tw->createObject("Doorway");
        o.transform().setPosition({0, 1, 0.5f});
        auto& volume = o.addComponent<BoxCollider>();
        // Centred at z 0.5 with a depth of 1.6, the volume spans -0.3 to 1.3 and so ends short of
        // the planks at 1.6 and beyond. As a trigger it reports the zombie without blocking it.
        volume.size = {3, 2, 1.6f};
        volume.isTrigger = true;
        o.addComponent<PlankZombie>().plankPlace = place;
    }
    // Steps frames until done() holds or limit seconds of game time have passed. The condition is
    // asked before each frame and once more at the end, so one met on the very last frame still
    // counts. As it runs once per frame, a test can also count or latch things inside it.
    template <class Done>
    bool runUntil(Done done, double limit) {
        for (double t = 0; t < limit; t += kFrame) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    PlankPlace* place = nullptr;
    int32_t savedPlankHealth = 0;
};

TEST_F(SmartZombieAIBarricadeTest, HoldsTheZombieUntilTheLastPlankBreaks) {
    PlankManager& front = plank(1.6f);
    PlankManager& back = plank(1.8f);
    doorway();
    placePlayer({0, 0, 8});
    Zombie z = spawn(0, {0, 0, -4});
    frames(1);
    // Zombie and player stand 12 apart, past the find radius of 10, so the chase is started by
    // hand.
    z.ai->isHumanTarget = true;

    ASSERT_TRUE(runUntil([&] { return !z.ai->isPlayerHit; }, 10)) << "stopped at the barricade";
    EXPECT_EQ(z.ai->plankPlace, place);
    // -5 has every bit set but bit 2, so the ray now meets the planks on layer 16. While chasing,
    // the mask is -65537, every bit but 16, and the ray passes them.
    EXPECT_EQ(z.ai->barrierLayerMask, -5);
    EXPECT_TRUE(z.ai->needResetPlank);
    frames(2);
    EXPECT_TRUE(z.ai->isDoorHit);
    EXPECT_EQ(z.ai->state, 4);
    EXPECT_FLOAT_EQ(z.agent->speed, 0);
    const Vec3 heldAt = z.root->transform().position();

    ASSERT_TRUE(runUntil([&] { return front.currentHP < 10; }, 3)) << "the first blow lands on a plank";
    EXPECT_FLOAT_EQ(front.currentHP, 5);
    // One blow takes 5 from one plank only; the second plank stays whole until the first is gone.
    EXPECT_FLOAT_EQ(back.currentHP, 10);
    EXPECT_EQ(z.voice->lastPlayed(), "attack");

    // Looked up by name, because front refers to a component that goes away with its object.
    ASSERT_TRUE(runUntil([&] { return tw->find("Plank0") == nullptr; }, 5));
    EXPECT_FALSE(z.ai->isPlayerHit) << "one plank left: still held";
    EXPECT_LT(glm::distance(z.root->transform().position(), heldAt), 0.05f);

    ASSERT_TRUE(runUntil([&] { return z.ai->isPlayerHit; }, 5)) << "released once the last plank is gone";
    EXPECT_EQ(tw->find("Plank1"), nullptr);
    EXPECT_EQ(z.ai->barrierLayerMask, -65537);
    EXPECT_FALSE(z.ai->needResetPlank);
    EXPECT_FLOAT_EQ(playerHealth->currentHP, 100) << "the planks took every blow";

    ASSERT_TRUE(runUntil([&] { return playerHealth->currentHP < 100; }, 20)) << "and it goes for the player again";
    // Being past 4 proves that it walked through the doorway, as the planks stood at 1.6 and 1.8.
    EXPECT_GT(z.root->transform().position().z, 4);
}

TEST_F(SmartZombieAIBarricadeTest, AZombieFromFarOutOfViewIsHeldAtTheBarricadeWhetherSteeredByTurnsOrNot) {
    PlankManager& front = plank(1.6f);
    doorway();
    placePlayer({0, 0, 8}); // facing away from the zombie's side
    for (const bool turns : {false, true}) {
        SCOPED_TRACE(turns ? "steered by turns" : "steered every step");
        NavigationWorld& nav = tw->system<NavigationWorld>();
        nav.setSteeringByTurns(turns);
        nav.setFullSteeringAgents(0); // even a lone zombie is steered plainly out of view
        Zombie z = spawn(0, {0, 0, -32});
        z.root->addComponent<MeshRenderer>().size = {0.6f, 1.8f, 0.6f};
        // The zombie starts 40 from the player. With the usual stop distance of 30 it would drop
        // the chase before reaching the doorway.
        z.ai->stopDistance = 1000;
        frames(1);
        z.ai->isHumanTarget = true;
        z.ai->tempAnimationSpeed = 2; // a brisk walk
        z.ai->tmpState = -1;
        int coasted = 0;
        ASSERT_TRUE(runUntil(
            [&] {
                // Added up on every frame of the approach, since coasting happens on the way and
                // is over by the time the zombie is held.
                coasted += nav.coastingAgents();
                return !z.ai->isPlayerHit;
            },
            90))
            << "stopped at the barricade";
        EXPECT_EQ(coasted > 0, turns) << "far and unseen it coasts only when steered by turns";
        EXPECT_EQ(z.agent->steeringInterval, 1) << "held, it is steered every step";
        EXPECT_TRUE(z.agent->steeredFully()) << "and with full care";
        EXPECT_EQ(z.ai->plankPlace, place);
        frames(2);
        EXPECT_TRUE(z.ai->isDoorHit);
        EXPECT_EQ(z.ai->state, 4);
        EXPECT_LT(z.root->transform().position().z, 1.6f) << "on its side of the planks";
        const float before = front.currentHP;
        ASSERT_TRUE(runUntil([&] { return front.currentHP < before; }, 3)) << "it beats on the plank";
        // Both passes share this plank. Left at 5, it would break at the first blow of the next
        // pass and no longer hold the zombie.
        front.currentHP = 10;
        tw->destroy(*z.root);
        frames(1);
    }
}

TEST_F(SmartZombieAIBarricadeTest, AnEmptyDoorwayLetsZombiesThrough) {
    // The slot exists but its flag is false, so the place is known to the zombie and yet nothing
    // holds it.
    place->plankPlaces.push_back({&tw->createObject("Slot", &place->transform()), false});
    doorway();
    placePlayer({0, 0, 6});
    Zombie z = spawn(0, {0, 0, -3});
    frames(1);
    z.ai->isHumanTarget = true;
    bool everHeld = false;
    runUntil([&] {
        // Latched on each frame, so that even a brief hold on the way through is noticed. The
        // result of runUntil is not needed: the position is checked below.
        everHeld = everHeld || !z.ai->isPlayerHit;
        return z.root->transform().position().z > 2;
    }, 15);
    EXPECT_GT(z.root->transform().position().z, 2);
    EXPECT_FALSE(everHeld);
    EXPECT_EQ(z.ai->plankPlace, place);
}

TEST_F(SmartZombieAIBarricadeTest, AttackRaysLookThroughThePlankLayerUnlessHeld) {
    struct Case {
        int plankLayer;
        bool held;
        int32_t state;  // after Fire
        bool doorHit;
    };
    // The door is 1 in front of the eyes, the player 3. Chasing, the ray skips layer 16 and finds
    // the player: state 4, no door hit. A door on layer 0 stops that ray, which gives state 0.
    // Held, the mask lets both layers count, so the door itself is attacked.
    for (const Case c : {Case{kPlankLayer, false, 4, false}, Case{0, false, 0, false}, Case{kPlankLayer, true, 4, true},
                         Case{0, true, 4, true}}) {
        SCOPED_TRACE(testing::Message() << "layer " << c.plankLayer << (c.held ? " held" : " chasing"));
        Zombie z = spawn(0, {0, 0, -10});
        frames(1);
        GameObject& door = box("Door", "Door", eyes(z) + Vec3(0, 0, 1), {3, 1, 0.1f}, c.plankLayer);
        GameObject& front = box("PlayerFront", "Player", eyes(z) + Vec3(0, 0, 3), {1, 1, 0.1f});
        // The boxes were placed after the last frame; physics must take over their positions
        // before a ray can meet them.
        tw->system<PhysicsWorld>().syncTransforms();
        z.ai->stateAfterFind = 1;
        z.ai->state = 1;
        // The flag and the mask change together, as they do at a real barricade. Fire follows with
        // no frame in between, so the zombie's own update cannot alter either.
        z.ai->isPlayerHit = !c.held;
        z.ai->barrierLayerMask = c.held ? -5 : -65537;
        z.ai->Fire();
        EXPECT_EQ(z.ai->state, c.state);
        EXPECT_EQ(z.ai->isDoorHit, c.doorHit);
        tw->destroy(door);
        tw->destroy(front);
        tw->destroy(*z.root);
        frames(1);
    }
}

TEST_F(SmartZombieAIBarricadeTest, ABlowAtABarricadeWithoutPlanksHurtsNothing) {
    Zombie z = spawn(0, {0, 0, 0});
    frames(1);
    z.ai->plankPlace = place;
    // Sends the blow to the barricade rather than to the player.
    z.ai->isDoorHit = true;
    z.ai->ZombieHit();
    EXPECT_EQ(z.ai->plankManager, nullptr);
    EXPECT_FLOAT_EQ(playerHealth->currentHP, 100);
    EXPECT_EQ(z.voice->lastPlayed(), "attack") << "the blow is still heard";

    PlankManager& p = plank(3);
    frames(1);
    z.ai->ZombieHit();
    // The plank is picked at the moment of the blow, so one added after an empty blow is found by
    // the next.
    EXPECT_EQ(z.ai->plankManager, &p);
    EXPECT_FLOAT_EQ(p.currentHP, 5);
    EXPECT_FLOAT_EQ(playerHealth->currentHP, 100);

    z.ai->plankPlace = nullptr; // a door blow that lost its place
    z.ai->ZombieHit();
    EXPECT_FLOAT_EQ(p.currentHP, 5);
}

} // namespace
} // namespace zf::test
