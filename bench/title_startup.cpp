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
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
constexpr int kRuns = 5;
constexpr auto kRunLimit = std::chrono::seconds(60);
/// Where START sits on the title screen, as fractions of the window (0.5, 0.5 + 60 / 1080).
constexpr const char* kStartClick = "click 0.5 0.5556";
const std::string kTitleShown = "first frame of MenuScene shown";
const std::string kGameShown = "first frame of GameScene shown";

fs::path assetFolder() {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS")) return env;
    return ZEDFENCE_SOURCE_ASSETS;
}

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

/// Every line the game wrote, with when it came in ms from the launch.
struct Run {
    std::vector<std::pair<std::string, double>> lines;
    int exitCode = -1;
    std::string output;
    /// When the first such line after the given time came.
    std::optional<double> at(const std::string& line, double after = -1) const {
        for (const auto& [text, ms] : lines)
            if (ms > after && text == line) return ms;
        return std::nullopt;
    }
};

/// Starts the game with the arguments, reads its output as it comes (timing each line) and
/// stops it once the line `last` came (it is our own child).
Run launchGame(std::vector<std::string> extra, const fs::path& cache, const fs::path& data, const std::string& last) {
    Run run;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return run;
    std::vector<std::string> args = {ZEDFENCE_BINARY, "--data-dir", data.string(), "--assets", assetFolder().string()};
    args.insert(args.end(), extra.begin(), extra.end());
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
        return run;
    }
    std::string pending;
    char buffer[4096];
    bool stopped = false;
    while (!stopped) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        const auto left = kRunLimit - (Clock::now() - launched);
        const int waitMs = static_cast<int>(
            std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
        if (::poll(&readable, 1, waitMs) <= 0) break;
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        const auto at = Clock::now();
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            run.output += line + "\n";
            run.lines.emplace_back(line, msBetween(launched, at));
            stopped = stopped || line == last;
        }
    }
    ::kill(pid, SIGKILL);
    ::close(pipeEnds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid) run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    return run;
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
            const Run run = launchGame({"--frames", "100000"}, folders.cache, folders.data, kTitleShown);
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
            const Run run = launchGame(args, folders.cache, folders.data, kGameShown);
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
