#pragma once
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace zf::test {

/// A program the end-to-end tests start (the game, or xvfb-run around it): its standard output
/// and error go to stdout.txt and stderr.txt in a folder of the test's.
struct ProgramRun {
    int exitCode = -1; ///< the exit code, 128 + the signal that ended it, or -1 when it did not start
    std::string out, err;
};

/// The whole text of a file ("" when it cannot be read).
std::string readFile(const std::filesystem::path& path);
/// The full path of a program found on $PATH ("" when it is not there).
std::string findOnPath(const std::string& program);
/// This process's environment less the named variables.
std::vector<std::string> environmentWithout(std::initializer_list<std::string_view> names);

/// The start of a game command: windowed under that xvfb-run (a 1280x720 screen, a fixed 60 Hz
/// step so that runs repeat) when it is given, else headless.
std::vector<std::string> gameCommand(const std::string& binary, const std::string& xvfbRun = "");

/// Starts args[0] with the arguments and environment; the process id, or -1.
pid_t startProgram(std::vector<std::string> args, const std::vector<std::string>& environment,
                   const std::filesystem::path& outputDir);
/// Waits for the program's end. Past the limit it is asked to stop (so that xvfb-run takes its X
/// server down with it) and killed 3 seconds later. The exit code, or 128 + the signal.
int waitForExit(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(180));
/// Starts, waits and reads the program's output.
ProgramRun runProgram(std::vector<std::string> args, const std::vector<std::string>& environment,
                      const std::filesystem::path& outputDir, std::chrono::seconds limit = std::chrono::seconds(180));

} // namespace zf::test
