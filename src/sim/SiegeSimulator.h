#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "sim/SiegeBot.h"

namespace zf {

class InputFeed;
class World;

/// Plays the real game headless and as fast as the machine allows, with a bot at the controls,
/// for a number of waves; writes the report folder and says whether the level has faults.
class SiegeSimulator {
public:
    struct Options {
        /// The run ends once this wave is won (0 is the game's opening wave). [Limit: >= 0]
        int32_t waves = 10;
        std::string scene = "GameScene";
        std::filesystem::path reportFolder = "simulation";
        SiegeBot::Skill skill;
        uint32_t seed = 1;
        /// A wave lost this many times ends the run. [Limit: >= 1]
        int32_t attemptsPerWave = 3;
        /// A wave still running after this long is endless and ends the run. [Unit: s of game time] [Limit: > 0]
        double endlessWaveSeconds = 900;
        /// A game out of any wave this long goes nowhere (a bot that cannot find its way back to
        /// an area) and ends the run. [Unit: s of real time; headless, the stepped frames'] [Limit: > 0]
        double idleSeconds = 300;
        /// Progress on standard error (a terminal), else only the log's line per wave.
        bool progressLine = false;
    };

    /// What a run found; the game's exit code follows it.
    enum class Outcome { Clean, FaultsFound, Failed };

    SiegeSimulator(World& world, Options options);
    /// Game-side listeners on the bot's controls (the nail button), as in a played game.
    void setFeedReady(std::function<void(InputFeed&)> ready) { feedReady_ = std::move(ready); }
    Outcome run();

    /// Exit code of the game for an outcome: 0 clean, 3 faults found, 1 a failure.
    static int exitCode(Outcome outcome);

private:
    World& world_;
    Options options_;
    std::function<void(InputFeed&)> feedReady_;
};

} // namespace zf
