// Trigger volumes: enter, stay and exit on both objects, which pairs count, and the exits
// that removal brings.
#include <gtest/gtest.h>

#include "PhysicsProbe.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

/// A trigger volume at the origin and a kinematic box that the test walks through it along x.
class TriggerTest : public ::testing::Test {
protected:
    // Sizes are full widths, so the zone spans -1 to 1 on each axis and the mover, half a unit to
    // either side of its centre, starts 1.5 clear of it. Both probes write to the one journal,
    // which is why tests can check the order of lines across the two objects.
    void SetUp() override {
        BoxCollider& zone = addBox(tw.world(), "Zone", {0, 0, 0}, {2, 2, 2});
        zone.isTrigger = true;
        trigger = &zone;
        zone.gameObject().addComponent<PhysicsProbe>(journal, "zone");
        mover = &addBodyBox(tw.world(), "Mover", {-3, 0, 0}, {1, 1, 1}, true);
        mover->gameObject().addComponent<PhysicsProbe>(journal, "mover");
    }
    // One frame of 0.02 s makes one physics step, so each call adds at most one round of trigger
    // lines. The position is set outright: the mover jumps there and does not sweep through what
    // lies between.
    void moveTo(float x) {
        mover->transform().setPosition({x, 0, 0});
        tw.frames(1, 0.02f);
    }
    // Counts whole lines that match exactly, so the order of lines plays no part.
    int count(const std::string& line) const { return static_cast<int>(std::count(journal.begin(), journal.end(), line)); }

    // Members are destroyed in reverse order of declaration, so this must stay above tw.
    std::vector<std::string> journal; // outlives the world: exits are written while it is torn down
    TestWorld tw;
    BoxCollider* trigger = nullptr;
    Rigidbody* mover = nullptr;
};

TEST_F(TriggerTest, EnterStayExitInOrderOnBothObjects) {
    // A step at the starting place shows that nothing is reported without an overlap.
    moveTo(-3);
    EXPECT_TRUE(journal.empty());
    moveTo(-1.2f); // overlapping by 0.3
    // The trigger's side is told first. The step that enters brings no stay of its own.
    EXPECT_EQ(journal, (std::vector<std::string>{"zone.enter:Mover", "mover.enter:Zone"}));
    journal.clear();
    moveTo(0);
    // At 1 the box spans 0.5 to 1.5 and still overlaps the zone's face at 1, so this second step
    // is a stay like the first.
    moveTo(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"zone.stay:Mover", "mover.stay:Zone", "zone.stay:Mover", "mover.stay:Zone"}));
    journal.clear();
    moveTo(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"zone.exit:Mover", "mover.exit:Zone"}));
    journal.clear();
    moveTo(4);
    EXPECT_TRUE(journal.empty()) << "nothing after the exit";
}

TEST_F(TriggerTest, BodyAtRestThenMovedByCodeIsSeenToLeaveAndComeBack) {
    // It stands in the zone long enough for Bullet's broadphase to count it as still; its moves
    // by code must not hide it from the zone.
    moveTo(0);
    // Thirty steps of rest fill the journal with stays. It is cleared so that the move out is
    // judged by its own lines.
    tw.frames(30, 0.02f);
    journal.clear();
    moveTo(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"zone.exit:Mover", "mover.exit:Zone"}));
    // It rests outside as well, so the way back in also starts from a body that has been still.
    tw.frames(30, 0.02f);
    journal.clear();
    moveTo(0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"zone.enter:Mover", "mover.enter:Zone"}));
}

TEST_F(TriggerTest, StayRepeatsEveryPhysicsStep) {
    moveTo(0);
    // Drops the enter written by moveTo, leaving ten frames that should hold one stay a side each.
    journal.clear();
    tw.frames(10, 0.02f);
    EXPECT_EQ(count("zone.stay:Mover"), 10);
    EXPECT_EQ(count("mover.stay:Zone"), 10);
    EXPECT_EQ(count("zone.enter:Mover"), 0);
}

