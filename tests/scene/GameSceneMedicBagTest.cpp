// The game scene's medic bags as the game plays them: walking onto a bag in the hall collects it
// and the hint pauses until its OK button; the quick-use slot heals with a bag, and with none left
// opens the offer of more.
#include <gtest/gtest.h>

#include "flow/GameplaySettings.h"
#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "items/GUIItemCollector.h"
#include "items/PlayerInventory.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/services/Preferences.h"
#include "platform/services/SceneFile.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"
#include "zombies/DamageManager.h"

namespace zf::test {
namespace {

class GameSceneMedicBagTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
        SceneFile::resetErrorCount();
        tw->preferences().setInt("NeedTutorial", 0);
        ASSERT_TRUE(tw->loadSceneNow("GameScene"));
        ASSERT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
        tw.frames(2);
    }
    void TearDown() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
    }
    GameObject& object(const char* name) {
        GameObject* o = tw->findIncludingInactive(name);
        if (!o) throw std::runtime_error(std::string("no object ") + name);
        return *o;
    }
    ItemCollectorRef bags() { return tw->findObjectOfType<PlayerInventory>()->GetItemByItemID(PlayerInventory::kMedicBagId); }
    bool click(const char* button) { return object(button).getComponent<Button>()->click(); }

    LogCapture log;
    TestWorld tw;
};

TEST_F(GameSceneMedicBagTest, ABagPickedUpInTheHallPausesUntilOkAndTheSlotHealsOrOffersMore) {
    auto* gm = tw->findObjectOfType<GameplayManager>();
    ASSERT_EQ(gm->currentLevel, 1);
    ItemCollectorRef held = bags();
    ASSERT_NE(held, nullptr) << "the medic bag is a starter item";
    const int32_t before = held->count;

    // Walk onto the hall's first bag.
    GameObject* player = tw->findWithTag("Player");
    auto* character = player->getComponent<CharacterController>();
    ASSERT_NE(character, nullptr);
    const Vec3 bag = object("MedicBag_1_0").transform().position();
    for (int step = 0; step < 240 && object("MedicBag_1_0").activeSelf(); ++step) {
        Vec3 to = bag - player->transform().position();
        to.y = 0;
        if (glm::length(to) > 0.1f) character->Move(glm::normalize(to) * std::min(0.1f, glm::length(to)));
        tw.frames(1);
    }
    EXPECT_FALSE(object("MedicBag_1_0").activeSelf());
    EXPECT_EQ(held->count, before + 1);
    EXPECT_EQ(tw->preferences().getInt("MedicBagCount"), before + 1);
    EXPECT_TRUE(object("BloodTigView").activeSelf());
    EXPECT_EQ(tw->clock().timeScale(), 0);
    const float countdown = gm->currCountdownValue;
    tw.frames(30);
    EXPECT_EQ(gm->currCountdownValue, countdown) << "the game is paused under the hint";
    ASSERT_TRUE(click("BloodTigOkButton"));
    EXPECT_FALSE(object("BloodTigView").activeSelf());
    EXPECT_EQ(tw->clock().timeScale(), 1);

    // The medic bag slot shows the count and heals with a bag.
    tw.frames(2);
    auto* slot = object("Slot6").getComponent<GUIItemCollector>();
    ASSERT_EQ(slot->_item, held);
    auto* health = player->getComponent<DamageManager>();
    health->currentHP = health->maxHP - 20;
    ASSERT_TRUE(click("Slot6"));
    EXPECT_FLOAT_EQ(health->currentHP, health->maxHP);
    EXPECT_EQ(held->count, before);
    EXPECT_EQ(tw->preferences().getInt("MedicBagCount"), before);

    // None left: the slot opens the offer and pauses.
    held->count = 0;
    health->currentHP = health->maxHP - 20;
    ASSERT_TRUE(click("Slot6"));
    EXPECT_TRUE(object("BloodView").activeSelf());
    EXPECT_EQ(tw->clock().timeScale(), 0);
    EXPECT_FLOAT_EQ(health->currentHP, health->maxHP - 20);
}

} // namespace
} // namespace zf::test
