// Health and death of zombies and the player: death decided in the next frame and paid once,
// the start factors piling up over lives, the early-wave kill counter, the red overlay, healing.
#include <gtest/gtest.h>

#include "flow/GameplayManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpacityGroup.h"
#include "support/GameSceneFixture.h"
#include "zombies/DamageManager.h"
#include "zombies/RagdollZombie.h"

namespace zf::test {
namespace {

// Checks how DamageManager takes damage, dies, pays out, restarts and heals, judged by its public
// fields, the GameplayManager and the saved preferences. SetUp starts the scene and then fixes the
// multipliers and counters from which the expected numbers follow. zombie() hands back a component
// that has already lived one frame; a test changes its fields and steps TestWorld so that the
// effects can appear. The player tests switch the Player object off, add and fill in its
// components, and switch it on again.
class DamageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.start();
        gm = &scene.manager();
        // With this factor an HP of 100 becomes 150 in a zombie's first life and 225 in its
        // second.
        gm->healthMultiplier = 1.5f;
        gm->moneyMultiplier = 2;
        // Slot 0 is the count that a kill of a zombie() lowers, here from 3 to 2.
        gm->zombiesCount = {3, 0, 0};
        gm->isWave = true;
        tw->preferences().setInt("ZombieKillCountWave", 0);
    }
    /// A zombie object that is already in play (its start step has run).
    DamageManager& zombie(float hp = 100, int32_t money = 10) {
        GameObject& z = tw->createObject("Zombie");
        z.tag = "Enemy";
        z.addComponent<AudioSource>();
        auto& dm = z.addComponent<DamageManager>();
        dm.HP = hp;
        dm.money = money;
        dm.deadSound = {"zombie_death"};
        // The multipliers are applied during this frame, so HP 100 comes back as 150 and money is
        // no longer the number passed in. A test that needs exact values sets them on the returned
        // component.
        tw.frames(1);
        return dm;
    }
    // Must stay above scene, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    TestWorld tw;
    GameSceneFixture scene{tw};
    GameplayManager* gm = nullptr;
};

TEST_F(DamageManagerTest, DeathComesInTheNextFrameAndPaysOnce) {
    DamageManager& dm = zombie();
    const int32_t moneyBefore = gm->playerMoney, killsBefore = gm->killCount;
    // 10 - 30 gives the -20 expected below; if the second blow counted as well, it would be -50.
    dm.currentHP = 10;
    dm.ApplyDamage(30);
    dm.ApplyDamage(30); // ignored: health already at or below 0
    EXPECT_FLOAT_EQ(dm.currentHP, -20) << "no clamp until the frame step";
    EXPECT_FALSE(dm.isDead);
    tw.frames(1);
    EXPECT_TRUE(dm.isDead);
    EXPECT_FLOAT_EQ(dm.currentHP, 0);
    EXPECT_EQ(gm->zombiesCount[0], 2);
    EXPECT_EQ(gm->killCount, killsBefore + 1);
    // The reward is compared with the component's own money, since the start step has already
    // changed the 10 given to zombie().
    EXPECT_EQ(gm->playerMoney, moneyBefore + dm.money);
    EXPECT_EQ(tw->preferences().getInt("PlayerMoney"), gm->playerMoney) << "money is saved at once";
    EXPECT_EQ(dm.gameObject().getComponent<AudioSource>()->lastPlayed(), "zombie_death");
    // The body stays in the scene for these frames, so a death handled again in each frame would
    // show up as further kills and a lower count.
    tw.frames(3);
    EXPECT_EQ(gm->killCount, killsBefore + 1) << "paid once";
    EXPECT_EQ(gm->zombiesCount[0], 2);
}

