/*
 * Drives a whole headless game with a bot at the controls and turns it into a report and an
 * outcome. begin loads the scene, wires the bot to the input feed and opens the growing tables;
 * step advances one frame, lets the recorder and the fault finder look at the world and decides
 * whether to go on; finish closes the records and writes the rest. run calls the three in that
 * order. A nonempty stopReason_ marks a run that ended short of its last wave, and over_ turns
 * further steps into no-ops.
 */
#include "sim/SiegeSimulator.h"

#include <cstdio>
#include <iomanip>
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
// Fractions are cut off and the minutes run on past an hour: 125.9 gives 02:05 and 3725 gives
// 62:05.
std::string clockText(double seconds) {
    const int total = static_cast<int>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", total / 60, total % 60);
    return text;
}
} // namespace

SiegeSimulator::SiegeSimulator(World& world, Options options) : world_(world), options_(std::move(options)) {}

// Defined here because the unique_ptr members need complete types to delete, and the header only
// forward-declares InputFeed, LevelFaultFinder and SiegeRecorder.
SiegeSimulator::~SiegeSimulator() = default;

int SiegeSimulator::exitCode(Outcome outcome) {
    switch (outcome) {
    case Outcome::Clean: return 0;
    case Outcome::FaultsFound: return 3;
    case Outcome::Failed: return 1;
    }
    return 1;
}

SiegeSimulator::Outcome SiegeSimulator::run() {
    if (!begin()) return Outcome::Failed;
    while (step()) {
    }
    return finish();
}

bool SiegeSimulator::begin() {
    // A game past the tutorial; a revival goes on from the saved wave, as a player's would.
    world_.preferences().setInt("NeedTutorial", 0);
    world_.preferences().flush();
    world_.system<AdvertService>().setAnswer(AdvertService::Answer::Watched);
    if (!world_.loadSceneNow(options_.scene)) {
        Log::error("simulation: the scene \"" + options_.scene + "\" could not be loaded");
        return false;
    }

    UiInput& ui = world_.system<UiInput>();
    const Vec2 screen{HeadlessRunner::kScreenWidth, HeadlessRunner::kScreenHeight};
    ui.setScreenSize(screen);
    bot_ = std::make_unique<SiegeBot>(options_.skill, options_.seed);
    bot_->setScreenSize(screen);
    // The callback uses bot_, so the bot is made first. Taps are taken after next has run and go
    // straight to the interface; the feed gets only the returned state.
    feed_ = std::make_unique<InputFeed>(world_, [this, &ui](int64_t, double) {
        InputState state = bot_->next(world_);
        for (const Vec2& at : bot_->takeTaps()) ui.tap(InputScript::kClickPointer, at);
        return state;
    });
    // A listener given to setFeedReady after this point is not called for this feed, so it has to
    // be set before begin.
    if (feedReady_) feedReady_(*feed_);

    std::string error;
    if (!SiegeReport::startStreams(options_.reportFolder, error)) {
        Log::error("simulation: " + error);
        return false;
    }
    // Made only once the tables are open: finish takes a missing recorder as a begin that failed.
    recorder_ = std::make_unique<SiegeRecorder>();
    faults_ = std::make_unique<LevelFaultFinder>();
    faults_->endlessWaveSeconds = options_.endlessWaveSeconds;
    faults_->stalledSeconds = options_.stalledSeconds;
    Log::info("simulation: " + std::to_string(options_.waves) + " waves of " + options_.scene + ", bot aim error " +
              std::to_string(options_.skill.aimErrorDegrees) + " degrees, reaction " +
              std::to_string(options_.skill.reactionSeconds) + " s");
    return true;
}

void SiegeSimulator::reportWaves() {
    const auto& waves = recorder_->waves();
    // Waves are logged in order up to the first one still running. The streams are appended only
    // when a wave has newly closed, not on each frame, and a failed append is logged while the run
    // goes on.
    if (wavesReported_ < waves.size() && waves[wavesReported_].outcome != "running") {
        std::string error;
        if (!SiegeReport::appendStreams(options_.reportFolder, *recorder_, error)) Log::error("simulation: " + error);
    }
    for (; wavesReported_ < waves.size() && waves[wavesReported_].outcome != "running"; ++wavesReported_) {
        const auto& w = waves[wavesReported_];
        std::ostringstream line;
        line << "simulation: wave " << w.wave << " (attempt " << w.attempt << ", area " << w.area << ") " << w.outcome
             << " in " << static_cast<int>(w.duration) << " s, " << w.kills << " kills, "
             << static_cast<int>(w.damageTaken) << " damage taken, resident " << std::fixed << std::setprecision(1)
             << w.residentMegabytes << " MB";
        Log::info(line.str());
    }

}

