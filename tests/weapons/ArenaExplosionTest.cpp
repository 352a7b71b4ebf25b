// The Arena played headless: the player fires a rocket into a group of zombies gathered at a
// barrel; the rocket sets the barrel off, the chain kills them, and every kill is paid once.
#include <gtest/gtest.h>

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "flow/GameplaySettings.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavAgent.h"
#include "platform/services/SceneFile.h"
#include "support/TestWorld.h"
#include "zombies/DamageManager.h"

namespace zf::test {
namespace {

class ArenaExplosionTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
        SceneFile::resetErrorCount();
        ASSERT_TRUE(tw->loadSceneNow("Arena"));
        EXPECT_EQ(SceneFile::errorCount(), 0) << (log.errors().empty() ? "" : log.errors().front());
        tw.frames(1);
        gm = tw->findObjectOfType<GameplayManager>();
        player = tw->findWithTag("Player");
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(player, nullptr);
        playerHealth = player->getComponent<DamageManager>();
        ASSERT_NE(playerHealth, nullptr);
        player->transform().setPosition({0, 0.95f, 12}); // out in the yard, facing the spawn points
    }
    void TearDown() override {
        GameplaySettings::ResetForTests();
        BalanceSettings::Reset();
    }
    std::vector<DamageManager*> zombies(bool living) {
        std::vector<DamageManager*> out;
        // Dead bodies nobody sees leave play: count them too.
        for (DamageManager* d : tw->findObjectsOfType<DamageManager>(!living))
            if (!d->isPlayer && d->isDead != living) out.push_back(d);
        return out;
    }
    template <class F>
    bool runUntil(double seconds, F done) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (done()) return true;
            keepPlayerStanding();
            tw.frames(1);
        }
        return done();
    }
    void keepPlayerStanding() { playerHealth->currentHP = playerHealth->maxHP; }

    LogCapture log;
    TestWorld tw;
    GameplayManager* gm = nullptr;
    GameObject* player = nullptr;
    DamageManager* playerHealth = nullptr;
};

TEST_F(ArenaExplosionTest, ARocketIntoZombiesAtABarrelKillsThemAndEachKillIsPaidOnce) {
    GameObject* barrel = tw->find("ExplosiveBarrel_Yard_West");
    ASSERT_NE(barrel, nullptr);
    const Vec3 barrelAt = barrel->transform().position();
    ASSERT_TRUE(runUntil(60, [&] { return gm->isWave && zombies(true).size() >= 3; })) << "the wave brings zombies";

    // Three of them gather at the barrel, too tough for the rocket alone: the barrel must finish them.
    const std::vector<DamageManager*> living = zombies(true);
    const std::vector<DamageManager*> group(living.begin(), living.begin() + 3);
    const Vec3 offsets[] = {{1.5f, 0, 0}, {-1.5f, 0, 0.5f}, {0, 0, 1.8f}};
    for (size_t i = 0; i < group.size(); ++i) {
        const Vec3 at{barrelAt.x + offsets[i].x, 0, barrelAt.z + offsets[i].z};
        if (auto* agent = group[i]->gameObject().getComponent<NavAgent>()) agent->Warp(at);
        group[i]->gameObject().transform().setPosition(at);
        group[i]->maxHP = group[i]->currentHP = 150;
    }
    tw.frames(2);

    const int32_t killsBefore = gm->killCount;
    const int32_t moneyBefore = gm->playerMoney;
    const int32_t remainingBefore = gm->GetZombieCount();
    const size_t deadBefore = zombies(false).size();
    const Vec3 muzzle = player->transform().position() + Vec3{0, 0.5f, 0.5f};
    tw->instantiate(*tw->findTemplate("Rocket"), muzzle, lookRotation(barrelAt + Vec3{0, 0.3f, 0} - muzzle));
    // The rocket, the barrels it sets off, and the gas tanks that fly off and explode.
    runUntil(5, [] { return false; });

    for (DamageManager* z : group) EXPECT_TRUE(z->isDead) << z->gameObject().name;
    EXPECT_EQ(tw->find("ExplosiveBarrel_Yard_West"), nullptr) << "the barrel went off";
    std::vector<DamageManager*> dead = zombies(false);
    const auto killed = static_cast<int32_t>(dead.size() - deadBefore);
    ASSERT_GE(killed, 3);
    int32_t paid = 0;
    for (DamageManager* z : dead) paid += z->money;
    EXPECT_EQ(gm->killCount - killsBefore, killed) << "one kill each";
    EXPECT_EQ(gm->playerMoney - moneyBefore, paid) << "each paid once";
    if (gm->isWave) {
        EXPECT_EQ(remainingBefore - gm->GetZombieCount(), killed) << "the wave's count falls with them";
    } else {
        EXPECT_EQ(remainingBefore, killed) << "the last of the wave fell: it is won";
    }
    EXPECT_FALSE(playerHealth->isDead);
}

} // namespace
} // namespace zf::test
