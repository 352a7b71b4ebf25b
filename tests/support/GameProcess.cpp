/*
 * Runs a program as a child process and collects its exit code and output. runProgram has
 * startProgram send stdout and stderr to two files in the output directory, lets waitForExit reap
 * the child under a time limit, then reads both files back. Their names are fixed and each start
 * truncates them, so runs that overlap need separate directories.
 */
#include "support/GameProcess.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <cstdlib>

extern char** environ;

namespace zf::test {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return fs::path(dir) / program;
    return {};
}

std::vector<std::string> environmentWithout(std::initializer_list<std::string_view> names) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        bool dropped = false;
        // The '=' check makes the match exact: the name "FOO" drops "FOO=1" but keeps "FOOBAR=1".
        for (auto name : names)
            dropped = dropped || (entry.starts_with(name) && entry.size() > name.size() && entry[name.size()] == '=');
        if (!dropped) env.emplace_back(entry);
    }
    return env;
}

// args must not be empty, and args[0] must be a path, since posix_spawn does not search PATH. The
// pointer arrays point into args and envCopy, so neither may change before the spawn.
pid_t startProgram(std::vector<std::string> args, const std::vector<std::string>& environment, const fs::path& outputDir) {
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = environment;
    for (auto& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (outputDir / "stdout.txt").string(), err = (outputDir / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int waitForExit(pid_t pid, std::chrono::seconds limit) {
    if (pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // SIGTERM gives the program three seconds to end by itself before SIGKILL. Until
            // waitpid reaps it the pid stays taken, so the second kill cannot hit another process.
            kill(pid, SIGTERM);
            std::this_thread::sleep_for(std::chrono::seconds(3));
            kill(pid, SIGKILL);
            ended = waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ended != pid) return -1;
    // Death by signal is reported as a shell does: SIGKILL, number 9, gives 137. A timed-out
    // program that handles SIGTERM still returns its own exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProgramRun runProgram(std::vector<std::string> args, const std::vector<std::string>& environment,
                      const fs::path& outputDir, std::chrono::seconds limit) {
    ProgramRun run;
    // In the checked build the leak checker's own thread-stopping step now and then crashes as the
    // game exits with the software renderer's threads about ("LeakSanitizer has encountered a
    // fatal error"): that says nothing of the game, so such a run is played again, up to three times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const pid_t pid = startProgram(args, environment, outputDir);
        if (pid < 0) {
            run.err = "could not start";
            return run;
        }
        run.exitCode = waitForExit(pid, limit);
        run.out = readFile(outputDir / "stdout.txt");
        run.err = readFile(outputDir / "stderr.txt");
        // Any other result ends the loop, failures included; after a third such crash, that last
        // run is returned.
        if (run.err.find("LeakSanitizer has encountered a fatal error") == std::string::npos) break;
    }
    return run;
}

std::vector<std::string> gameCommand(const std::string& binary, const std::string& xvfbRun) {
    if (xvfbRun.empty()) return {binary, "--headless"};
    return {xvfbRun, "-a", "-s", "-screen 0 1280x720x24", binary, "--frame-time", "0.0166667"};
}

} // namespace zf::test
