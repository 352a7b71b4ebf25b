#pragma once
#include <functional>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace zf {
class DamageManager;
class GameplayManager;
}

namespace zf::test {

/// The Arena sandbox loaded headless, with the run's statics (first setup, balance) fresh, and
/// its manager, player and the player's health at hand. The scene must load without errors.
class ArenaFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Steps frames of 1/60 s until done() holds or the seconds run out; false on time-out.
    bool runUntil(double seconds, const std::function<bool()>& done);

    LogCapture log;
    TestWorld tw;
    GameplayManager* gm = nullptr;
    GameObject* player = nullptr;
    DamageManager* playerHealth = nullptr;
};

} // namespace zf::test
