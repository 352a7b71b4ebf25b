#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "sim/LevelFaultFinder.h"
#include "sim/SiegeRecorder.h"

namespace zf {

/// The simulator's report folder: a table of the waves, of the doorways in each wave, of every
/// event, of the bot's health over each wave and of the faults found, and the plots a designer
/// looks at, drawn by gnuplot when it is installed.
class SiegeReport {
public:
    /// Starts the tables that grow while a run plays (events.csv, health.csv) with their
    /// headers, in folder (made if missing); false with a message in error when they cannot be
    /// written.
    static bool startStreams(const std::filesystem::path& folder, std::string& error);
    /// Adds what the recorder has seen since the last call to those tables, and lets it forget
    /// it: a long run keeps no more of them in memory than a wave's.
    static bool appendStreams(const std::filesystem::path& folder, SiegeRecorder& recorder, std::string& error);
    /// Writes the other tables into folder (made if missing); false with a message in error when
    /// a file cannot be written.
    static bool writeTables(const std::filesystem::path& folder, const SiegeRecorder& recorder,
                            const std::vector<LevelFaultFinder::Fault>& faults, std::string& error);
    /// Draws the plots from the tables with gnuplot (started without a shell); false with a
    /// message when gnuplot is missing or fails. The tables stay either way.
    static bool drawPlots(const std::filesystem::path& folder, std::string& error);
    /// One field of a CSV row, quoted when it holds a comma, a quote or a line break.
    static std::string csvField(const std::string& text);
};

} // namespace zf
