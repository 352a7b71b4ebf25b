// The radiating zombie (kind 10) and the dirt thrower (kind 12).
#include <gtest/gtest.h>

#include "ZombieFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/services/DamageIndicator.h"
#include "platform/ui/OpacityGroup.h"
#include "support/CaseNames.h"
#include "zombies/DamageManager.h"
#include "zombies/DirtObject.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

using test::PrintTo;

// One distance band and what it costs the player. The three levels in range add their number to
// the base damage of 2, so level 2 costs 4 a dose. Level -1 is out of range: no sound and no
// damage.
struct Radiation {
    float distance;
    int32_t level;
    float damage; // per dose, with the default damageRadiation 2
    const char* clip;
};
void PrintTo(const Radiation& c, std::ostream* os) { *os << "level " << c.level << " at " << c.distance << " m"; }

class SmartZombieAIRadiationTest : public ZombieTest, public testing::WithParamInterface<Radiation> {};

// The held zombie keeps its distance, so one level lasts through the whole test. The checks fall
// at about 1.9, 2.1 and 4.1 seconds, on either side of the first dose and just after the second.
TEST_P(SmartZombieAIRadiationTest, HurtsByLevelEveryTwoSecondsWithItsGeigerClip) {
    const Radiation r = GetParam();
    Zombie z = heldChaser(10, r.distance);
    seconds(1.9);
    EXPECT_EQ(z.ai->geigerIndex, r.level);
    EXPECT_FLOAT_EQ(playerHealth->currentHP, 100) << "the first dose after two seconds";
    if (r.level >= 0) {
        EXPECT_EQ(z.geiger->clip, r.clip);
        EXPECT_TRUE(z.geiger->isPlaying());
    } else {
        EXPECT_FALSE(z.geiger->isPlaying());
    }
    // Takes the total to 2.1 seconds, past the first dose but well short of the second.
    seconds(0.2);
    EXPECT_FLOAT_EQ(playerHealth->currentHP, 100 - r.damage);
    seconds(2.0);
    EXPECT_FLOAT_EQ(playerHealth->currentHP, 100 - 2 * r.damage);
    // Two doses have been dealt by now, yet they share a single marker on the indicator.
    EXPECT_EQ(indicator->markers().size(), r.level >= 0 ? 1u : 0u);
    EXPECT_EQ(z.geiger->playCount(), r.level >= 0 ? 1 : 0) << "a level's clip starts once";
}

INSTANTIATE_TEST_SUITE_P(Distances, SmartZombieAIRadiationTest,
                         testing::Values(Radiation{12, 0, 2, "geiger0"}, Radiation{7, 1, 3, "geiger1"},
                                         Radiation{3, 2, 4, "geiger2"}, Radiation{16, -1, 0, ""}),
                         [](const auto& caseInfo) {
                             // The distance is cut to whole metres, so 12 gives "At12". Test names
                             // must be unique within a suite, so two rows may not share the same
                             // whole metre.
                             return "At" + std::to_string(static_cast<int>(caseInfo.param.distance));
                         });

using SmartZombieAIRadiatorThrowerTest = ZombieTest;

// Walks one zombie through levels 1, 2 and out of range, with a single frame after each move. The
// player is placed relative to the zombie's present position, so the distances hold even if it has
// shifted.
TEST_F(SmartZombieAIRadiatorThrowerTest, TheGeigerSoundFollowsTheLevelAndStopsOutOfRange) {
    Zombie z = heldChaser(10, 7);
    frames(1);
    EXPECT_EQ(z.geiger->clip, "geiger1");
    placePlayer(z.root->transform().position() + Vec3(0, 0, 3));
    frames(1);
    EXPECT_EQ(z.geiger->clip, "geiger2");
    // One start for geiger1 and one for geiger2: a change of level starts the new clip.
    EXPECT_EQ(z.geiger->playCount(), 2);
    placePlayer(z.root->transform().position() + Vec3(0, 0, 16));
    frames(1);
    EXPECT_EQ(z.ai->geigerIndex, -1);
    EXPECT_FALSE(z.geiger->isPlaying());
}

