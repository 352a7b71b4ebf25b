#pragma once
#include <string>

#include "support/TestWorld.h"

namespace zf {
class GameplayManager;
class Label;
}

namespace zf::test {

/// A small game scene made from JSON text: a GameplayManager with its labels, a player, the
/// hub and two playing areas with spawn points (area 2 locked, for 3000, behind "Door_Level_2"
/// with its price sign "Cost_Level_2"), a game-over window and the level shop window. The real
/// balance file is loaded (fresh for each fixture).
class GameSceneFixture {
public:
    explicit GameSceneFixture(TestWorld& tw);
    /// Loads the scene (runs the creation steps); preferences set before this are seen.
    void load();
    /// Loads and runs the first frame (start steps).
    void start();

    GameplayManager& manager();
    Label& timer();
    Label& score();
    Label& message();
    TestWorld& tw;

    /// The scene text used by load(); tests may change it before loading.
    std::string sceneJson;
};

/// Loads the balance file from text (into a temporary asset folder) and answers GetSettings.
bool loadBalanceText(const std::string& xml);
/// Loads the real balance file.
bool loadRealBalance();

} // namespace zf::test
