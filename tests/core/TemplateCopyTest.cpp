// Template copies (World::instantiate): deep copies whose inner references point at the copies.
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/core/TimedRemoval.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

/// A turret template made in code, with references inside and outside the copied tree:
///
/// Turret        (probe "turret": target -> Turret/Barrel/Muzzle, partner -> barrel probe,
///                waypoints -> [Turret, Beacon], hits 7)
///   Barrel      (probe "barrel": target -> Beacon (outside), partner -> turret probe)
///     Muzzle
///   Spare [inactive] (probe "spare")
/// Beacon        (outside the template)
class TemplateCopyTest : public ::testing::Test {
protected:
    // Builds the tree with its references crossing in both directions, so that a copy has to know
    // the whole tree before it can remap them.
    void SetUp() override {
        World& w = tw.world();
        beacon = &w.createObject("Beacon");
        turret = &w.createObject("Turret");
        turret->tag = "Enemy";
        turret->layer = 9;
        turret->transform().setLocalPosition({1, 2, 3});
        barrel = &w.createObject("Barrel", &turret->transform());
        // With the turret at (1, 2, 3) and the muzzle at its parent's origin, this puts the muzzle
        // at (1, 3, 3) in the world.
        barrel->transform().setLocalPosition({0, 1, 0});
        muzzle = &w.createObject("Muzzle", &barrel->transform());
        spare = &w.createObject("Spare", &turret->transform());
        // Made inactive before its probe is added, so the probe does not wake and "spare.awake"
        // can later be expected zero times.
        spare->setActive(false);
        turretProbe = &turret->addComponent<CoreProbe>(journal, "turret");
        barrelProbe = &barrel->addComponent<CoreProbe>(journal, "barrel");
        spare->addComponent<CoreProbe>(journal, "spare");
        turretProbe->target = muzzle;
        turretProbe->partner = barrelProbe;
        turretProbe->waypoints = {turret, beacon};
        turretProbe->hits = 7;
        barrelProbe->target = beacon;
        barrelProbe->partner = turretProbe;
        // The originals wake and start in this frame. Clearing the journal afterwards means that a
        // later "turret.awake" or "turret.start" can only come from a copy, although both use the
        // same label.
        tw.frames(1);
        journal.clear();
    }

    Journal journal; // outlives the world: its objects journal while they are torn down
    TestWorld tw;
    // Owned by the world, which lives as long as the fixture; nothing here is deleted by hand.
    GameObject *beacon, *turret, *barrel, *muzzle, *spare;
    CoreProbe *turretProbe, *barrelProbe;
};

TEST_F(TemplateCopyTest, CopiesTheTreeAndPointsInnerReferencesAtTheCopies) {
    World& w = tw.world();
    GameObject& copy = w.instantiate(*turret);

    ASSERT_NE(&copy, turret);
    EXPECT_EQ(copy.name, "Turret");
    EXPECT_EQ(copy.tag, "Enemy");
    EXPECT_EQ(copy.layer, 9);
    EXPECT_EQ(copy.transform().localPosition(), Vec3(1, 2, 3));
    ASSERT_EQ(copy.transform().childCount(), 2);
    // The paths are relative to the copy, so these lookups cannot return the originals, which have
    // the same names.
    Transform* cBarrel = copy.transform().find("Barrel");
    Transform* cMuzzle = copy.transform().find("Barrel/Muzzle");
    Transform* cSpare = copy.transform().find("Spare");
    ASSERT_TRUE(cBarrel && cMuzzle && cSpare);
    EXPECT_NE(&cBarrel->gameObject(), barrel);
    // (1, 2, 3) of the turret plus (0, 1, 0) of the barrel: the local placements came along and
    // the world one is worked out through the copied parents.
    EXPECT_EQ(cMuzzle->position(), Vec3(1, 3, 3));
    EXPECT_FALSE(cSpare->gameObject().activeSelf()) << "an inactive child stays inactive";

    auto* cTurretProbe = copy.getComponent<CoreProbe>();
    auto* cBarrelProbe = cBarrel->gameObject().getComponent<CoreProbe>();
    ASSERT_TRUE(cTurretProbe && cBarrelProbe);
    EXPECT_NE(cTurretProbe, turretProbe);
    EXPECT_EQ(cTurretProbe->hits, 7) << "fields come through the copy constructor";
    EXPECT_EQ(cTurretProbe->target, &cMuzzle->gameObject());
    EXPECT_EQ(cTurretProbe->partner, cBarrelProbe);
    // The turret lies inside the copied tree and becomes the copy, the beacon lies outside and
    // stays, and the order of the list is kept.
    EXPECT_EQ(cTurretProbe->waypoints, (std::vector<GameObject*>{&copy, beacon})) << "lists are remapped too";
    EXPECT_EQ(cBarrelProbe->target, beacon) << "a reference outside the copied tree stays";
    EXPECT_EQ(cBarrelProbe->partner, cTurretProbe);

    // The original is untouched.
    EXPECT_EQ(turretProbe->target, muzzle);
    EXPECT_EQ(turretProbe->partner, barrelProbe);
    EXPECT_EQ(turretProbe->waypoints, (std::vector<GameObject*>{turret, beacon}));
    EXPECT_EQ(barrelProbe->partner, turretProbe);
    EXPECT_EQ(turret->transform().childCount(), 2);
    EXPECT_TRUE(turret->activeSelf());

    // Creation steps: the copies wake (only the active ones), the originals do not run again.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"turret.awake", "turret.onEnable", "barrel.awake",
                                                       "barrel.onEnable"}));
    EXPECT_TRUE(cTurretProbe->isActiveAndEnabled());
    // Waking and enabling happen inside instantiate(), while start waits for the next frame.
    EXPECT_FALSE(cTurretProbe->started());
    tw.frames(1);
    EXPECT_TRUE(cTurretProbe->started());
    EXPECT_EQ(journal.count("turret.start"), 1) << "only the copy starts";
    // The copied spare is inactive like its original, so it has not woken even after a full frame.
    EXPECT_EQ(journal.count("spare.awake"), 0);
}

