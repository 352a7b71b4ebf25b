#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zf {

/// The game's command line, for automation and level designers.
struct CommandLine {
    bool headless = false;
    int64_t frames = -1;          ///< stop after this many frames; -1 runs until closed
    std::string scene = "Startup";
    bool sceneGiven = false;      ///< --scene was on the command line
    std::string assets;           ///< another asset folder
    std::string dataDir;          ///< another save folder
    uint32_t seed = 1;
    std::string dump;             ///< at exit, the loaded scenes as JSON
    std::string input;            ///< an input script that plays the controls
    std::string screenshot;       ///< the last frame of a --frames run as PNG (needs a window)
    std::string language;         ///< an interface language code for this run; empty: as saved
    float frameTime = 0;          ///< seconds of game per frame; 0: real frame times (windowed)
    int windowWidth = 1280;       ///< the window's first size, pixels (320 x 180 to 7680 x 4320)
    int windowHeight = 720;
    std::string advert;           ///< how the advert stand-in's videos end: "watched", "closed"; empty: as the player ends them
    int32_t simulate = -1;        ///< the wave after which the siege simulator stops (0: the opening wave); -1: a normal game
    std::string report;           ///< the simulator's report folder; empty: "simulation" here
    float botAimError = -1;       ///< the simulator bot's aim error, degrees; negative: its default
    float botReaction = -1;       ///< the simulator bot's reaction time, seconds; negative: its default
    bool developerReset = false;  ///< the reload key erases the whole preferences store (developers only)
    bool watch = false;           ///< read changed balance, scene and template files again (designers)
    bool help = false;

    /// Parses arguments; nullopt and a message in error for a bad command line.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};

} // namespace zf
