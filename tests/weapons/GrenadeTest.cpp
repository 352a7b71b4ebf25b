// Grenades: the blast's damage (explosive and flashbang alike), smoke that harms nothing, the
// flashbang's blinding, bounce sounds and the ground effect by surface, the throw.
#include "ExplosionYard.h"

#include <cctype>

#include "platform/audio/AudioReverbZone.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/OpacityGroup.h"
#include "support/CaseNames.h"
#include "weapons/FlashbangEffectScript.h"
#include "weapons/GrenadeScript.h"
#include "zombies/DamageManager.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Follows one grenade along its timeline: no cloud at 0.9 s, smoke at 1.1 s and still at 4.9 s,
// none at 5.1 s while the grenade itself remains, and no grenade at 7.1 s.
TEST(SmokeGrenade, SmokesForItsTimeThenGoes) {
    ExplosionYard yard;
    GrenadeScript& smoke = yard.grenade({0, 0.2f, 0}, "smoke");
    const ParticleSystem* puffs = smoke.smokeParticles;
    ASSERT_NE(puffs, nullptr);
    const GameObject* cloud = &puffs->gameObject();
    // The grenade is a copy of a template, so its particle reference must lead to the copy's own
    // child. A reference still aimed at the template's cloud would fail here. The null check comes
    // first because the next line dereferences the parent.
    ASSERT_NE(cloud->transform().parent(), nullptr);
    EXPECT_EQ(&cloud->transform().parent()->gameObject(), &smoke.gameObject()) << "the copy's own cloud";
    yard.seconds(0.9);
    EXPECT_FALSE(cloud->activeSelf()) << "not before startSmokeTime";
    yard.seconds(0.2);
    EXPECT_TRUE(cloud->activeSelf());
    EXPECT_TRUE(puffs->isPlaying()) << "its particles are played, not only shown";
    yard.seconds(3.8);
    EXPECT_TRUE(cloud->activeSelf()) << "for stopSmokeTime";
    EXPECT_TRUE(puffs->isPlaying());
    yard.seconds(0.2);
    EXPECT_FALSE(cloud->activeSelf());
    EXPECT_FALSE(puffs->isPlaying());
    EXPECT_EQ(yard.activeCopies("Grenade"), 1) << "removed destroyTimer after the smoke";
    yard.seconds(2);
    EXPECT_EQ(yard.activeCopies("Grenade"), 0);
}

/// Game time at which the condition first holds, stepping frame by frame (at most 20 s).
template <class Condition>
double timeWhen(ExplosionYard& yard, Condition holds) {
    // The condition is tested before each step, so one that already holds returns the present
    // time. After 1280 frames the loop gives up and returns the time without failing, so callers
    // must check the result themselves.
    for (int i = 0; i < 20 * 64 && !holds(); ++i) yard.frames(1);
    return yard.tw->clock().time();
}