TEST_F(TemplateCopyTest, CopyIsPlacedBeforeItsCreationSteps) {
    World& w = tw.world();
    GameObject& holder = w.createObject("Holder");
    // The holder is off the origin so that world and local placement differ: if the position were
    // taken as local, the copy would end up at (105, 0, -4) instead of (5, 0, -4).
    holder.transform().setLocalPosition({100, 0, 0});
    const Vec3 where{5, 0, -4};
    const Quat facing = quatFromEuler({0, 90, 0});
    GameObject& copy = w.instantiate(*turret, where, facing, &holder.transform());

    auto* probe = copy.getComponent<CoreProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(copy.transform().parent(), &holder.transform());
    // The probe noted this position during awake. It equals the final world position only if both
    // the parent and the placement were set before the creation steps ran.
    const Vec3 seen = probe->awakePosition;
    EXPECT_NEAR(seen.x, where.x, 1e-4f);
    EXPECT_NEAR(seen.y, where.y, 1e-4f);
    EXPECT_NEAR(seen.z, where.z, 1e-4f);
    // A yaw of 90 degrees turns forward to the right, and two unit vectors that point the same way
    // have a dot product of 1.
    EXPECT_NEAR(glm::dot(copy.transform().forward(), kRight), 1.0f, 1e-5f);
    EXPECT_EQ(journal.count("turret.awake"), 1) << "awake ran once, after the placement";
    EXPECT_TRUE(turret->activeSelf());
    EXPECT_EQ(turret->transform().position(), Vec3(1, 2, 3));
}

TEST_F(TemplateCopyTest, CopyOfAnInactiveOriginalWaitsForActivation) {
    World& w = tw.world();
    // Turning the original off journals entries of its own, so the journal is cleared before the
    // copy is made.
    turret->setActive(false);
    journal.clear();
    GameObject& copy = w.instantiate(*turret);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_TRUE(journal.lines.empty());
    // Activation makes up for the creation steps that were held back, for the root and for its
    // active child.
    copy.setActive(true);
    EXPECT_EQ(journal.count("turret.awake"), 1);
    EXPECT_EQ(journal.count("barrel.awake"), 1);
}

TEST_F(TemplateCopyTest, CopiesOfTemplateObjectsRun) {
    World& w = tw.world();
    // A template lives in the template scene: it never runs itself.
    GameObject& tpl = w.createObject("Crate", &w.createStaged(w.templateScene(), "Crates").transform());
    tpl.addComponent<CoreProbe>(journal, "crate");
    EXPECT_TRUE(tpl.isTemplate());
    // The turret and barrel from SetUp still run in each frame. Without a journal they stay
    // silent, and the lines below belong to the crate alone.
    turretProbe->journal = barrelProbe->journal = nullptr;
    tw.frames(1);
    EXPECT_TRUE(journal.lines.empty());
    GameObject& copy = w.instantiate(tpl);
    EXPECT_FALSE(copy.isTemplate());
    // The copy does not follow its original into the template scene but goes to the active one,
    // which is what lets it run.
    EXPECT_EQ(copy.scene(), &w.activeScene());
    // The first two lines below were written by instantiate(), the other three by this frame.
    tw.frames(1);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"crate.awake", "crate.onEnable", "crate.start", "crate.update",
                                        "crate.lateUpdate"}));
}

} // namespace
} // namespace zf::test

namespace zf::test {
namespace {

// The removal time is set on a template, which must keep its object however long the world runs,
// while the copy counts the time down and goes.
TEST(TimedRemovalTest, AnEffectCopyRemovesItselfAfterItsTime) {
    TestWorld tw;
    World& w = tw.world();
    GameObject& effect = w.createObject("Smoke", &w.createStaged(w.templateScene(), "Effects").transform());
    effect.addComponent<TimedRemoval>().seconds = 1;
    // The quaternion takes w first, so this is the identity rotation.
    w.instantiate(effect, Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    // Looks at 0.9 and then at 1.1 seconds, on both sides of the 1 second limit, so that the exact
    // frame of the removal does not matter.
    tw.seconds(0.9);
    EXPECT_NE(w.find("Smoke"), nullptr);
    tw.seconds(0.2);
    // The template is still there with the same name, so this also relies on find() not looking
    // into the template scene.
    EXPECT_EQ(w.find("Smoke"), nullptr);
    EXPECT_TRUE(effect.isTemplate()) << "the template itself stays";
}

} // namespace
} // namespace zf::test
