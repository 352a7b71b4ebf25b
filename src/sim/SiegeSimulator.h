#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "sim/SiegeBot.h"

namespace zf {

class InputFeed;
class LevelFaultFinder;
class SiegeRecorder;
class World;

/// Plays the real game headless and as fast as the machine allows, with a bot at the controls,
/// for a number of waves; writes the report folder and says whether the level has faults.
class SiegeSimulator {
public:
    struct Options {
        /// The run ends once this wave is won (0 is the game's opening wave), or once as many
        /// waves have been played (waves 0 to this one: lost ones count) as that takes. [Limit: >= 0]
        int32_t waves = 10;
        std::string scene = "GameScene";
        std::filesystem::path reportFolder = "simulation";
        SiegeBot::Skill skill;
        uint32_t seed = 1;
        /// A wave still running after this long is endless: listed, and the bot gives it up through
        /// the title (the game goes on from the saved wave). [Unit: s of game time] [Limit: > 0]
        double endlessWaveSeconds = 900;
        /// No wave starting for this long (the bot lost between the areas, a panel it cannot
        /// close) ends the run. [Unit: s of real time] [Limit: > 0]
        double stalledSeconds = 300;
        /// Draws the plots beside the tables (with gnuplot, when it is installed).
        bool drawPlots = true;
        /// Progress on standard error (a terminal), else only the log's line per wave.
        bool progressLine = false;
    };

    /// What a run found; the game's exit code follows it.
    enum class Outcome { Clean, FaultsFound, Failed };

    SiegeSimulator(World& world, Options options);
    ~SiegeSimulator();
    SiegeSimulator(const SiegeSimulator&) = delete;
    SiegeSimulator& operator=(const SiegeSimulator&) = delete;

    /// Game-side listeners on the bot's controls (the nail button), as in a played game.
    void setFeedReady(std::function<void(InputFeed&)> ready) { feedReady_ = std::move(ready); }
    /// The whole run: begin, every frame until it is over, the report.
    Outcome run();

    /// Loads the scene from a game past the tutorial and puts the bot at the controls; false when
    /// the scene did not load.
    bool begin();
    /// Plays one frame; false once the run is over (the last wave won, as many waves played as
    /// that takes, no wave for too long).
    bool step();
    /// Writes the report folder and says what the run found.
    Outcome finish();

    const SiegeRecorder& recorder() const { return *recorder_; }
    const LevelFaultFinder& faults() const { return *faults_; }
    const SiegeBot& bot() const { return *bot_; }
    /// Why the run ended before its last wave was won ("" while it runs or when it was).
    const std::string& stopReason() const { return stopReason_; }

    /// Exit code of the game for an outcome: 0 clean, 3 faults found, 1 a failure.
    static int exitCode(Outcome outcome);

private:
    void reportWaves();
    void showProgress();

    World& world_;
    Options options_;
    std::function<void(InputFeed&)> feedReady_;
    std::unique_ptr<SiegeBot> bot_;
    std::unique_ptr<InputFeed> feed_;
    std::unique_ptr<SiegeRecorder> recorder_;
    std::unique_ptr<LevelFaultFinder> faults_;
    int64_t frame_ = 0;
    size_t wavesReported_ = 0;
    std::string stopReason_;
    bool over_ = false;
};

} // namespace zf
