/*
 * Starts a program with its standard output on a pipe and turns what arrives into lines stamped
 * with milliseconds since the launch. One loop waits with poll, reads, and cuts the text at
 * newlines until the output ends, the awaited line comes or the time is up; then the child is
 * reaped and its exit code kept. The two searches work on the recorded lines afterwards.
 */
#include "support/GameLaunch.h"

#include <algorithm>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zf::bench {

namespace {
using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}
} // namespace

// The time must be later than after, so passing one result finds the next: with the line at 120
// and 340 ms, the first call gives 120 and a call with after = 120 gives 340.
std::optional<double> GameLaunch::at(const std::string& line, double after) const {
    for (const auto& [text, ms] : lines)
        if (ms > after && text == line) return ms;
    return std::nullopt;
}

std::optional<double> GameLaunch::startingWith(const std::string& words) const {
    for (const auto& [text, ms] : lines)
        if (text.rfind(words, 0) == 0) return ms;
    return std::nullopt;
}

GameLaunch GameLaunch::run(const std::string& program, std::vector<std::string> args,
                           const std::filesystem::path& cache, const std::string& last, std::chrono::seconds limit) {
    GameLaunch launch;
    int pipeEnds[2];
    // Close-on-exec keeps the pipe's original ends out of the child; the copy made as descriptor 1
    // stays open there.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return launch;
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    // An inherited XDG_CACHE_HOME is left out so that the one added below is the only entry. The
    // pointers are collected once env is complete, since growing it could move the strings.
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
    // Taken before the spawn, so creating the process is part of each time.
    const auto launched = Clock::now();
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (rc != 0) {
        ::close(pipeEnds[0]);
        return launch;
    }
    std::string pending;
    char buffer[4096];
    bool stopped = false;
    while (!stopped) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        const auto left = limit - (Clock::now() - launched);
        // poll takes a negative time as no limit, hence the floor: 45 s into a limit of 60 s it
        // waits 15,000 ms, at 61 s it waits 0.
        const int waitMs =
            static_cast<int>(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
        if (::poll(&readable, 1, waitMs) <= 0) {
            ::kill(pid, SIGKILL); // stuck past the limit
            break;
        }
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        const auto at = Clock::now();
        pending.append(buffer, static_cast<size_t>(got));
        // A line split over two reads waits in pending and gets the time of the read that
        // completes it; lines completed by one read share a time.
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            launch.output += line + "\n";
            launch.lines.emplace_back(line, msBetween(launched, at));
            stopped = stopped || (!last.empty() && line == last);
        }
    }
    if (stopped) ::kill(pid, SIGKILL);
    ::close(pipeEnds[0]);
    int status = 0;
    // A child killed by SIGKILL, signal 9, gives 137. That is also the usual code of a run stopped
    // at its awaited line.
    if (::waitpid(pid, &status, 0) == pid)
        launch.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return launch;
}

} // namespace zf::bench