// Uses three flashbangs in turn. The first blinds, the second bursts while the player is still
// blinded and must only hurt, and the third comes after the blinding has ended and must work
// again.
TEST(Flashbang, BlindsThePlayerOnceInTenSeconds) {
    ExplosionYard yard;
    yard.placePlayer({5, 0, 0});
    FlashbangEffectScript& flash = yard.blinding();
    auto* blur = flash.effectCamera->gameObject().getComponent<MotionBlur>();
    auto* reverb = flash.effectCamera->gameObject().getComponent<AudioReverbZone>();
    yard.frames(1);
    EXPECT_FALSE(reverb->enabled());
    EXPECT_FLOAT_EQ(flash.flashbangImage->alpha, 0);

    yard.grenade({0, 0.2f, 0}, "flashbang");
    // Remembered as the start of the ten seconds that are measured further down.
    const double blindedAt = timeWhen(yard, [&] { return flash.isBlinded; });
    yard.seconds(0.05);
    ASSERT_TRUE(flash.isBlinded);
    EXPECT_EQ(flash.flashbangAudio->playCount(), 1);
    EXPECT_TRUE(reverb->enabled());
    EXPECT_NEAR(flash.flashbangImage->alpha, 1, 0.02f);
    EXPECT_NEAR(blur->blurAmount, 0.92f, 0.01f);

    yard.seconds(2);
    // White fades by 0.15 a second, from 1 to 0.70 after two seconds, and blur by 0.05, from 0.92
    // to 0.82. The tolerances absorb the 0.05 s already waited.
    EXPECT_NEAR(flash.flashbangImage->alpha, 1 - 2 * 0.15f, 0.02f) << "the white fades";
    EXPECT_NEAR(blur->blurAmount, 0.92f - 2 * 0.05f, 0.01f) << "the blur fades slower";

    yard.grenade({0, 0.2f, 0}, "flashbang"); // goes off 7 s into the blinding
    yard.seconds(5.1);
    EXPECT_EQ(flash.flashbangAudio->playCount(), 1) << "no second blinding";
    // About 7.15 s in, the fade has used up the full white (7.15 * 0.15 is over 1). Had the second
    // burst restarted it a moment ago, alpha would be near 1.
    EXPECT_NEAR(flash.flashbangImage->alpha, 0, 0.01f) << "still fading, not white again";
    // Two bursts at 20 each: damage does not depend on whether the blinding takes effect.
    EXPECT_FLOAT_EQ(yard.playerLoss(), 40) << "but both hurt";

    const double seeingAt = timeWhen(yard, [&] { return !flash.isBlinded; });
    // timeWhen sees changes only at whole frames, hence the allowance of two frames, 0.03125 s.
    EXPECT_NEAR(seeingAt - blindedAt, 10, 2 * ExplosionYard::kFrame) << "blinded for 10 s";
    EXPECT_FALSE(reverb->enabled());
    yard.grenade({0, 0.2f, 0}, "flashbang");
    yard.seconds(5.1);
    EXPECT_EQ(flash.flashbangAudio->playCount(), 2) << "blinded again once it is over";
}

TEST(Flashbang, ThePlayerOutOfReachIsNotBlinded) {
    ExplosionYard yard;
    yard.placePlayer({30, 0, 0});
    FlashbangEffectScript& flash = yard.blinding();
    yard.grenade({0, 0.2f, 0}, "flashbang");
    // Longer than the 5.1 s that suffice for a burst in the other tests, so the grenade has had
    // its time.
    yard.seconds(6);
    EXPECT_FALSE(flash.isBlinded);
    EXPECT_EQ(flash.flashbangAudio->playCount(), 0);
}

struct Bounce {
    const char* tag;
    const char* clip; ///< what the grenade's source plays
};
// GoogleTest finds this through the argument's namespace and prints the tag instead of the raw
// bytes of the struct.
void PrintTo(const Bounce& c, std::ostream* os) { *os << c.tag; }

class GrenadeBounceTest : public ::testing::TestWithParam<Bounce> {};

TEST_P(GrenadeBounceTest, TheSurfaceChoosesTheSound) {
    const Bounce& c = GetParam();
    ExplosionYard yard;
    // The box's top lies at y = 1, so the grenade dropped from 1.6 lands on the tagged surface and
    // not on the yard's floor.
    yard.box(c.tag, {0, 0.5f, 0}, {2, 1, 2});
    GrenadeScript& grenade = yard.grenade({0, 1.6f, 0}, "", ExplosionYard::Arrival::Dropped);
    // A marker clip: if the surface has no sound of its own, the source keeps it and plays it
    // again, which is what the Enemy row expects.
    grenade.audioSource->clip = "previous";
    yard.seconds(1);
    ASSERT_GE(grenade.audioSource->playCount(), 1) << "it bounced";
    EXPECT_EQ(grenade.audioSource->lastPlayed(), c.clip);
}