TEST_F(DamageManagerTest, StartFactorsPileUpOverLives) {
    DamageManager& dm = zombie(100, 10);
    EXPECT_FLOAT_EQ(dm.HP, 150);
    EXPECT_FLOAT_EQ(dm.maxHP, 150);
    const int32_t firstMoney = dm.money;
    EXPECT_EQ(firstMoney % 2, 0) << "money doubled after the random offset";
    // The bounds allow a random offset of -10 to 9 on the 10 passed in, doubled by
    // moneyMultiplier, so the reward lies between 0 and 38.
    EXPECT_GE(firstMoney, 2 * (10 - 10));
    EXPECT_LE(firstMoney, 2 * (10 + 9));
    // The restart multiplies the 150 already reached, not the 100 first set: 150 * 1.5 = 225.
    dm.RestartZombie();
    EXPECT_FLOAT_EQ(dm.HP, 225) << "the factor applies to the previous life's value";
    EXPECT_FALSE(dm.isDead);
    EXPECT_FLOAT_EQ(dm.currentHP, 225);
}

TEST_F(DamageManagerTest, EarlyWaveKillsAreCounted) {
    struct Case {
        int32_t wave;
        int32_t counted;
    };
    // Waves 1 to 3 count a kill; 4 and 0 lie just outside on either side.
    for (Case c : {Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{4, 0}, Case{0, 0}}) {
        // Cleared for each case, so the counter reads 1 or 0 and not a running total.
        tw->preferences().setInt("ZombieKillCountWave", 0);
        gm->currentWave = c.wave;
        DamageManager& dm = zombie();
        // Well above the 150 health the zombie has after its start step, so one blow is enough.
        dm.ApplyDamage(1000);
        tw.frames(1);
        EXPECT_EQ(tw->preferences().getInt("ZombieKillCountWave"), c.counted) << "wave " << c.wave;
        tw->destroy(dm.gameObject());
        tw.frames(1);
    }
}

TEST_F(DamageManagerTest, TheRewardFliesFromTheAddPosition) {
    GameObject* canvas = tw->find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // The reward text is expected to start from this object, so it is placed away from the origin,
    // where a text left at its default position would fail the check on x.
    GameObject& add = tw->createObject("AddPosition", &canvas->transform());
    add.transform().setPosition({5, 5, 0});
    GameObject& textTemplate = tw->createObject("Reward", &tw->createStaged(tw->templateScene(), "Rewards").transform());
    textTemplate.addComponent<Label>();
    DamageManager& dm = zombie(100, 10);
    dm.addMoneyText = &textTemplate;
    // Set after the start step, so neither the random offset nor the multiplier touches it and the
    // text must read exactly "+17".
    dm.money = 17;
    dm.ApplyDamage(500);
    tw.frames(1);
    ASSERT_NE(dm.cloneText, nullptr);
    EXPECT_EQ(dm.cloneText->getComponent<Label>()->text, "+17");
    EXPECT_EQ(dm.cloneText->transform().parent(), &canvas->transform());
    // The text may lie up to half a unit to either side of the 5 set above; the extra 1e-4 absorbs
    // rounding.
    EXPECT_NEAR(dm.cloneText->transform().position().x, 5, 0.5f + 1e-4f);
}