TEST_F(SmartZombieAIRadiatorThrowerTest, ARadiatingZombieWithoutAGeigerSourceStillHurts) {
    // heldChaser takes no spawn options, so its steps are repeated here by hand, in the same
    // order: first frame, player, then the two flags.
    Zombie z = spawn(ZombieSetup{10, {0, 0, 0}, 0, true, false});
    frames(1);
    placePlayer(z.root->transform().position() + Vec3(0, 0, 7));
    z.ai->isHumanTarget = true;
    z.ai->isPlayerHit = false;
    seconds(2.1);
    // Seven metres is level 1, which costs 3, and 2.1 seconds leave time for one dose: 100 - 3.
    EXPECT_FLOAT_EQ(playerHealth->currentHP, 97);
}

// One stand of the player and the number of throws it should lead to.
struct ThrowWindow {
    float distance;
    float yaw;     // 180: its forward ray finds nothing to throw at
    int decisions; // in 12 seconds
};
void PrintTo(const ThrowWindow& c, std::ostream* os) { *os << c.distance << " m turned " << c.yaw; }

class SmartZombieAIThrowWindowTest : public ZombieTest, public testing::WithParamInterface<ThrowWindow> {};

// Counts throw decisions from outside by watching dirtTime. It grows while the zombie waits and
// falls back when a throw is decided, so a value lower than the last frame's marks one decision.
TEST_P(SmartZombieAIThrowWindowTest, ThrowsOnlyBetweenFiveAndFifteenAtMostEveryFiveSeconds) {
    const ThrowWindow w = GetParam();
    Zombie z = heldChaser(12, w.distance, w.yaw);
    int decisions = 0;
    double firstAt = -1;
    float last = z.ai->dirtTime;
    // Twelve seconds hold decisions at about 5 and 10 seconds; a third would come at 15.
    for (double t = 0; t < 12; t += kFrame) {
        frames(1);
        if (z.ai->dirtTime < last) {
            ++decisions;
            if (firstAt < 0) firstAt = t;
        }
        last = z.ai->dirtTime;
    }
    EXPECT_EQ(decisions, w.decisions);
    if (w.decisions > 0) {
        EXPECT_NEAR(firstAt, 5, 0.1) << "the first throw once five seconds have passed";
        // The voice plays "laugh" as a throw begins and "splat" on a hit, so this also shows that
        // the last throw had landed.
        EXPECT_EQ(z.voice->lastPlayed(), "splat") << "the dirt reached the player";
    } else {
        // State 7 is the throwing state.
        EXPECT_NE(z.ai->state, 7);
        EXPECT_FLOAT_EQ(playerHealth->currentHP, 100);
    }
}

// The rows pin the edges of the window: 5 m still throws, 15 m no longer does. The last row stands
// at a good distance but faces away, so distance alone is not enough.
INSTANTIATE_TEST_SUITE_P(Distances, SmartZombieAIThrowWindowTest,
                         testing::Values(ThrowWindow{4, 0, 0}, ThrowWindow{15, 0, 0}, ThrowWindow{10, 0, 2},
                                         ThrowWindow{5, 0, 2}, ThrowWindow{10, 180, 0}),
                         [](const auto& caseInfo) {
                             // Ten metres occurs twice, so the suffix is needed to keep the two
                             // test names apart.
                             return "At" + std::to_string(static_cast<int>(caseInfo.param.distance)) +
                                    (caseInfo.param.yaw != 0 ? "FacingAway" : "");
                         });