INSTANTIATE_TEST_SUITE_P(Grenades, GrenadeBounceTest,
                         ::testing::Values(Bounce{"Metal", "clink"}, Bounce{"Metal (Static)", "clink"},
                                           Bounce{"Concrete", "clink"}, Bounce{"Wood (Static)", "knock"},
                                           Bounce{"Wood", "knock"}, Bounce{"Dirt", "thud"},
                                           Bounce{"Enemy", "previous"}),
                         [](const auto& caseInfo) {
                             std::string name;
                             // Test names may not hold spaces or brackets, so "Metal (Static)"
                             // becomes MetalStatic, still distinct from Metal. The cast matters
                             // because isalnum is undefined for negative char values.
                             for (char ch : std::string(caseInfo.param.tag))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

struct Ground {
    const char* what;
    const char* tag;     ///< of the box it lies on; nullptr: it hangs high above everything
    const char* effect;  ///< nullptr: none
};

class GrenadeGroundTest : public ::testing::TestWithParam<Ground> {};

// Bursts a grenade held 0.2 above a tagged box, or at a height of 80 with no ground in reach, and
// looks for the effect that appears.
TEST_P(GrenadeGroundTest, TheGroundBelowChoosesTheEffect) {
    const Ground& c = GetParam();
    ExplosionYard yard;
    Vec3 at{0, 1.2f, 0};
    if (c.tag) yard.box(c.tag, {0, 0.5f, 0}, {2, 1, 2});
    else at = {0, 80, 0};
    yard.grenade(at);
    yard.seconds(5.1);
    int effects = 0;
    // Counting all four effects catches an extra one as well as a wrong one: a total of 1 together
    // with a live copy of the expected name leaves room for no other.
    for (const char* e : {"Metal blast", "Concrete blast", "Dirt blast", "Wood blast"}) effects += yard.activeCopies(e);
    EXPECT_EQ(effects, c.effect ? 1 : 0);
    if (!c.effect) return;
    GameObject* shown = yard.firstActiveCopy(c.effect);
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(shown->transform().position().y, c.tag ? 1 : 80, 0.1f) << "on the ground, or where it burst";
    // A dot product above 0.99 keeps the effect's forward axis within about 8 degrees of straight
    // up.
    EXPECT_GT(glm::dot(shown->transform().forward(), Vec3{0, 1, 0}), 0.99f) << "facing up";
}

// An unknown tag and no ground at all both fall back to the concrete effect, while a zombie below
// suppresses it. The first field becomes the test's name unfiltered, so it must stay alphanumeric
// and unique.
INSTANTIATE_TEST_SUITE_P(Grenades, GrenadeGroundTest,
                         ::testing::Values(Ground{"Metal", "Metal (Static)", "Metal blast"},
                                           Ground{"Concrete", "Concrete", "Concrete blast"},
                                           Ground{"Untagged", "Untagged", "Concrete blast"},
                                           Ground{"Wood", "Wood", "Wood blast"},
                                           Ground{"Dirt", "Dirt (Static)", "Dirt blast"},
                                           Ground{"Zombie", "Enemy", nullptr},
                                           Ground{"NoGroundInReach", nullptr, "Concrete blast"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.what); });

TEST(Grenade, IsThrownForwardWithSpin) {
    ExplosionYard yard;
    GrenadeScript& grenade = yard.grenade({0, 1.5f, 0}, "", ExplosionYard::Arrival::Thrown);
    EXPECT_GE(grenade.throwForce, 350);
    EXPECT_LE(grenade.throwForce, 850);
    yard.frames(3);
    auto* body = grenade.gameObject().getComponent<Rigidbody>();
    // The weakest throw, 350 acting for 0.02 s on a unit mass, gives a speed of 7. A tenth is
    // allowed for losses, so the bound is 6.3.
    EXPECT_GT(body->velocity().z, 350 * 0.02f * 0.9f) << "its forward axis";
    // Only the presence of spin about x counts; its direction is left open.
    EXPECT_GT(std::abs(body->angularVelocity().x), 0);
}

} // namespace
} // namespace zf::test
