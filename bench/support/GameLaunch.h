#pragma once
// Start-up benchmarks time the real game binary: started with a cache folder and a store of
// their own, its standard output read as it comes, each line stamped with when it came.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zf::bench {

/// One start of the game: every line it wrote, with when it came in ms from the launch.
struct GameLaunch {
    std::vector<std::pair<std::string, double>> lines;
    int exitCode = -1;  ///< the exit code, 128 + the signal, or -1 when it did not start
    std::string output; ///< what it wrote, for the error message of a failed run

    /// When the first such line after the given time came.
    std::optional<double> at(const std::string& line, double after = -1) const;
    /// When the first line starting with these words came.
    std::optional<double> startingWith(const std::string& words) const;

    /// Starts `program` with the arguments and XDG_CACHE_HOME set to `cache`, reads its output
    /// until it ends or, when `last` is given, until that line came (then it is stopped: it is our
    /// own child). A run still going after `limit` is killed.
    static GameLaunch run(const std::string& program, std::vector<std::string> args, const std::filesystem::path& cache,
                          const std::string& last = "", std::chrono::seconds limit = std::chrono::seconds(60));
};

} // namespace zf::bench
