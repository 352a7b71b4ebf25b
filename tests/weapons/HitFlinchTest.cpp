// A zombie of the game's template jolts where it is hit: its spine bends away from a body shot,
// its head snaps back from a head shot, and the pose eases back into the animation in game time.
// The jolt is for the eye (it is laid on only while a picture is read): the next shot finds the
// body where the animation has it.
// Its twin beside it, never hit, plays the same animation: the difference is the flinch alone.
#include "WeaponFixture.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "zombies/DamageManager.h"
#include "zombies/HitFlinch.h"
#include "zombies/RagdollZombie.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

float degreesBetween(const Quat& a, const Quat& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2 * std::acos(d));
}

class HitFlinchTest : public WeaponTest {
public:
    /// Two walkers of the game's template made in the same frame (so their animations run in
    /// step), standing still: the target 6 units ahead, its twin 3 units to the side of it.
    void addTwins() {
        GameObject* pattern = tw->findTemplate("Zombie");
        ASSERT_NE(pattern, nullptr) << (log.errors().empty() ? "" : log.errors().back());
        target = &tw->instantiate(*pattern, {0, 0, 6}, angleAxis(180, kUp));
        twin = &tw->instantiate(*pattern, {3, 0, 6}, angleAxis(180, kUp));
        frames(2);
        // Each zombie draws its own pace and state at start: both now stand, in step.
        for (GameObject* z : {target, twin}) {
            if (auto* ai = z->getComponent<SmartZombieAI>()) ai->setEnabled(false);
            Animator* anim = z->getComponent<Animator>();
            ASSERT_NE(anim, nullptr);
            anim->speed = 1;
            anim->SetFloat("Speed", 0);
            anim->Play("Stand", 0, 0);
        }
        frames(1);
        tw->system<PhysicsWorld>().syncTransforms();
        flinch = target->getComponent<HitFlinch>();
        ASSERT_NE(flinch, nullptr) << "the game's zombie flinches";
    }
    /// How far a bone of the target is turned from the same bone of its twin in the picture (as
    /// the window reads the scene), or outside it (as everything else sees the scene).
    float bentBy(const char* bone, bool inThePicture = true) {
        GameObject* a = RagdollZombie::FindDeep(*target, bone);
        GameObject* b = RagdollZombie::FindDeep(*twin, bone);
        if (!a || !b) return -1;
        if (inThePicture) tw->beginPicture();
        const float degrees = degreesBetween(a->transform().rotation() * glm::inverse(target->transform().rotation()),
                                             b->transform().rotation() * glm::inverse(twin->transform().rotation()));
        if (inThePicture) tw->endPicture();
        return degrees;
    }
    float crown() {
        GameObject* head = RagdollZombie::FindDeep(*target, "Head");
        return head ? head->transform().position().y + 0.22f : 0;
    }

    GameObject* target = nullptr;
    GameObject* twin = nullptr;
    HitFlinch* flinch = nullptr;
};

TEST_F(HitFlinchTest, TheTwinsStayInStepUntilOneIsHit) {
    ASSERT_NO_FATAL_FAILURE(addTwins());
    const float spine = bentBy("Spine"), head = bentBy("Head");
    EXPECT_LT(spine, 1.0f);
    frames(30);
    EXPECT_NEAR(bentBy("Spine"), spine, 0.1f);
    EXPECT_NEAR(bentBy("Head"), head, 0.1f);
    EXPECT_FALSE(flinch->flinching());
}

