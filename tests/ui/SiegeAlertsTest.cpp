// The siege alerts: an arrow toward a doorway a zombie beats on, with its planks left, gone when
// the zombie stops; an edge-only arrow toward a zombie attacking the player out of view, none for
// one in view; an arrow the tutorial put up is left alone.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "localisation/MultiLanguages.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/services/OffScreenIndicator.h"
#include "support/TestWorld.h"
#include "ui/OffScreenArrows.h"
#include "ui/SiegeAlerts.h"
#include "zombies/DamageManager.h"
#include "zombies/PlankPlace.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

// The view size handed to the arrows. It decides what counts as in view and where the edge lies.
constexpr Vec2 kScreen{1280, 720};

// One doorway, one zombie and a service object that carries the marks, the arrows and the alerts.
// A test sets the zombie's fields by hand, runs a frame so that SiegeAlerts reads them, then
// checks the marks in the indicator or the arrows drawn from them.
class SiegeAlertsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The camera stands at the origin looking along +z.
        GameObject& eye = tw->createObject("Eye");
        eye.tag = "MainCamera";
        eye.addComponent<Camera>();
        door = &tw->createObject("Doorway");
        door->transform().setPosition({-20, 0, 0}); // to the player's left, out of view
        place = &door->addComponent<PlankPlace>();
        place->placeIndex = 0;
        // Three places with the first and last filled, so two planks are left at the start.
        place->plankPlaces.resize(3);
        place->plankPlaces[0].onPlace = true;
        place->plankPlaces[2].onPlace = true;
        zombie = &tw->createObject("Zombie");
        zombie->tag = "Enemy";
        health = &zombie->addComponent<DamageManager>();
        ai = &zombie->addComponent<SmartZombieAI>();
        GameObject& service = tw->createObject("OffScreenIndicator");
        indicator = &service.addComponent<OffScreenIndicator>();
        arrows = &service.addComponent<OffScreenArrows>();
        // With no height added, the arrow aims at the target's own position, and the expected
        // directions follow from the coordinates alone.
        arrows->heightAboveTarget = 0;
        alerts = &service.addComponent<SiegeAlerts>();
        // The components start in this frame, before the zombie's two are switched off. If they
        // stayed on, they could overwrite the fields the tests set.
        tw.frames(1);
        // The zombie's own behaviour stays out of it: the test sets what it is doing.
        ai->setEnabled(false);
        health->setEnabled(false);
        idle();
    }
    void TearDown() override { MultiLanguages::Language = "en"; }
    // A living zombie that attacks nothing. isPlayerHit is true here as well as during an attack
    // on the player, so it does not mark an attack by itself.
    void idle() {
        ai->plankPlace = nullptr;
        ai->isPlayerHit = true;
        ai->isHumanTarget = false;
        ai->state = 0;
        ai->isAttack = false;
        health->isDead = false;
    }
    // The zombie stands one unit beyond the doorway and has it as its plankPlace. State 4 is
    // shared with an attack on the player; the plank place and the cleared isPlayerHit tell the
    // two apart.
    void beatOnTheDoor() {
        ai->plankPlace = place;
        ai->isPlayerHit = false;
        ai->isHumanTarget = true;
        ai->state = 4;
        zombie->transform().setPosition({-21, 0, 0});
    }
    void attackThePlayerFrom(Vec3 at) {
        ai->plankPlace = nullptr;
        ai->isPlayerHit = true;
        ai->isHumanTarget = true;
        ai->state = 4;
        zombie->transform().setPosition(at);
    }
    std::vector<OffScreenArrows::Arrow> drawn() { return arrows->arrows(kScreen); }
    // Gives null when the object has no mark. The pointer leads into the indicator's own list, so
    // the tests ask again after running a frame.
    const OffScreenIndicator::Indicator* markOf(const GameObject& o) {
        for (const auto& i : indicator->indicators())
            if (i.target == &o.transform()) return &i;
        return nullptr;
    }

    // Declared before the world, so it is destroyed after it and also hears what is logged while
    // the world is torn down.
    LogCapture log;
    TestWorld tw;
    GameObject* door = nullptr;
    PlankPlace* place = nullptr;
    GameObject* zombie = nullptr;
    DamageManager* health = nullptr;
    SmartZombieAI* ai = nullptr;
    OffScreenIndicator* indicator = nullptr;
    OffScreenArrows* arrows = nullptr;
    SiegeAlerts* alerts = nullptr;
};

