// The Arena sandbox played headless: a wave comes, the zombies chase and hurt the player, die as
// ragdolls that come to rest, and the last kill ends the wave; zombies can also kill the player.
#include <gtest/gtest.h>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "flow/GameplaySettings.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/SceneFile.h"
#include "platform/services/Preferences.h"
#include "support/ArenaFixture.h"
#include "ui/GUIManager.h"
#include "zombies/DamageManager.h"
#include "zombies/RagdollZombie.h"
#include "zombies/SmartZombieAI.h"

namespace zf::test {
namespace {

class ArenaTest : public ArenaFixture {
protected:
    void SetUp() override {
        ArenaFixture::SetUp();
        // Out in the yard, where the spawn points are.
        player->transform().setPosition({0, 0.95f, 14});
    }
    std::vector<DamageManager*> livingZombies() {
        std::vector<DamageManager*> out;
        for (DamageManager* d : tw->findObjectsOfType<DamageManager>())
            if (!d->isPlayer && !d->isDead) out.push_back(d);
        return out;
    }
};

TEST_F(ArenaTest, AWaveIsFoughtAndWonThroughTheWaveCycle) {
    ASSERT_TRUE(runUntil(60, [&] { return gm->isWave && !livingZombies().empty(); })) << "the wave starts";
    const int32_t wave = gm->currentWave;
    const int32_t toKill = gm->GetZombieCount();
    ASSERT_GT(toKill, 0);

    // They notice the player and come along the navigation mesh.
    ASSERT_TRUE(runUntil(60, [&] {
        for (DamageManager* z : livingZombies())
            if (z->gameObject().getComponent<SmartZombieAI>()->isHumanTarget) return true;
        return false;
    }));
    ASSERT_TRUE(runUntil(90, [&] { return playerHealth->currentHP < playerHealth->maxHP; })) << "a zombie lands a blow";
    EXPECT_FALSE(playerHealth->isDead);

    // A zombie in reach keeps striking: more blows land than there are zombies.
    int blows = 0;
    runUntil(15, [&] {
        if (playerHealth->currentHP < playerHealth->maxHP) {
            ++blows;
            playerHealth->currentHP = playerHealth->maxHP;
        }
        return false;
    });
    EXPECT_GT(blows, toKill) << "zombies strike again and again while in reach";

    // Kill every zombie as it comes; each kill is paid once and the last ends the wave.
    const int32_t killsBefore = gm->killCount;
    std::vector<DamageManager*> killed;
    ASSERT_TRUE(runUntil(240, [&] {
        playerHealth->currentHP = playerHealth->maxHP; // keep the player standing
        for (DamageManager* z : livingZombies()) {
            z->ApplyDamage(10000);
            killed.push_back(z);
        }
        return !gm->isWave;
    })) << "zombies left: " << gm->GetZombieCount();
    EXPECT_EQ(gm->killCount - killsBefore, toKill);
    EXPECT_EQ(gm->currentWave, wave + 1);
    EXPECT_EQ(tw->preferences().getInt("CurrentWave"), wave + 1);

    // The bodies fell as ragdolls and came to rest on the ground.
    tw.seconds(4);
    for (DamageManager* z : killed) {
        if (!z->gameObject().activeInHierarchy()) continue; // switched off unseen
        auto* ragdoll = z->gameObject().getComponent<RagdollZombie>();
        EXPECT_TRUE(ragdoll->isRagdolled);
        for (Rigidbody* bone : ragdoll->bonesRB) {
            if (bone == ragdoll->rootRB) continue;
            EXPECT_LT(glm::length(bone->velocity()), 0.5f) << bone->gameObject().path();
            EXPECT_GT(bone->transform().position().y, -0.2f) << bone->gameObject().path() << " fell through";
        }
    }
}

TEST_F(ArenaTest, ZombiesCanKillThePlayerAndTheGameIsOver) {
    ASSERT_TRUE(runUntil(60, [&] { return gm->isWave && !livingZombies().empty(); }));
    ASSERT_TRUE(runUntil(90, [&] { return playerHealth->currentHP < playerHealth->maxHP; }));
    playerHealth->currentHP = 1;
    ASSERT_TRUE(runUntil(60, [&] { return playerHealth->isDead; }));
    tw.seconds(1);
    EXPECT_EQ(tw->preferences().getInt("PlayerDead"), 1);
    EXPECT_FALSE(gm->isWave);
    auto* gui = tw->findObjectOfType<GUIManager>();
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->modalWindowOpen());
    // The zombies in reach turn to eating.
    EXPECT_TRUE(runUntil(20, [&] {
        for (DamageManager* z : livingZombies())
            if (z->gameObject().getComponent<SmartZombieAI>()->state == 6) return true;
        return false;
    }));
}

} // namespace
} // namespace zf::test
