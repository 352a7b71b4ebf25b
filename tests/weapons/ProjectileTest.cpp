// Rockets: the effect chosen by what they strike, the blast's damage to zombies and the player,
// dead zombies, flight along the velocity, removal when they never strike.
#include "ExplosionYard.h"

#include <cctype>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/CaseNames.h"
#include "weapons/ProjectileScript.h"
#include "zombies/DamageManager.h"
#include "zombies/RagdollZombie.h"

namespace zf::test {
namespace {

using test::PrintTo;

// Each strike is checked against all five names, so an extra effect is noticed as well as a wrong
// one.
const char* const kEffects[] = {"Metal blast", "Concrete blast", "Dirt blast", "Wood blast", "Enemy blast"};

struct Strike {
    const char* tag;
    const char* effect; ///< nullptr: none of the five
};
// GoogleTest prints parameters through this function; without it a failing case would be shown as
// raw bytes, not by its tag.
void PrintTo(const Strike& c, std::ostream* os) { *os << c.tag; }

class RocketStrikeTest : public ::testing::TestWithParam<Strike> {};

TEST_P(RocketStrikeTest, TheStruckObjectsTagChoosesTheEffect) {
    const Strike& c = GetParam();
    ExplosionYard yard;
    yard.box(c.tag, {0, 1.5f, 8}, {4, 3, 0.5f});
    yard.rocket({0, 1.5f, 0}, {0, 1.5f, 8});
    yard.seconds(1);
    // The test stops if the rocket is still in flight. Otherwise the Plank row, which expects no
    // effect, would pass without a strike.
    ASSERT_EQ(yard.activeCopies("Rocket"), 0) << "it struck and is gone";
    for (const char* effect : kEffects)
        EXPECT_EQ(yard.activeCopies(effect), c.effect && std::string(c.effect) == effect ? 1 : 0) << effect;
    // With no effect there is no copy to look up, and the lines below would read through a null
    // result.
    if (!c.effect) return;
    const Transform& placed = yard.firstActiveCopy(c.effect)->transform();
    // The box is 0.5 deep and centred at z = 8, which puts its near face at 7.75.
    EXPECT_NEAR(placed.position().z, 7.75f, 0.05f) << "at the contact, on the struck face";
    EXPECT_GT(glm::dot(placed.forward(), Vec3{0, 0, -1}), 0.99f) << "looking along the contact's normal";
}

// Rockets sort tags differently from bullets. Untagged objects count as concrete and doors as
// wood, where a bullet leaves no effect, while a plank shows nothing although a bullet treats it
// as wood. The player shares the enemy effect.
INSTANTIATE_TEST_SUITE_P(Rockets, RocketStrikeTest,
                         ::testing::Values(Strike{"Metal", "Metal blast"}, Strike{"Metal (Static)", "Metal blast"},
                                           Strike{"Concrete (Static)", "Concrete blast"},
                                           Strike{"Wall", "Concrete blast"}, Strike{"Untagged", "Concrete blast"},
                                           Strike{"Wood", "Wood blast"}, Strike{"Door", "Wood blast"},
                                           Strike{"Dirt (Static)", "Dirt blast"}, Strike{"Enemy", "Enemy blast"},
                                           Strike{"Enemy (Static)", "Enemy blast"}, Strike{"Player", "Enemy blast"},
                                           Strike{"Plank", nullptr}),
                         [](const auto& caseInfo) {
                             // GoogleTest allows letters, digits and underscores in case names, so
                             // the rest is dropped: "Metal (Static)" becomes "MetalStatic". The
                             // shortened names must stay different from each other.
                             std::string name;
                             for (char ch : std::string(caseInfo.param.tag))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

TEST(Rocket, ADeadZombieInReachLosesItsCapsuleAndNoHealth) {
    ExplosionYard yard;
    YardZombie z = yard.zombie({6, 0, 2});
    z.health->ApplyDamage(5000);
    yard.frames(1);
    ASSERT_TRUE(z.health->isDead);
    // The capsule is switched on again after the death, so finding it off at the end can be put
    // down to the blast and not to the dying.
    z.ragdoll->capsuleCollider->setEnabled(true);
    // The rocket comes down at (0, 0, 2), six units from the body, so it is the blast that reaches
    // the zombie and not the rocket itself.
    yard.rocket({0, 3, 0}, {0, 0, 2});
    yard.seconds(1);
    EXPECT_FALSE(z.ragdoll->capsuleCollider->enabled());
    // A blast that still dealt damage to the dead zombie would have set this flag.
    EXPECT_FALSE(z.health->damageExplosion);
}

// The rocket starts at 45 degrees, where the upward and forward speeds are equal, so gravity shows
// as y falling behind z. A dot product above 0.999 keeps the nose within about 2.6 degrees of the
// velocity.
TEST(Rocket, FliesNoseFirstAlongItsPath) {
    ExplosionYard yard;
    ProjectileScript& rocket = yard.rocket({0, 1, 0}, {0, 11, 10}); // climbing at 45 degrees
    auto* body = rocket.gameObject().getComponent<Rigidbody>();
    yard.seconds(1);
    const Vec3 velocity = body->velocity();
    ASSERT_GT(glm::length(velocity), 5) << "launched by its push";
    EXPECT_LT(velocity.y, velocity.z) << "gravity bends its path";
    EXPECT_GT(glm::dot(rocket.transform().forward(), glm::normalize(velocity)), 0.999f);
}

TEST(Rocket, ThatNeverStrikesIsRemovedAfterItsTime) {
    ExplosionYard yard;
    ProjectileScript& rocket = yard.rocket({0, 2, 0}, {0, 12, 0});
    // Fired straight up and without gravity, the rocket cannot fall back and strike the ground.
    rocket.gameObject().getComponent<Rigidbody>()->useGravity = false;
    yard.seconds(29);
    EXPECT_EQ(yard.activeCopies("Rocket"), 1);
    // The rocket is still there after 29 seconds and gone after 30.1, so its lifetime must end
    // between the two. The checks below tell this quiet removal from an explosion.
    yard.seconds(1.1);
    EXPECT_EQ(yard.activeCopies("Rocket"), 0);
    for (const char* effect : kEffects) EXPECT_EQ(yard.activeCopies(effect), 0) << effect;
    EXPECT_FLOAT_EQ(yard.playerLoss(), 0) << "no explosion";
}

} // namespace
} // namespace zf::test
