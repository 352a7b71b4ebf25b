#include "sim/SiegeSimulator.h"

#include <cstdio>
#include <sstream>

#include "flow/GameplayManager.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputFeed.h"
#include "platform/input/InputScript.h"
#include "platform/services/AdvertService.h"
#include "platform/services/Preferences.h"
#include "platform/ui/UiInput.h"
#include "sim/LevelFaultFinder.h"
#include "sim/SiegeRecorder.h"
#include "sim/SiegeReport.h"

namespace zf {

namespace {
std::string clockText(double seconds) {
    const int total = static_cast<int>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", total / 60, total % 60);
    return text;
}
} // namespace

SiegeSimulator::SiegeSimulator(World& world, Options options) : world_(world), options_(std::move(options)) {}

int SiegeSimulator::exitCode(Outcome outcome) {
    switch (outcome) {
    case Outcome::Clean: return 0;
    case Outcome::FaultsFound: return 3;
    case Outcome::Failed: return 1;
    }
    return 1;
}

SiegeSimulator::Outcome SiegeSimulator::run() {
    // A game past the tutorial; a revival goes on from the saved wave, as a player's would.
    world_.preferences().setInt("NeedTutorial", 0);
    world_.preferences().flush();
    world_.system<AdvertService>().setAnswer(AdvertService::Answer::Watched);
    if (!world_.loadSceneNow(options_.scene)) {
        Log::error("simulation: the scene \"" + options_.scene + "\" could not be loaded");
        return Outcome::Failed;
    }

    UiInput& ui = world_.system<UiInput>();
    const Vec2 screen{HeadlessRunner::kScreenWidth, HeadlessRunner::kScreenHeight};
    ui.setScreenSize(screen);
    SiegeBot bot(options_.skill, options_.seed);
    bot.setScreenSize(screen);
    InputFeed feed(world_, [&](int64_t, double) {
        InputState state = bot.next(world_);
        for (const Vec2& at : bot.takeTaps()) ui.tap(InputScript::kClickPointer, at);
        return state;
    });
    if (feedReady_) feedReady_(feed);

    SiegeRecorder recorder;
    LevelFaultFinder faults;
    faults.endlessWaveSeconds = options_.endlessWaveSeconds;
    Log::info("simulation: " + std::to_string(options_.waves) + " waves of " + options_.scene + ", bot aim error " +
              std::to_string(options_.skill.aimErrorDegrees) + " degrees, reaction " +
              std::to_string(options_.skill.reactionSeconds) + " s");

    size_t wavesReported = 0;
    std::string stopReason = "done";
    double lastInWave = 0;
    for (int64_t frame = 0;; ++frame) {
        world_.step(HeadlessRunner::kFrameTime);
        recorder.observe(world_);
        faults.observe(world_, recorder);
        // Real time: a game paused for good (a window nobody closes) goes nowhere too.
        const double now = world_.clock().realTime();
        if (recorder.waveRunning()) lastInWave = now;
        else if (now - lastInWave > options_.idleSeconds)
            stopReason = "no wave for " + std::to_string(static_cast<int>(options_.idleSeconds)) + " s";
        const auto& waves = recorder.waves();
        for (; wavesReported < waves.size() && waves[wavesReported].outcome != "running"; ++wavesReported) {
            const auto& w = waves[wavesReported];
            std::ostringstream line;
            line << "simulation: wave " << w.wave << " (attempt " << w.attempt << ", area " << w.area << ") " << w.outcome
                 << " in " << static_cast<int>(w.duration) << " s, " << w.kills << " kills, "
                 << static_cast<int>(w.damageTaken) << " damage taken";
            Log::info(line.str());
            if (w.outcome == "died" && w.attempt >= options_.attemptsPerWave) stopReason = "wave " + std::to_string(w.wave) + " lost " + std::to_string(w.attempt) + " times";
        }
        if (options_.progressLine && frame % 30 == 0) {
            const GameplayManager* manager = world_.findObjectOfType<GameplayManager>();
            std::fprintf(stderr, "\rwave %d/%d  won %d  game time %s  kills %d  bot: %-12s", manager ? manager->currentWave : 0,
                         options_.waves, recorder.wavesWon(), clockText(world_.clock().time()).c_str(), recorder.totalKills(),
                         bot.activity().c_str());
            std::fflush(stderr);
        }
        if (stopReason != "done") break;
        if (!waves.empty() && waves.back().outcome == "won" && waves.back().wave >= options_.waves) break;
        if (faults.waveIsEndless()) {
            stopReason = "a wave never ended";
            break;
        }
    }
    if (options_.progressLine) std::fputs("\n", stderr);
    recorder.finish(faults.waveIsEndless() ? "timeout" : "stopped");
    faults.finish(recorder);
    if (stopReason != "done") Log::info("simulation: stopped early: " + stopReason);

    std::string error;
    if (!SiegeReport::writeTables(options_.reportFolder, recorder, faults.faults(), error)) {
        Log::error("simulation: " + error);
        return Outcome::Failed;
    }
    if (!SiegeReport::drawPlots(options_.reportFolder, error)) Log::error("simulation: " + error);
    for (const auto& f : faults.faults())
        Log::info("simulation: " + f.kind + ": " + f.object + " " + f.detail);
    Log::info("simulation: report in " + options_.reportFolder.string() + ", " + std::to_string(faults.faults().size()) +
              " faults, " + std::to_string(recorder.wavesWon()) + " waves won");
    return faults.faults().empty() ? Outcome::Clean : Outcome::FaultsFound;
}

} // namespace zf
