// The way a player meets the game, timed on the real game binary in a window (the benchmark's
// display; under xvfb-run that is Mesa's llvmpipe), each case kRuns times:
//
//     xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_title_startup
//
// (without a display every case is skipped with that message).
//
// - LaunchToTitle: from the launch (no --scene: the start-up scene) to the log line "first frame
//   of MenuScene shown". The start-up panel's own 2 s of real time are included. Goal 2500 ms.
// - TitleToGame: an input script presses START on the title screen; from the press (the loading
//   screen's line "advert moment: loading start") to "first frame of GameScene shown", the
//   loading bar's 1.5 s included. Goal 3500 ms (2 s plus the bar). The navigation mesh is in the
//   cache from a warm-up start; the store has the tutorial done.
//
// Counters: title_ms or game_ms (median), with _min_ms and _max_ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/Preferences.h"
#include "support/GameLaunch.h"

namespace {

namespace fs = std::filesystem;
using zf::bench::GameLaunch;
constexpr int kRuns = 5;
/// Where START sits on the title screen, as fractions of the window (0.5, 0.5 + 60 / 1080).
constexpr const char* kStartClick = "click 0.5 0.5556";
const std::string kTitleShown = "first frame of MenuScene shown";
const std::string kGameShown = "first frame of GameScene shown";

fs::path assetFolder() {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS")) return env;
    return ZEDFENCE_SOURCE_ASSETS;
}

/// Starts the game with the arguments and stops it once the line `last` came.
GameLaunch launchGame(std::vector<std::string> extra, const fs::path& cache, const fs::path& data,
                      const std::string& last) {
    std::vector<std::string> args = {"--data-dir", data.string(), "--assets", assetFolder().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return GameLaunch::run(ZEDFENCE_BINARY, args, cache, last);
}

struct Folders {
    fs::path root, data, cache;
    explicit Folders(const char* name) {
        root = fs::temp_directory_path() / (std::string("zedfence-bench-") + name + "-" + std::to_string(::getpid()));
        data = root / "data";
        cache = root / "cache";
        std::error_code ec;
        fs::remove_all(root, ec);
        fs::create_directories(data, ec);
        fs::create_directories(cache, ec);
        zf::Log::setConsoleEnabled(false);
        zf::Preferences prefs(data / "preferences.db");
        prefs.setInt("NeedTutorial", 0);
    }
    ~Folders() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

bool haveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
    state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1280x720x24\" build/bench/bench_title_startup");
    return false;
}

void report(benchmark::State& state, const char* name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    state.counters[std::string(name) + "_ms"] = values[values.size() / 2];
    state.counters[std::string(name) + "_min_ms"] = values.front();
    state.counters[std::string(name) + "_max_ms"] = values.back();
}

void BM_LaunchToTitle(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    Folders folders("title");
    std::vector<double> titles;
    std::string failure;
    for (auto _ : state)
        for (int i = 0; i < kRuns && failure.empty(); ++i) {
            const GameLaunch run = launchGame({"--frames", "100000"}, folders.cache, folders.data, kTitleShown);
            if (auto t = run.at(kTitleShown)) titles.push_back(*t);
            else failure = "the title screen never showed: " + run.output;
        }
    if (!failure.empty()) return state.SkipWithError(failure.c_str());
    report(state, "title", titles);
}

void BM_TitleToGame(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    Folders folders("game");
    const fs::path script = folders.root / "start.txt";
    // Pressed well after the title shows (it does within 2.5 s), so the press is the start.
    std::ofstream(script) << "time 4 " << kStartClick << "\n";
    const std::vector<std::string> args = {"--frames", "100000", "--input", script.string()};
    std::vector<double> games;
    std::string failure;
    // A first start builds the navigation mesh into the cache, as a player's first game does.
    launchGame(args, folders.cache, folders.data, kGameShown);
    for (auto _ : state)
        for (int i = 0; i < kRuns && failure.empty(); ++i) {
            const GameLaunch run = launchGame(args, folders.cache, folders.data, kGameShown);
            // The start-up panel signals a loading start too: the press's is the first after the title.
            const auto title = run.at(kTitleShown);
            const auto press = title ? run.at("advert moment: loading start", *title) : std::nullopt;
            const auto game = press ? run.at(kGameShown, *press) : std::nullopt;
            if (!game) {
                failure = "the game scene never showed after START: " + run.output;
                break;
            }
            games.push_back(*game - *press);
        }
    if (!failure.empty()) return state.SkipWithError(failure.c_str());
    report(state, "game", games);
}

BENCHMARK(BM_LaunchToTitle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TitleToGame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
