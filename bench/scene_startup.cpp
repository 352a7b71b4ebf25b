// The game scene from launch to its first playable frame: the real game binary started in a
// window (the benchmark's display; under xvfb-run that is Mesa's llvmpipe), timed from the
// moment it is started to its log line "first playable frame shown". Once with the navigation
// mesh already in its cache folder, once with an empty cache folder (the mesh is built). The store
// has the tutorial done, so the game starts in the hall at the first countdown.
//
//     xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_scene_startup
//
// (without a display every case is skipped with that message). Each case starts the game
// kRuns times.
//
// Counters: start_ms (median of the runs, launch to the first playable frame), start_min_ms and
// start_max_ms, window_ms (median, launch to the window being open: the GL context and the
// renderer's shaders), load_ms (median, from the window being open to the first frame shown: the
// font atlas and the interface, the scene, the navigation mesh, the clips, the first frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/Preferences.h"
#include "support/GameLaunch.h"

namespace {

namespace fs = std::filesystem;
using zf::bench::GameLaunch;
constexpr int kRuns = 7;

fs::path assetFolder() {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS")) return env;
    return ZEDFENCE_SOURCE_ASSETS;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Starts the game with this cache folder and save folder and waits for its end (it stops by
/// itself after a few frames).
GameLaunch launchGame(const fs::path& cache, const fs::path& data) {
    return GameLaunch::run(
        ZEDFENCE_BINARY,
        {"--scene", "GameScene", "--frames", "3", "--data-dir", data.string(), "--assets", assetFolder().string()},
        cache);
}

void BM_GameSceneStartup(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    state.SetLabel(cached ? "navigation mesh cached" : "empty cache folder");
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError(
            "no display: run under xvfb-run -a -s \"-screen 0 1280x720x24\" build/bench/bench_scene_startup");
        return;
    }
    const fs::path folder = fs::temp_directory_path() / ("zedfence-bench-startup-" + std::to_string(::getpid()));
    const fs::path data = folder / "data", cache = folder / "cache";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(data, ec);
    {
        zf::Log::setConsoleEnabled(false);
        zf::Preferences prefs(data / "preferences.db");
        prefs.setInt("NeedTutorial", 0);
    }

    std::vector<double> starts, windows, loads;
    std::string failure;
    for (auto _ : state) {
        for (int run = 0; run < kRuns && failure.empty(); ++run) {
            fs::remove_all(cache, ec);
            fs::create_directories(cache, ec);
            if (cached) {
                // An earlier start of the game leaves the mesh in the cache folder.
                const GameLaunch warm = launchGame(cache, data);
                if (warm.exitCode != 0) failure = "the game failed to start: " + warm.output;
            }
            if (!failure.empty()) break;
            const GameLaunch times = launchGame(cache, data);
            const auto firstFrame = times.at("first playable frame shown");
            const auto windowOpen = times.startingWith("window open");
            if (times.exitCode != 0 || !firstFrame || !windowOpen) {
                failure = "the game did not show a playable frame (exit code " + std::to_string(times.exitCode) +
                          "): " + times.output;
                break;
            }
            starts.push_back(*firstFrame);
            windows.push_back(*windowOpen);
            loads.push_back(*firstFrame - *windowOpen);
        }
    }
    fs::remove_all(folder, ec);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    state.counters["start_ms"] = median(starts);
    state.counters["start_min_ms"] = *std::min_element(starts.begin(), starts.end());
    state.counters["start_max_ms"] = *std::max_element(starts.begin(), starts.end());
    state.counters["window_ms"] = median(windows);
    state.counters["load_ms"] = median(loads);
}

BENCHMARK(BM_GameSceneStartup)
    ->ArgName("cached")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