// Follows one clod through a whole throw: hidden, in the hand, in flight, on the screen and put
// away. Each wait has a limit on the world clock, so a step that never comes fails at the next
// check instead of looping for good.
TEST_F(SmartZombieAIRadiatorThrowerTest, AThrownClodHitsThePlayerAndBlindsTheScreen) {
    Zombie z = heldChaser(12, 10);
    GameObject* clod = z.ai->newDirtObject;
    ASSERT_NE(clod, nullptr);
    EXPECT_FALSE(clod->activeSelf()) << "made once at creation and kept out of sight";

    while (!z.ai->isThrowing && tw->clock().time() < 8) frames(1);
    ASSERT_TRUE(z.ai->isThrowing);
    EXPECT_EQ(z.ai->state, 7);
    EXPECT_EQ(z.voice->lastPlayed(), "laugh");
    EXPECT_TRUE(clod->activeSelf());
    EXPECT_EQ(clod->transform().parent(), &z.rightHand->transform());

    while (!z.ai->isDirtThrow && tw->clock().time() < 9) frames(1);
    ASSERT_TRUE(z.ai->isDirtThrow);
    // The clod leaves the hand and takes its aim on the frame after isDirtThrow is set, not on the
    // same one.
    frames(1);
    EXPECT_EQ(clod->transform().parent(), nullptr) << "let go of";
    EXPECT_EQ(z.ai->playerPosition, player->transform().find("Camera")->position()) << "aimed at the eyes";

    while (playerHealth->currentHP == 100 && tw->clock().time() < 10) frames(1);
    // A hit costs 5, the zombie's throw damage when no game manager scales it.
    EXPECT_FLOAT_EQ(playerHealth->currentHP, 95);
    EXPECT_EQ(z.voice->lastPlayed(), "splat");
    EXPECT_FLOAT_EQ(dirtScreen->alpha, 1 - 0.25f * kFrame) << "fully covered, then fading in the same frame";
    EXPECT_TRUE(z.ai->isDirtScreen);
    EXPECT_EQ(indicator->markers().size(), 1u);
    // The hit is cleaned up one frame later: the clod is hidden and the throw flags and timer go
    // back to their start values.
    frames(1);
    EXPECT_FALSE(clod->activeSelf());
    EXPECT_FALSE(z.ai->isDirtThrow);
    EXPECT_FLOAT_EQ(z.ai->throwTime, 0) << "ready for the next throw";
    EXPECT_FALSE(clod->getComponent<DirtObject>()->isCollision);

    seconds(2);
    EXPECT_NEAR(dirtScreen->alpha, 0.5f, 0.02f) << "a quarter of the dirt wiped off per second";
    // More than four seconds at a quarter per second have now passed, so the cover has reached 0,
    // where it stops and the flag is cleared.
    seconds(2.1);
    EXPECT_FLOAT_EQ(dirtScreen->alpha, 0);
    EXPECT_FALSE(z.ai->isDirtScreen);
}

// Sets up the flight by hand, without the throwing animation, so that its length is known. The
// clod starts at eye height, straight behind the zombie as seen from the player, and flies at 20
// units per second.
TEST_F(SmartZombieAIRadiatorThrowerTest, AClodThatDoesNotArriveWithinThreeSecondsDisappears) {
    Zombie z = heldChaser(12, 10);
    GameObject* clod = z.ai->newDirtObject;
    ASSERT_NE(clod, nullptr);
    clod->setActive(true);
    clod->transform().setPosition({0, 1.6f, -70}); // 80 units short: four seconds of flight
    z.ai->isDirtThrow = true;
    // The first frame of flight fixes the aim. The player may be moved only after it, or the clod
    // would aim at his new place.
    frames(1);
    const Vec3 aim = z.ai->playerPosition;
    placePlayer({20, 0, 20});
    seconds(2.9);
    EXPECT_TRUE(clod->activeSelf());
    EXPECT_EQ(z.ai->playerPosition, aim) << "aimed once, where the player was";
    // The flight has lasted 2.9 seconds plus the one frame above, about 2.92: 80 - 58.4 leaves
    // some 21.6 units to go.
    EXPECT_NEAR(glm::distance(clod->transform().position(), aim), 80 - 20 * 2.92f, 0.5f);
    // Carries the flight just past three seconds, about 20 units before its aim.
    seconds(0.1);
    EXPECT_FALSE(clod->activeSelf());
    EXPECT_FALSE(z.ai->isDirtThrow);
    EXPECT_FLOAT_EQ(z.ai->throwTime, 0);
    EXPECT_FLOAT_EQ(playerHealth->currentHP, 100);
}

// Both the clod's flight and the fading of the dirt screen are driven by the chase, so both must
// halt when it ends.
TEST_F(SmartZombieAIRadiatorThrowerTest, DirtStandsStillWhileTheZombieIsNotChasing) {
    Zombie z = heldChaser(12, 10);
    GameObject* clod = z.ai->newDirtObject;
    ASSERT_NE(clod, nullptr);
    clod->setActive(true);
    clod->transform().setPosition({0, 1.6f, -20});
    z.ai->isDirtThrow = true;
    dirtScreen->alpha = 0.8f;
    z.ai->isDirtScreen = true;
    // One frame of chasing lets the clod aim and the screen fade once; the last check allows for
    // exactly that one step.
    frames(1);
    z.ai->isHumanTarget = false;
    placePlayer({30, 0, 30}); // beyond its find radius
    const Vec3 at = clod->transform().position();
    seconds(1);
    EXPECT_EQ(clod->transform().position(), at);
    // A fade that went on through the second would have brought the cover down to about 0.55.
    EXPECT_NEAR(dirtScreen->alpha, 0.8f - 0.25f * kFrame, 1e-4f);
}

} // namespace
} // namespace zf::test
