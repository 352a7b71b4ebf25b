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
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/core/Log.h"
#include "platform/services/Preferences.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 7;
constexpr auto kRunLimit = std::chrono::seconds(60);

fs::path assetFolder() {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS")) return env;
    return ZEDFENCE_SOURCE_ASSETS;
}

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// When the game wrote its lines, from its launch; empty for a line it did not write.
struct StartTimes {
    std::optional<double> windowOpen, firstFrame;
    int exitCode = -1;
    std::string output; ///< what it wrote, for the error message of a failed run
};

/// Starts the game with this cache folder and save folder, reads its standard output as it comes
/// (timing each line) and waits for its end. The game stops by itself after a few frames.
StartTimes launchGame(const fs::path& cache, const fs::path& data) {
    StartTimes times;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return times;
    std::vector<std::string> args = {ZEDFENCE_BINARY, "--scene",    "GameScene",  "--frames",
                                     "3",             "--data-dir", data.string(), "--assets",
                                     assetFolder().string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("XDG_CACHE_HOME=", 0) != 0) env.emplace_back(*e);
    env.push_back("XDG_CACHE_HOME=" + cache.string());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const auto launched = Clock::now();
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (rc != 0) {
        ::close(pipeEnds[0]);
        return times;
    }
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        const auto left = kRunLimit - (Clock::now() - launched);
        const int waitMs = static_cast<int>(std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
        if (::poll(&readable, 1, waitMs) <= 0) {
            ::kill(pid, SIGKILL); // our own child, stuck past the limit
            break;
        }
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        const auto at = Clock::now();
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            times.output += line + "\n";
            if (!times.windowOpen && line.rfind("window open", 0) == 0) times.windowOpen = msBetween(launched, at);
            if (!times.firstFrame && line == "first playable frame shown") times.firstFrame = msBetween(launched, at);
        }
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid)
        times.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return times;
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
                const StartTimes warm = launchGame(cache, data);
                if (warm.exitCode != 0) failure = "the game failed to start: " + warm.output;
            }
            if (!failure.empty()) break;
            const StartTimes times = launchGame(cache, data);
            if (times.exitCode != 0 || !times.firstFrame || !times.windowOpen) {
                failure = "the game did not show a playable frame (exit code " + std::to_string(times.exitCode) +
                          "): " + times.output;
                break;
            }
            starts.push_back(*times.firstFrame);
            windows.push_back(*times.windowOpen);
            loads.push_back(*times.firstFrame - *times.windowOpen);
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