TEST_F(DamageManagerTest, PlayerOverlayArrowAndHealing) {
    GameObject* player = tw->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    player->setActive(false); // its creation step runs once the fields are set
    // Neither group is handed to the DamageManager, so it has to find them for itself. They are
    // therefore made before the player is switched on.
    GameObject& red = tw->createObject("RedScreen");
    OpacityGroup& redGroup = red.addComponent<OpacityGroup>();
    GameObject& arrow = tw->createObject("ArrowMedic");
    OpacityGroup& arrowGroup = arrow.addComponent<OpacityGroup>();
    arrowGroup.alpha = 0;
    AudioSource& audio = player->addComponent<AudioSource>();
    DamageManager& dm = player->addComponent<DamageManager>();
    dm.isPlayer = true;
    dm.healSound = {"heal"};
    player->setActive(true);
    tw.frames(1);

    struct Overlay {
        float hp, red;
        bool arrow;
    };
    // 40 is the highest of these values that still shows the overlay, at 0.25, and the arrow; 41
    // shows neither. At 5 the red is full, and going back to 100 checks that both clear again.
    for (Overlay o : {Overlay{40, 0.25f, true}, Overlay{41, 0, false}, Overlay{5, 1, true}, Overlay{100, 0, false}}) {
        dm.currentHP = o.hp;
        tw.frames(1);
        EXPECT_FLOAT_EQ(redGroup.alpha, o.red) << o.hp;
        EXPECT_EQ(dm.showArrow, o.arrow) << o.hp;
        EXPECT_FLOAT_EQ(arrowGroup.alpha, o.arrow ? 1.0f : 0.0f) << o.hp;
    }

    // 90 + 30 would be 120, so the 100 expected next shows that healing stops at full health.
    dm.currentHP = 90;
    EXPECT_TRUE(dm.HealPlayer(30));
    EXPECT_FLOAT_EQ(dm.currentHP, 100);
    EXPECT_EQ(audio.playCount(), 1);
    EXPECT_FALSE(dm.HealPlayer(30)) << "already at full health";
    EXPECT_EQ(audio.playCount(), 1) << "no sound for a refused heal";
    // No frame runs after this, so the death has not been decided yet and the refusal must come
    // from the health value itself.
    dm.currentHP = 0;
    EXPECT_FALSE(dm.HealPlayer(30));
}

TEST_F(DamageManagerTest, LowHealthBeatsTheHeartFasterAsItFalls) {
    GameObject* player = tw->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    player->setActive(false);
    AudioSource& audio = player->addComponent<AudioSource>();
    DamageManager& dm = player->addComponent<DamageManager>();
    dm.isPlayer = true;
    dm.heartbeatSound = "heartbeat";
    player->setActive(true);
    tw.frames(1);
    struct Row {
        float hp;
        int beatsInFourSeconds; // 240 frames of a 60th
    };
    // The heart starts between 41 and 40. At 40 it beats about once a second, 4 in four seconds,
    // and at 1 about 1.75 times a second, 7 in all.
    const Row rows[] = {{100, 0}, {41, 0}, {40, 4}, {1, 7}, {0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hp);
        dm.currentHP = row.hp;
        dm.isDead = row.hp <= 0; // a dead player's heart is silent; no game over in this scene
        const int before = audio.playCount();
        tw.frames(240);
        // playCount() is a running total, hence the difference. One beat of tolerance covers where
        // in its rhythm the heart stands when the window opens.
        EXPECT_NEAR(audio.playCount() - before, row.beatsInFourSeconds, 1);
        if (row.beatsInFourSeconds > 0) {
            EXPECT_EQ(audio.lastPlayed(), "heartbeat");
        }
        dm.currentHP = 100; // calm again between rows
        tw.frames(1);
    }
}

TEST_F(DamageManagerTest, PlayerDeathStartsGameOverAndTipsTheView) {
    GameObject* player = tw->findWithTag("Player");
    player->setActive(false);
    DamageManager& dm = player->addComponent<DamageManager>();
    dm.isPlayer = true;
    player->setActive(true);
    // This height is the start of the fall: the view is expected to sink from 1.8 to about 0.6 and
    // to roll to about 80 degrees.
    player->transform().setLocalPosition({0, 1.8f, 0});
    tw.frames(1);
    tw->preferences().setInt("SessionDeathNumber", 2);
    dm.ApplyDamage(150);
    // The death is decided in a later frame and the view needs time to tip over, so the end
    // position is read only after four seconds.
    tw.seconds(4);
    EXPECT_TRUE(dm.isDead);
    EXPECT_TRUE(dm.shown);
    EXPECT_EQ(tw->preferences().getInt("SessionDeathNumber"), 3);
    EXPECT_EQ(tw->preferences().getInt("PlayerDead"), 1) << "game over ran";
    EXPECT_NEAR(player->transform().localPosition().y, 0.6f, 0.05f);
    EXPECT_NEAR(eulerFromQuat(player->transform().localRotation()).z, 80, 3);
}

} // namespace
} // namespace zf::test