void SiegeSimulator::showProgress() {
    const GameplayManager* manager = world_.findObjectOfType<GameplayManager>();
    // The carriage return redraws the same terminal line, and padding the activity to 12
    // characters wipes what a longer one left behind.
    std::fprintf(stderr, "\rwave %d/%d  won %d  game time %s  kills %d  bot: %-12s", manager ? manager->currentWave : 0,
                 options_.waves, recorder_->wavesWon(), clockText(world_.clock().time()).c_str(),
                 recorder_->totalKills(), bot_->activity().c_str());
    std::fflush(stderr);
}

bool SiegeSimulator::step() {
    if (over_) return false;
    world_.step(HeadlessRunner::kFrameTime);
    // The fault finder is handed the recorder, so the recorder has to see the frame first.
    recorder_->observe(world_);
    faults_->observe(world_, *recorder_);
    if (faults_->waveIsEndless() && recorder_->waveRunning()) {
        // A wave without end is given up as a player would: back to the title and on again
        // from the saved wave.
        recorder_->abandonWave("timeout", world_.clock().time());
        bot_->leaveForTheTitle();
    }
    reportWaves();
    if (options_.progressLine && frame_ % 30 == 0) showProgress();
    ++frame_;
    const auto& waves = recorder_->waves();
    // With waves = 10, waves 0 to 10 take 11 plays, so the 11th closed attempt ends the run with a
    // stop reason. A win of wave 10 is tested first, so it ends the run with stopReason_ still
    // empty even on that 11th play.
    if (stopReason_.empty() && !waves.empty() && waves.back().outcome == "won" && waves.back().wave >= options_.waves)
        over_ = true;
    else if (wavesReported_ > static_cast<size_t>(options_.waves))
        // Lost waves are played again (revived, or after a restart from the beginning): a run
        // plays no more waves than reaching its last one takes, whatever the bot's skill.
        stopReason_ = std::to_string(wavesReported_) + " waves played, " + std::to_string(recorder_->wavesWon()) + " won";
    else if (stopReason_.empty() && faults_->runIsStalled())
        stopReason_ = "no wave started for " + std::to_string(static_cast<int>(options_.stalledSeconds)) + " s";
    over_ = over_ || !stopReason_.empty();
    return !over_;
}

SiegeSimulator::Outcome SiegeSimulator::finish() {
    if (!recorder_) return Outcome::Failed;
    if (options_.progressLine) std::fputs("\n", stderr);
    // The running wave is closed before the fault finder finishes and the tables are written, so
    // both work from its final record.
    recorder_->finish("stopped");
    faults_->finish(*recorder_);
    if (!stopReason_.empty()) Log::info("simulation: stopped early: " + stopReason_);
    // The bot lets go of the controls before the report is written.
    feed_.reset();

    std::string error;
    if (!SiegeReport::appendStreams(options_.reportFolder, *recorder_, error) ||
        !SiegeReport::writeTables(options_.reportFolder, *recorder_, faults_->faults(), error)) {
        Log::error("simulation: " + error);
        return Outcome::Failed;
    }
    // Plots that fail are logged but leave the outcome alone; once the tables are written it
    // depends only on the faults.
    if (options_.drawPlots && !SiegeReport::drawPlots(options_.reportFolder, error)) Log::error("simulation: " + error);
    for (const auto& f : faults_->faults())
        Log::info("simulation: " + f.kind + ": " + f.object + " " + f.detail);
    Log::info("simulation: report in " + options_.reportFolder.string() + ", " +
              std::to_string(faults_->faults().size()) + " faults, " + std::to_string(recorder_->wavesWon()) +
              " waves won");
    return faults_->faults().empty() ? Outcome::Clean : Outcome::FaultsFound;
}

} // namespace zf