enum class Removal { DisableCollider, DisableTrigger, DeactivateMover, DestroyMover, DisableBody };
struct RemovalCase {
    const char* name;
    Removal how;
};
class TriggerRemoval : public TriggerTest, public ::testing::WithParamInterface<RemovalCase> {};

// The mover is well inside the zone before one side is taken away, so the exit can't come from
// movement. Both sides must hear of it, even when one of them was switched off or destroyed. Lines
// are counted and not compared as a list, so the order of the two exits is left open.
TEST_P(TriggerRemoval, ExitFiresOnBothSidesOnceAndNeverAgain) {
    moveTo(0);
    journal.clear();
    GameObject& m = mover->gameObject();
    switch (GetParam().how) {
    case Removal::DisableCollider: m.getComponent<BoxCollider>()->setEnabled(false); break;
    case Removal::DisableTrigger: trigger->setEnabled(false); break;
    case Removal::DeactivateMover: m.setActive(false); break;
    case Removal::DestroyMover: tw->destroy(m); break;
    // The box still overlaps the zone, but neither side has a working body now, and such a pair
    // does not count.
    case Removal::DisableBody: mover->setEnabled(false); break; // the box is left as fixed geometry
    }
    // Several steps, so that an exit sent again or a late stay would show in the counts.
    tw.frames(5, 0.02f);
    EXPECT_EQ(count("zone.exit:Mover"), 1);
    EXPECT_EQ(count("mover.exit:Zone"), 1);
    EXPECT_EQ(count("zone.stay:Mover"), 0) << "no stay after the exit";
    EXPECT_EQ(count("zone.enter:Mover"), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerRemoval,
                         ::testing::Values(RemovalCase{"DisableCollider", Removal::DisableCollider},
                                           RemovalCase{"DisableTrigger", Removal::DisableTrigger},
                                           RemovalCase{"DeactivateMover", Removal::DeactivateMover},
                                           RemovalCase{"DestroyMover", Removal::DestroyMover},
                                           RemovalCase{"DisableBody", Removal::DisableBody}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// No frame runs between off and on, so the pair has to be forgotten at the switch itself. If
// overlaps were only compared from step to step, this one would look unbroken and give a stay in
// place of the enter.
TEST_F(TriggerTest, ReenablingEntersAgain) {
    moveTo(0);
    BoxCollider& box = *mover->gameObject().getComponent<BoxCollider>();
    box.setEnabled(false);
    journal.clear();
    box.setEnabled(true);
    tw.frames(1, 0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"zone.enter:Mover", "mover.enter:Zone"}));
}

TEST_F(TriggerTest, FixedCollidersWithoutBodyDoNotTrigger) {
    // The crate spans 0 to 1 along x, wholly within the zone, so only the lack of a body on both
    // sides keeps the pair silent.
    addBox(tw.world(), "Crate", {0.5f, 0, 0}, {1, 1, 1}).gameObject().addComponent<PhysicsProbe>(journal, "crate");
    tw.frames(3, 0.02f);
    EXPECT_EQ(count("zone.enter:Crate"), 0);
    EXPECT_EQ(count("crate.enter:Zone"), 0);
}

TEST_F(TriggerTest, LayersThatDoNotCollideDoNotTrigger) {
    tw->system<PhysicsWorld>().setLayerCollision(0, 9, false);
    // The layer is set while the mover is still outside, so the pair is barred before it ever
    // overlaps.
    mover->gameObject().layer = 9;
    moveTo(0);
    EXPECT_TRUE(journal.empty());
    tw->system<PhysicsWorld>().setLayerCollision(0, 9, true);
    // The boxes overlapped already at 0. Once the layers may meet, that standing overlap counts as
    // a fresh enter.
    moveTo(0.1f);
    EXPECT_EQ(count("zone.enter:Mover"), 1);
}

// The player gets no Rigidbody here: the controller alone must count as the moving side of the
// pair.
TEST_F(TriggerTest, CharacterCapsuleEntersTriggers) {
    GameObject& player = tw->createObject("Player");
    player.transform().setPosition({0, -10, 5});
    auto& controller = player.addComponent<CharacterController>();
    player.addComponent<PhysicsProbe>(journal, "player");
    tw.frames(1, 0.02f);
    // Added to the start at (0, -10, 5), this ends at the origin, the middle of the zone.
    controller.Move({0, 10, -5}); // into the zone, nothing in the way
    tw.frames(1, 0.02f);
    EXPECT_EQ(count("zone.enter:Player"), 1);
    EXPECT_EQ(count("player.enter:Zone"), 1);
}

TEST_F(TriggerTest, CallbackSwitchingTheOtherSideOffIsSafe) {
    // A pick-up that disables what touched it, inside its own enter callback.
    struct Grabber : PhysicsProbe {
        using PhysicsProbe::PhysicsProbe;
        // The base call comes first so that the enter is in the journal before the other object
        // goes inactive.
        void onTriggerEnter(Collider& other) override {
            PhysicsProbe::onTriggerEnter(other);
            other.gameObject().setActive(false);
        }
    };
    // The zone now carries two probes. The mover goes inactive while the enter callbacks are still
    // being handed out, yet both sides must get just one exit.
    trigger->gameObject().addComponent<Grabber>(journal, "grabber");
    moveTo(0);
    tw.frames(3, 0.02f);
    EXPECT_EQ(count("grabber.enter:Mover"), 1);
    EXPECT_EQ(count("zone.exit:Mover"), 1);
    EXPECT_EQ(count("mover.exit:Zone"), 1);
    EXPECT_FALSE(mover->gameObject().activeSelf());
}

// A turned volume and what is near it: wholly inside, clear of it though inside its world box,
// across a face, a hair inside or beyond the touching distance.
struct TurnedZoneCase {
    const char* name;
    Vec3 local; // the small box's centre in the zone's own axes
    bool touches;
};
// Uses its own world and not the TriggerTest fixture, since the zone here is turned and stands
// away from the origin.
class TurnedZone : public ::testing::TestWithParam<TurnedZoneCase> {};

TEST_P(TurnedZone, TouchesExactlyWhatOverlapsIt) {
    std::vector<std::string> journal;
    TestWorld tw;
    // Zone and mover share this turn, so in the zone's axes both boxes are upright and they touch
    // when their centres are less than 1 + 0.1 = 1.1 apart on every axis.
    const Quat turn = glm::angleAxis(glm::radians(45.0f), kUp) * glm::angleAxis(glm::radians(20.0f), kRight);
    BoxCollider& zone = addBox(tw.world(), "Zone", {1, 2, 3}, {2, 2, 2});
    zone.isTrigger = true;
    zone.transform().setRotation(turn);
    zone.gameObject().addComponent<PhysicsProbe>(journal, "zone");
    // Starts 19 units away, so the first frame sees no overlap and the jump below is what brings
    // the enter.
    Rigidbody& mover = addBodyBox(tw.world(), "Mover", {20, 2, 3}, {0.2f, 0.2f, 0.2f}, true);
    mover.transform().setRotation(turn);
    tw.frames(1, 0.02f);
    mover.transform().setPosition(Vec3(1, 2, 3) + turn * GetParam().local);
    // Two steps: the first gives the enter, the second the stay. A place that does not touch must
    // leave the journal empty.
    tw.frames(2, 0.02f);
    const std::vector<std::string> touching{"zone.enter:Mover", "zone.stay:Mover"};
    EXPECT_EQ(journal, GetParam().touches ? touching : std::vector<std::string>{});
}

// Against the limit of 1.1, an offset of 1.095 overlaps by 0.005 and 1.12 is clear by 0.02. The
// offset of 1.35 is clear by 0.25, though it lies inside the zone's world box, which reaches about
// 1.61 along x, so a test of world boxes alone would fail there.
INSTANTIATE_TEST_SUITE_P(
    Places, TurnedZone,
    ::testing::Values(TurnedZoneCase{"WhollyInside", {0.3f, -0.2f, 0.5f}, true},
                      TurnedZoneCase{"AtACornerOfItsWorldBox", {1.35f, 0, 0}, false},
                      TurnedZoneCase{"AcrossAFace", {0.95f, 0, 0}, true},
                      TurnedZoneCase{"JustOverlappingAFace", {1.095f, 0, 0.3f}, true},
                      TurnedZoneCase{"JustClearOfAFace", {0, 0, -1.12f}, false},
                      TurnedZoneCase{"AcrossAnEdge", {0.95f, 0.95f, 0}, true}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(TriggerTest, StandingCapsulesThroughItsFloorEnter) {
    // Zombies stand on the ground a doorway volume starts at: their capsules poke out of its floor.
    struct Stand {
        const char* name;
        float centreHeight;
        bool enters;
    };
    // The zone's floor is at -1. Even with the round ends counted within the height, a capsule
    // reaches 0.775 up from its centre: from -1.5 its top is at -0.725, inside, and from -3 it is
    // at -2.225, well below.
    const Stand stands[] = {{"CentreInside", -0.5f, true}, {"CentreBelow", -1.5f, true}, {"WellBelow", -3.0f, false}};
    // Steps of 0.6 equal the capsules' width, so they stand side by side from -0.9 to 0.9, within
    // the zone's width.
    float x = -0.6f;
    for (const Stand& s : stands) {
        Rigidbody& body = addBodyBox(tw.world(), s.name, {x, -20, 0}, {0.1f, 0.1f, 0.1f}, true);
        // Only the capsule is left to touch the zone, so the result does not depend on the
        // helper's box.
        body.gameObject().getComponent<BoxCollider>()->setEnabled(false);
        auto& capsule = body.gameObject().addComponent<CapsuleCollider>();
        capsule.radius = 0.3f;
        capsule.height = 1.55f;
        body.transform().setPosition({x, s.centreHeight, 0});
        x += 0.6f;
    }
    tw.frames(1, 0.02f);
    for (const Stand& s : stands)
        EXPECT_EQ(count(std::string("zone.enter:") + s.name), s.enters ? 1 : 0) << s.name;
}

TEST_F(TriggerTest, EveryPartOfABodyInsideEntersInItsOrder) {
    // A body of four boxes: its own and three on child objects.
    Rigidbody& body = addBodyBox(tw.world(), "Cart", {-6, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
    // These are offsets from the cart, in the order the parts are created. The enters below are
    // expected in that order, after the cart's own box.
    for (const auto& [name, x] : {std::pair{"Front", 0.3f}, std::pair{"Back", -0.3f}, std::pair{"Tail", -0.6f}}) {
        GameObject& part = tw->createObject(name);
        part.transform().setParent(&body.transform(), false);
        part.transform().setLocalPosition({x, 0, 0});
        part.addComponent<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
    }
    tw.frames(1, 0.02f);
    journal.clear();
    // Keeps the lines that begin with the given text, in journal order, so one kind of event can
    // be checked apart from the others.
    const auto lines = [&](const std::string& start) {
        std::vector<std::string> found;
        for (const std::string& line : journal)
            if (line.rfind(start, 0) == 0) found.push_back(line);
        return found;
    };
    body.transform().setPosition({0.2f, 0, 0.5f}); // wholly inside
    tw.frames(1, 0.02f);
    EXPECT_EQ(lines("zone.enter:"),
              (std::vector<std::string>{"zone.enter:Cart", "zone.enter:Front", "zone.enter:Back", "zone.enter:Tail"}));
    journal.clear();
    // The centres are now at 1.6, 1.9, 1.3 and 1.0. Boxes reach 0.1 to each side, so only the
    // tail, from 0.9 to 1.1, still crosses the face at 1. Each collider enters and leaves by
    // itself, not the body as a whole.
    body.transform().setPosition({1.6f, 0, 0.5f}); // the tail alone across the face
    tw.frames(1, 0.02f);
    EXPECT_EQ(lines("zone.stay:"), (std::vector<std::string>{"zone.stay:Tail"}));
    EXPECT_EQ(lines("zone.exit:"), (std::vector<std::string>{"zone.exit:Cart", "zone.exit:Front", "zone.exit:Back"}));
}

} // namespace
} // namespace zf::test