TEST_F(HitFlinchTest, ABodyShotBendsTheSpineAndItEasesBackInGameTime) {
    ASSERT_NO_FATAL_FAILURE(addTwins());
    ArmControllerScript& rifle = addWeapon([](ArmControllerScript& a) { a.damage = 10; }, kChestHeight);
    DamageManager& health = *target->getComponent<DamageManager>();
    const float full = health.currentHP;
    // The twins stand a tenth of a degree apart: the flinch is measured from there.
    const float spineBefore = bentBy("Spine"), headBefore = bentBy("Head");
    rifle.Shoot();
    EXPECT_FLOAT_EQ(health.currentHP, full - 10) << "the blow's damage is the weapon's";
    frames(1);
    ASSERT_TRUE(flinch->flinching());
    const float atTheHit = bentBy("Spine");
    EXPECT_GT(atTheHit, 0.6f * flinch->bodyAngle) << "the spine jolts";
    EXPECT_LT(atTheHit, 1.01f * flinch->bodyAngle);
    // The top goes along the shot (+z, away from the rifle): the neck ahead of the twin's.
    tw->beginPicture();
    const float neckAhead = (RagdollZombie::FindDeep(*target, "Head")->transform().position().z - 6) -
                            (RagdollZombie::FindDeep(*twin, "Head")->transform().position().z - 6);
    tw->endPicture();
    EXPECT_GT(neckAhead, 0.02f) << "the body bends away from the blow";
    // Outside the picture the body keeps the animation's pose.
    EXPECT_NEAR(bentBy("Spine", false), spineBefore, 0.1f);
    EXPECT_NEAR(bentBy("Head", false), headBefore, 0.1f);
    // Bit for bit, picture after picture: a pose a rounding away would start a ragdoll elsewhere,
    // and a window's run would part from a headless one.
    for (const char* name : {"Spine", "Head"}) {
        const Transform& bone = RagdollZombie::FindDeep(*target, name)->transform();
        const Quat kept = bone.localRotation();
        for (int i = 0; i < 3; ++i) {
            tw->beginPicture();
            tw->endPicture();
        }
        EXPECT_EQ(bone.localRotation(), kept) << name;
    }

    // Game time paused: the pose holds where it is.
    tw->clock().setTimeScale(0);
    frames(10);
    EXPECT_NEAR(bentBy("Spine"), atTheHit, 0.01f);
    tw->clock().setTimeScale(1);

    frames(static_cast<int>(flinch->duration * 0.5f / kFrame));
    const float halfway = bentBy("Spine");
    EXPECT_LT(halfway, 0.5f * atTheHit) << "fading";
    EXPECT_GT(halfway, 0.05f);
    frames(static_cast<int>(flinch->duration * 0.6f / kFrame));
    EXPECT_FALSE(flinch->flinching());
    EXPECT_NEAR(bentBy("Spine"), spineBefore, 0.1f) << "back in the animation's pose, nothing left over";
    EXPECT_NEAR(bentBy("Head"), headBefore, 0.1f);
    EXPECT_FLOAT_EQ(health.currentHP, full - 10);
}

TEST_F(HitFlinchTest, AHeadShotSnapsTheHeadBackFurtherThanABodyShot) {
    ASSERT_NO_FATAL_FAILURE(addTwins());
    ArmControllerScript& body = addWeapon([](ArmControllerScript& a) { a.damage = 1; }, kChestHeight);
    body.Shoot();
    frames(1);
    const float headAfterABodyShot = bentBy("Head");
    frames(static_cast<int>(flinch->duration / kFrame) + 2);
    ASSERT_FALSE(flinch->flinching());

    ArmControllerScript& rifle = addWeapon(
        [](ArmControllerScript& a) {
            a.damage = 1;
            a.ShootSettings.accuracyNorm = 1; // the crown is a small mark
        },
        crown());
    DamageManager& health = *target->getComponent<DamageManager>();
    const float before = health.currentHP;
    rifle.Shoot();
    EXPECT_FLOAT_EQ(health.currentHP, before - 3) << "a head shot still counts triple";
    frames(1);
    EXPECT_GT(bentBy("Head"), headAfterABodyShot + 5) << "the head snaps back";
    EXPECT_GT(bentBy("Head"), 0.6f * flinch->headAngle);
    // A few frames on, the head still shows thrown back, yet the physics has the animation's pose:
    // the next shot at the crown is a head shot as it would have been without the flinch (the
    // picture is read between the frames as a window does).
    frames(3);
    ASSERT_GT(bentBy("Head"), 0.4f * flinch->headAngle);
    rifle.Shoot();
    EXPECT_FLOAT_EQ(health.currentHP, before - 6) << "the flinch moved the head out of the shot's way";
}

TEST_F(HitFlinchTest, TheKillingShotLeavesTheRagdollToThePhysics) {
    ASSERT_NO_FATAL_FAILURE(addTwins());
    DamageManager& health = *target->getComponent<DamageManager>();
    ArmControllerScript& rifle =
        addWeapon([&](ArmControllerScript& a) { a.damage = static_cast<int32_t>(health.currentHP); }, kChestHeight);
    rifle.Shoot();
    frames(1);
    EXPECT_TRUE(health.isDead);
    EXPECT_TRUE(target->getComponent<RagdollZombie>()->isRagdolled);
    frames(2);
    EXPECT_FALSE(flinch->flinching()) << "no pose is laid over a ragdoll";
    // Hits on the fallen body push it about; they start no flinch either.
    health.ApplyDamage(5);
    frames(1);
    EXPECT_FALSE(flinch->flinching());
}

} // namespace
} // namespace zf::test
