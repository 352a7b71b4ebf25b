// The dirt clod noticing that it reached the player.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"
#include "zombies/DirtObject.h"

namespace zf::test {
namespace {

// Moves a small trigger sphere into tagged boxes and checks when DirtObject raises isCollision.
// SetUp builds the clod, each test places its targets, and moveTo() sets the position and steps
// the world before the flag is read.
class DirtObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& o = tw->createObject("Dirt");
        auto& volume = o.addComponent<SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 0.15f;
        // Kinematic, so the clod stays where moveTo() puts it and does not fall between checks.
        o.addComponent<Rigidbody>().isKinematic = true;
        dirt = &o.addComponent<DirtObject>();
        clod = &o;
    }
    GameObject& target(const std::string& tag, const Vec3& at) {
        GameObject& o = tw->createObject(tag + "Body");
        o.tag = tag;
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().size = {1, 2, 1};
        return o;
    }
    void moveTo(const Vec3& at) {
        clod->transform().setPosition(at);
        // The overlap is found while the world runs, not by the move itself.
        tw.frames(2, 0.02f);
    }
    TestWorld tw;
    GameObject* clod = nullptr;
    DirtObject* dirt = nullptr;
};

TEST_F(DirtObjectTest, OnlyThePlayerCounts) {
    // The boxes are 1 wide and 5 apart, so the sphere of radius 0.15 touches one at a time.
    target("Enemy", {5, 0, 0});
    target("Wall", {10, 0, 0});
    target("Player", {15, 0, 0});
    moveTo({5, 0, 0});
    EXPECT_FALSE(dirt->isCollision);
    moveTo({10, 0, 0});
    EXPECT_FALSE(dirt->isCollision);
    moveTo({15, 0, 0});
    EXPECT_TRUE(dirt->isCollision);
}

TEST_F(DirtObjectTest, SetOnEnteringNotWhileInside) {
    target("Player", {5, 0, 0});
    moveTo({5, 0, 0});
    ASSERT_TRUE(dirt->isCollision);
    dirt->isCollision = false; // the zombie took the hit
    // The box reaches 1 unit up from its centre, so 0.3 is still inside.
    moveTo({5, 0.3f, 0});
    EXPECT_FALSE(dirt->isCollision) << "staying inside is no new hit";
    // Leaving the box first is what makes the next move a new entry.
    moveTo({-5, 0, 0});
    moveTo({5, 0, 0});
    EXPECT_TRUE(dirt->isCollision) << "a clod thrown again hits again";
}

} // namespace
} // namespace zf::test
