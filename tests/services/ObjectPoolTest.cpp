// The object pool: copies made up front and kept off, taken to a place and switched on, back
// with Despawn, the oldest moved on when all are out, nothing for unknown names.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/services/ObjectPool.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

/// Counts the steps a pooled copy receives.
class PoolProbe : public Component {
    ZF_COMPONENT(PoolProbe)
public:
    int awakes = 0;
    int enables = 0;
    void awake() override { ++awakes; }
    void onEnable() override { ++enables; }
};

// Sets up one pool of two "Smoke" copies, each with a PoolProbe that counts its steps. The
// template lives in the template scene and the copies in the active scene.
class ObjectPoolTest : public ::testing::Test {
protected:
    ObjectPoolTest() {
        tw->createScene("Pools");
        GameObject& smoke = tw->createStaged(tw->templateScene(), "Smoke");
        smoke.addComponent<PoolProbe>();
        GameObject& holder = tw->createObject("Pools");
        // The holder stays off until its list is filled. The pool would otherwise start with an
        // empty list and make no copies.
        holder.setActive(false);
        pools = &holder.addComponent<ObjectPool>();
        pools->pools = {{"Smoke", &smoke, 2}};
        holder.setActive(true);
        tw.frames(1);
    }
    // Looks only in the active scene, so the template of the same name is not counted. Objects
    // waiting for removal are skipped because they can still be in the list.
    std::vector<GameObject*> copies() {
        std::vector<GameObject*> out;
        for (const auto& o : tw->activeScene().objects())
            if (o->name == "Smoke" && !o->destroyRequested()) out.push_back(o.get());
        return out;
    }
    // Dereferences without a check, so pass only objects that carry a PoolProbe.
    static PoolProbe& probe(GameObject* o) { return *o->getComponent<PoolProbe>(); }
    GameObject* take(const Vec3& at) { return pools->Take("Smoke", at, Quat(1, 0, 0, 0)); }

    // Declared before the world, so it also captures what the world logs while it is built and
    // taken down.
    LogCapture log;
    TestWorld tw;
    ObjectPool* pools = nullptr;
};

TEST_F(ObjectPoolTest, CopiesAreMadeUpFrontAndStayOffUntilTaken) {
    ASSERT_EQ(copies().size(), 2u);
    EXPECT_EQ(pools->capacity("Smoke"), 2);
    for (GameObject* o : copies()) {
        EXPECT_FALSE(o->activeInHierarchy());
        EXPECT_EQ(o->transform().parent(), nullptr);
        EXPECT_EQ(probe(o).awakes, 0) << "no creation step while waiting in the pool";
    }
    const Quat turned = quatFromEuler({0, 90, 0});
    GameObject* taken = pools->Take("Smoke", {1, 2, 3}, turned);
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(taken->activeInHierarchy());
    EXPECT_EQ(taken->transform().position(), Vec3(1, 2, 3));
    // A rotation and its negated quaternion are the same turn, so the sign of the dot product is
    // dropped; a value near 1 means equal turns.
    EXPECT_GT(std::abs(glm::dot(taken->transform().rotation(), turned)), 0.9999f);
    // The first activation runs awake and onEnable, so both counters go from 0 to 1 inside Take.
    EXPECT_EQ(probe(taken).awakes, 1);
    EXPECT_EQ(probe(taken).enables, 1);
    EXPECT_TRUE(pools->owns(*taken));
}

TEST_F(ObjectPoolTest, AnUnknownNameGivesNothingAndOneErrorLine) {
    EXPECT_EQ(pools->Take("Fog", {0, 0, 0}, Quat(1, 0, 0, 0)), nullptr);
    // Asked twice on purpose: the same unknown name may be reported only once.
    EXPECT_EQ(pools->Take("Fog", {0, 0, 0}, Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(pools->capacity("Fog"), 0);
    int lines = 0;
    // Adds 1 for each error line that names "Fog", and 0 for others.
    for (const std::string& e : log.errors()) lines += e.find("\"Fog\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
    for (GameObject* o : copies()) EXPECT_FALSE(o->activeInHierarchy());
}

// With two copies, the takes at 1 and 2 empty the pool. The take at 3 moves the first copy, which
// then counts as the newest, so the take at 4 gets the second.
TEST_F(ObjectPoolTest, WhenAllAreOutTheOldestIsMovedAndStartsOver) {
    GameObject* first = take({1, 0, 0});
    GameObject* second = take({2, 0, 0});
    ASSERT_NE(first, second);
    GameObject* third = take({3, 0, 0});
    EXPECT_EQ(third, first) << "the one taken longest ago";
    EXPECT_EQ(first->transform().position(), Vec3(3, 0, 0));
    // One enable came from the first take and one from the move, so the copy was switched off and
    // on again rather than just shifted.
    EXPECT_EQ(probe(first).enables, 2) << "it starts over";
    EXPECT_EQ(take({4, 0, 0}), second) << "then the next oldest";
    EXPECT_EQ(copies().size(), 2u) << "the pool never grows";
}

TEST_F(ObjectPoolTest, ADespawnedCopyIsTakenBeforeTheOldest) {
    GameObject* first = take({1, 0, 0});
    GameObject* second = take({2, 0, 0});
    // The newer copy is given back. A pool going by age alone would hand out the first one next,
    // so getting the second shows that free copies go before busy ones.
    ObjectPool::Despawn(*second);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_FALSE(second->destroyRequested()) << "back in the pool, not removed";
    EXPECT_EQ(take({5, 0, 0}), second);
    EXPECT_TRUE(first->activeInHierarchy());
}

TEST_F(ObjectPoolTest, DespawningAnObjectOfNoPoolRemovesIt) {
    GameObject& loose = tw->createObject("Loose");
    ObjectPool::Despawn(loose);
    EXPECT_TRUE(loose.destroyRequested());
}

// Stands outside the fixture because it needs an entry with no template. The error must appear
// while the holder is switched on; no frame is run.
TEST(ObjectPoolSetup, APoolWithoutATemplateIsReportedAndGivesNothing) {
    LogCapture log;
    TestWorld tw;
    tw->createScene("Pools");
    GameObject& holder = tw->createObject("Pools");
    holder.setActive(false);
    auto& pools = holder.addComponent<ObjectPool>();
    pools.pools = {{"Empty", nullptr, 3}};
    holder.setActive(true);
    EXPECT_TRUE(log.containsError("\"Empty\""));
    EXPECT_EQ(pools.Take("Empty", {0, 0, 0}, Quat(1, 0, 0, 0)), nullptr);
}

} // namespace
} // namespace zf::test
