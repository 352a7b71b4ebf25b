/*
 * Loads the Arena scene before each test and looks up the objects that tests act on. Settings are
 * reset on both sides of a test, so values changed in one do not carry into the next.
 */
#include "support/ArenaFixture.h"

#include "balance/BalanceSettings.h"
#include "flow/GameplayManager.h"
#include "flow/GameplaySettings.h"
#include "platform/services/SceneFile.h"
#include "zombies/DamageManager.h"

namespace zf::test {

void ArenaFixture::SetUp() {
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
}

void ArenaFixture::TearDown() {
    GameplaySettings::ResetForTests();
    BalanceSettings::Reset();
}

// done() is asked before each frame, so a condition that already holds steps none, and once more
// after the last.
bool ArenaFixture::runUntil(double seconds, const std::function<bool()>& done) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
        if (done()) return true;
        tw.frames(1);
    }
    return done();
}

} // namespace zf::test