TEST_F(SiegeAlertsTest, QuietWhileNobodyAttacks) {
    tw.frames(2);
    EXPECT_TRUE(indicator->indicators().empty());
}

TEST_F(SiegeAlertsTest, ADoorwayUnderAttackGetsAnArrowWithItsPlanksLeft) {
    beatOnTheDoor();
    tw.frames(1);
    const auto* mark = markOf(*door);
    ASSERT_NE(mark, nullptr);
    // The style tells the marks apart: 2 for a doorway under attack, 3 for an attacking zombie,
    // and 1 for the tutorial's mark further down.
    EXPECT_EQ(mark->style, 2);
    EXPECT_EQ(mark->label, "Planks left: 2");
    EXPECT_EQ(markOf(*zombie), nullptr) << "a zombie at the planks is not attacking the player";
    const auto shown = drawn();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].inView);
    EXPECT_EQ(shown[0].glyph, "←");
    EXPECT_EQ(shown[0].label, "Planks left: 2");

    // A plank breaks: the count follows, in the present language.
    place->plankPlaces[0].onPlace = false;
    // The label is put together again in the next frame, so a changed language and a changed count
    // both show without a new attack. Only place 2 is still filled, hence 1.
    MultiLanguages::Language = "de";
    tw.frames(1);
    EXPECT_EQ(markOf(*door)->label, "Bretter übrig: 1");

    // The zombie dies: the alert goes.
    health->isDead = true;
    tw.frames(1);
    EXPECT_EQ(markOf(*door), nullptr);
}

TEST_F(SiegeAlertsTest, AZombieLeavingTheBarricadeEndsTheAlert) {
    beatOnTheDoor();
    tw.frames(1);
    ASSERT_NE(markOf(*door), nullptr);
    idle();
    tw.frames(1);
    EXPECT_EQ(markOf(*door), nullptr);
}

// One position of the zombie and what should be drawn for it. The name becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores. The glyph is not read
// when no arrow is expected.
struct Attacker {
    const char* name;
    Vec3 at;
    bool arrow;
    const char* glyph;
};

class AttackerArrowTest : public SiegeAlertsTest, public ::testing::WithParamInterface<Attacker> {};

// The mark and the arrow are separate steps. SiegeAlerts marks the attacker wherever it stands,
// and edgeOnly makes OffScreenArrows leave it out while it is in view.
TEST_P(AttackerArrowTest, OnlyAnUnseenAttackerGetsAnArrow) {
    const Attacker& c = GetParam();
    attackThePlayerFrom(c.at);
    tw.frames(1);
    const auto* mark = markOf(*zombie);
    ASSERT_NE(mark, nullptr) << "the attacker is marked in and out of view";
    EXPECT_TRUE(mark->edgeOnly);
    EXPECT_EQ(mark->style, 3);
    const auto shown = drawn();
    ASSERT_EQ(shown.size(), c.arrow ? 1u : 0u);
    if (c.arrow) {
        EXPECT_FALSE(shown[0].inView);
        EXPECT_EQ(shown[0].glyph, c.glyph);
    }
    // The attack ends: the arrow goes.
    idle();
    tw.frames(1);
    EXPECT_EQ(markOf(*zombie), nullptr);
}

// The camera is at the origin looking along +z, so z 1.5 is straight ahead. At x 1.5 and z 0.1 the
// zombie is about 86 degrees off that axis, well out of view. One straight behind leans to neither
// side, and the arrow then points right.
INSTANTIATE_TEST_SUITE_P(Places, AttackerArrowTest,
                         ::testing::Values(Attacker{"InView", {0, 0, 1.5f}, false, ""},
                                           Attacker{"Behind", {0, 0, -1.5f}, true, "→"},
                                           Attacker{"LeftSide", {-1.5f, 0, 0.1f}, true, "←"},
                                           Attacker{"RightSide", {1.5f, 0, 0.1f}, true, "→"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(SiegeAlertsTest, TheTutorialsArrowIsLeftAlone) {
    // The doorway already has a mark when the attack begins. The alert must neither change its
    // style or label nor remove it when the attack ends, because it did not put that mark up.
    indicator->AddIndicator(&door->transform(), 1);
    beatOnTheDoor();
    tw.frames(1);
    idle();
    tw.frames(1);
    const auto* mark = markOf(*door);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->style, 1);
    EXPECT_TRUE(mark->label.empty());
}

} // namespace
} // namespace zf::test
