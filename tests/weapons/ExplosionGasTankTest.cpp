// Gas tanks: a bump only sounds; once hit the tank flies off burning and explodes after its
// timer where it has flown, hurting zombies and the player like a barrel.
#include "ExplosionYard.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "support/CaseNames.h"
#include "weapons/ExplosiveBarrelScript.h"
#include "weapons/GasTankScript.h"
#include "zombies/DamageManager.h"

namespace zf::test {
namespace {

using test::PrintTo;

TEST(GasTank, ABumpBeforeItIsHitOnlySounds) {
    ExplosionYard yard;
    // The yard adds 0.5 to the height, so the tank's centre starts at 2 and its lower end falls
    // 1.5 onto the floor.
    GasTankScript& tank = yard.gasTank({0, 1.5f, 0}); // dropped onto the floor
    EXPECT_FALSE(tank.lightObject->activeSelf()) << "the flame light is off";
    // Twice the yard's explosion timer of 3 s, so a timer started by the bump would have run out
    // by now.
    yard.seconds(6);
    EXPECT_GE(tank.impactSound->playCount(), 1);
    EXPECT_EQ(tank.flameSound->playCount(), 0);
    EXPECT_FALSE(tank.flameParticles->gameObject().activeSelf());
    EXPECT_FALSE(tank.routineStarted);
    EXPECT_EQ(yard.activeCopies("Blast"), 0);
}

TEST(GasTank, OnceHitItFliesBurningAndExplodesAfterItsTimerWhereItHasFlown) {
    ExplosionYard yard;
    GasTankScript& tank = yard.gasTank({0, 0, 0}, {180, 0, 0}); // upside down: it takes off upwards
    const Vec3 start = tank.transform().position();
    tank.isHit = true; // a shot
    const double hitAt = yard.tw->clock().time();
    Vec3 last = start;
    float longestStep = 0; // frames without a physics step do not move it
    // The limit of 5 s of game time ends the loop for a tank that never explodes; the flight time
    // below then fails instead of the test hanging.
    while (yard.activeCopies("Blast") == 0 && yard.tw->clock().time() - hitAt < 5) {
        yard.frames(1);
        // The tank can go during the frame just stepped. Leaving here keeps its parts from being
        // read afterwards and leaves last at the final position seen before the blast.
        if (yard.activeCopies("Tank") == 0) break;
        EXPECT_TRUE(tank.lightObject->activeSelf()) << "burning";
        EXPECT_TRUE(tank.flameParticles->gameObject().activeSelf());
        EXPECT_TRUE(tank.flameParticles->isPlaying());
        // The longest move in one frame serves as the tolerance below, since the tank may travel
        // one more step between last and the blast.
        longestStep = std::max(longestStep, glm::distance(last, tank.transform().position()));
        last = tank.transform().position();
    }
    const double flight = yard.tw->clock().time() - hitAt;
    // The yard sets the timer to 3 s; two frames are allowed for noticing the hit and for the
    // blast to appear.
    EXPECT_NEAR(flight, 3, 2 * ExplosionYard::kFrame);
    GameObject* blast = yard.firstActiveCopy("Blast");
    GameObject* bottle = yard.firstActiveCopy("Bottle");
    ASSERT_NE(blast, nullptr);
    ASSERT_NE(bottle, nullptr) << "a destroyed tank from its pool";
    EXPECT_GT(glm::distance(start, blast->transform().position()), 2) << "it flew";
    EXPECT_LT(glm::distance(last, blast->transform().position()), longestStep + 0.01f) << "it explodes where it is";
    // Exactly 0, because both copies must be placed at the very same point, not merely near each
    // other.
    EXPECT_EQ(glm::distance(blast->transform().position(), bottle->transform().position()), 0);
    EXPECT_EQ(yard.activeCopies("Tank"), 0);
}

TEST(GasTank, ItsFlameSoundRisesAndIsStartedOnce) {
    ExplosionYard yard;
    GasTankScript& tank = yard.gasTank({0, 0, 0}, {180, 0, 0});
    tank.isHit = true;
    // Stays below the 3 s timer, so the tank still exists when its values are read.
    yard.seconds(2);
    EXPECT_EQ(tank.flameSound->playCount(), 1);
    // The pitch climbs by 0.5 a second from 1, which gives 2 after two seconds.
    EXPECT_NEAR(tank.flameSound->pitch, 1 + 0.5f * 2, 0.05f);
    EXPECT_LE(tank.randomRotationValue, tank.maxRotationSpeed);
    // One unit a second gives about 2 here, well under the yard's limit of 12, so this value shows
    // the growth and not the limit.
    EXPECT_NEAR(tank.randomRotationValue, 2, 0.05f) << "the spin grows by the frame time";
}

} // namespace
} // namespace zf::test
