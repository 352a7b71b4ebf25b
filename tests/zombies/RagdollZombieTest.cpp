// The switch between the living body and the ragdoll.
#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"
#include "zombies/RagdollZombie.h"

namespace zf::test {
namespace {

// Builds a small zombie by hand and drives its ragdoll switch in both directions. makeBody hangs
// an arm and, if wanted, a head below a spine, then hands back raw pointers to parts that belong
// to the TestWorld, so a Body is of no use once its world is gone. The tests call the switch
// directly and read colliders and kinematic flags at once, with no frames in between.
struct Body {
    RagdollZombie* ragdoll;
    Rigidbody* root;
    Rigidbody* arm;
    BoxCollider* armBox;
    CapsuleCollider* capsule;
    CapsuleCollider* head;
};

// The RagdollZombie comes last and InitializeBones after it, because the bones are gathered from
// the children that exist at that moment. Without a head, b.head keeps the null that Body b{} gave
// it.
Body makeBody(TestWorld& tw, bool withHead = true) {
    GameObject& z = tw->createObject("Zombie");
    Body b{};
    b.capsule = &z.addComponent<CapsuleCollider>();
    b.root = &z.addComponent<Rigidbody>();
    GameObject& spine = tw->createObject("Spine", &z.transform());
    GameObject& arm = tw->createObject("Arm", &spine.transform());
    b.arm = &arm.addComponent<Rigidbody>();
    b.armBox = &arm.addComponent<BoxCollider>();
    if (withHead) {
        GameObject& head = tw->createObject("Head", &spine.transform());
        b.head = &head.addComponent<CapsuleCollider>();
    }
    b.ragdoll = &z.addComponent<RagdollZombie>();
    b.ragdoll->InitializeBones();
    return b;
}

TEST(RagdollZombieTest, FindsItsBonesAndSwitchesBothWays) {
    TestWorld tw;
    Body b = makeBody(tw);
    EXPECT_EQ(b.ragdoll->bonesRB.size(), 2u) << "its own body counts as a bone";
    // Just the arm's box counts here: the body capsule and the head are switched the opposite way
    // to the bones.
    EXPECT_EQ(b.ragdoll->bonesColliders.size(), 1u);
    EXPECT_EQ(b.ragdoll->headCollider, b.head) << "found deep below the root";

    b.ragdoll->RagdollDisable();
    EXPECT_TRUE(b.arm->isKinematic);
    EXPECT_FALSE(b.armBox->enabled());
    EXPECT_TRUE(b.capsule->enabled() && b.head->enabled());

    b.ragdoll->RagdollEnable();
    EXPECT_TRUE(b.ragdoll->isRagdolled);
    EXPECT_FALSE(b.arm->isKinematic);
    EXPECT_TRUE(b.root->isKinematic) << "the root stays kinematic though it is in the bone list";
    EXPECT_TRUE(b.armBox->enabled());
    EXPECT_FALSE(b.capsule->enabled() || b.head->enabled());

    // A second enable changes nothing, even after something else moved the bones.
    b.arm->isKinematic = true;
    b.ragdoll->RagdollEnable();
    EXPECT_TRUE(b.arm->isKinematic);

    b.ragdoll->RagdollDisable();
    EXPECT_FALSE(b.ragdoll->isRagdolled);
    EXPECT_TRUE(b.capsule->enabled());
}

TEST(RagdollZombieTest, BothPushesOnlySwitchOffTheBodyCapsule) {
    TestWorld tw;
    Body b = makeBody(tw);
    b.ragdoll->RagdollForce(Vec3(0, 0, 10));
    EXPECT_FALSE(b.capsule->enabled());
    // Switched on again by hand, or the second overload would pass on what the first one did.
    b.capsule->setEnabled(true);
    b.ragdoll->RagdollForce(500, Vec3(0, 0, 0), 5, 3);
    EXPECT_FALSE(b.capsule->enabled());
    // Neither push reaches the bones as speed.
    EXPECT_EQ(b.arm->velocity(), Vec3(0, 0, 0));
}

TEST(RagdollZombieTest, ABodyWithoutAHeadStillSwitches) {
    TestWorld tw;
    Body b = makeBody(tw, false);
    EXPECT_EQ(b.ragdoll->headCollider, nullptr);
    b.ragdoll->RagdollEnable();
    b.ragdoll->RagdollDisable();
    EXPECT_TRUE(b.capsule->enabled());
}

} // namespace
} // namespace zf::test
