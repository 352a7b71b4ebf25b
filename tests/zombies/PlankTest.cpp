// Nailing planks over a doorway, and planks breaking.
#include <gtest/gtest.h>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/OpacityGroup.h"
#include "support/GameSceneFixture.h"
#include "ui/HoldTap.h"
#include "zombies/PlankManager.h"
#include "zombies/PlankPlace.h"

namespace zf::test {
namespace {

// Plays the nailing of planks through a PlankPlace with three slots, and the breaking of planks
// afterwards. SetUp builds the button, a plank template and the place, then offers the button as
// if the player stood there. Setting hold->longTap stands for the finger on the button, and
// running the world lets planks be made, fly to their slots and settle. The tests read the result
// from the slots' onPlace flags and from the PlankManagers in the scene.
class PlankTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.start();
        gm = &scene.manager();
        // plankHealth is static and outlives a test, and one test below changes it, so it is set
        // afresh here. With the multiplier of 1.5 a plank gets 90.
        BalanceSettings::plankHealth = 60;
        gm->healthMultiplier = 1.5f;
        GameObject& button = tw->createObject("NailButton");
        nailGroup = &button.addComponent<OpacityGroup>();
        hold = &button.addComponent<HoldTap>();
        GameObject& plankTpl = tw->createObject("Plank", &tw->createStaged(tw->templateScene(), "Planks").transform());
        plankTpl.tag = "Plank";
        plankTpl.addComponent<PlankManager>();
        // Off in the template, so a plank in flight is not solid; the collider is expected to be
        // on once the plank has settled.
        plankTpl.addComponent<MeshCollider>().setEnabled(false);
        GameObject& placeObject = tw->createObject("PlankPlace");
        place = &placeObject.addComponent<PlankPlace>();
        place->placeIndex = 0;
        place->plankTemplate = &plankTpl;
        for (int i = 0; i < 3; ++i) {
            GameObject& slot = tw->createObject("Slot", &placeObject.transform());
            // The slots stand one above the other at 0.6, 1.2 and 1.8, so a plank in the wrong
            // slot misses its position by at least 0.6.
            slot.transform().setPosition({0, 0.6f * static_cast<float>(i + 1), 5});
            place->plankPlaces.push_back({&slot, false});
        }
        tw.frames(1);
        place->ButtonVisible(true); // the player stands in the place's volume
    }
    std::vector<PlankManager*> planks() { return tw->findObjectsOfType<PlankManager>(); }
    bool slot(int i) { return place->plankPlaces[static_cast<size_t>(i)].onPlace; }

    TestWorld tw;
    GameSceneFixture scene{tw};
    GameplayManager* gm = nullptr;
    PlankPlace* place = nullptr;
    OpacityGroup* nailGroup = nullptr;
    HoldTap* hold = nullptr;
};

TEST_F(PlankTest, HoldingTheButtonFillsTheSlotsInOrder) {
    EXPECT_FLOAT_EQ(nailGroup->alpha, 1);
    hold->longTap = true;
    // Time for the first plank but not for the third. The second slot is left unchecked, as it may
    // be on its way.
    tw.seconds(1.5);
    EXPECT_TRUE(slot(0));
    EXPECT_FALSE(slot(2));
    tw.seconds(4);
    EXPECT_TRUE(slot(0) && slot(1) && slot(2));
    ASSERT_EQ(planks().size(), 3u);
    for (PlankManager* p : planks()) {
        EXPECT_TRUE(p->onPlace);
        EXPECT_FLOAT_EQ(p->HP, 90) << "60 times the wave's 1.5";
        EXPECT_TRUE(p->gameObject().getComponent<MeshCollider>()->enabled()) << "solid once settled";
        const Vec3 at = place->plankPlaces[static_cast<size_t>(p->indexPlank)].plankPlace->transform().position();
        EXPECT_NEAR(glm::distance(p->transform().position(), at), 0, 1e-4);
    }
    // All full: the next press hides the button at the next contact check.
    tw.frames(1);
    EXPECT_FALSE(place->needShow);
    place->ButtonVisible(place->needShow);
    EXPECT_FLOAT_EQ(nailGroup->alpha, 0);
}

TEST_F(PlankTest, LettingGoEarlyRemovesThePlankInFlight) {
    hold->longTap = true;
    // About a sixth of a second: nailing has begun, but the plank has not reached its slot.
    tw.frames(10);
    ASSERT_TRUE(place->placing);
    hold->longTap = false;
    tw.frames(2);
    EXPECT_FALSE(place->placing);
    EXPECT_TRUE(planks().empty());
    EXPECT_FALSE(slot(0));
    EXPECT_TRUE(place->needShow) << "the button stays offered";
}

TEST_F(PlankTest, ABrokenPlankFreesItsSlotForTheNextNailing) {
    hold->longTap = true;
    tw.seconds(6);
    hold->longTap = false;
    tw.frames(1);
    PlankManager* middle = nullptr;
    for (PlankManager* p : planks())
        if (p->indexPlank == 1) middle = p;
    ASSERT_NE(middle, nullptr);
    // All three slots are full here, and the first one is offered for damage.
    EXPECT_EQ(place->CheckPlankForDamage()->indexPlace, 0);
    for (int blow = 0; blow < 17; ++blow) middle->ApplyDamage(5);
    tw.frames(1);
    EXPECT_TRUE(slot(1)) << "17 blows of 5 leave 5 of 90";
    middle->ApplyDamage(5);
    tw.frames(2);
    EXPECT_FALSE(slot(1));
    EXPECT_EQ(planks().size(), 2u);
    // With slots 0 and 2 still filled, the search for a free slot must stop at 1, the gap left by
    // the broken plank.
    place->CheckNeedPlank();
    EXPECT_EQ(place->index, 1);
    // The two planks that remain are enough for the place to count as having one.
    place->CheckPlank();
    EXPECT_TRUE(place->hasPlank);
}

TEST_F(PlankTest, ZeroHealthPlanksBreakAtOnceWithoutJammingThePlace) {
    BalanceSettings::plankHealth = 0;
    hold->longTap = true;
    // The same time fills slot 0 when planks have health, so the empty slot is due to the
    // breaking.
    tw.seconds(1.5);
    EXPECT_FALSE(slot(0)) << "each plank breaks the frame after it is made";
    BalanceSettings::plankHealth = 60; // still holding: the next plank makes it
    tw.seconds(1.5);
    EXPECT_TRUE(slot(0));
    // Slot 0 holds a plank at this point, so the null result comes from the negative index alone.
    place->placeIndex = -1;
    EXPECT_EQ(place->CheckPlankForDamage(), nullptr);
}

} // namespace
} // namespace zf::test
