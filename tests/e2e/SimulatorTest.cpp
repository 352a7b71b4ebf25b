// The siege simulator through the real binary: a bot plays the shipped game scene and writes its
// report, and a scene with a walled-in spawn point is found out.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/GameProcess.h"
#include "support/TestWorld.h"

namespace zf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::ProgramRun;

fs::path sourceAssets() { return fs::path(std::getenv("ZEDFENCE_ASSETS")); }

ProgramRun simulate(std::vector<std::string> args, const fs::path& dir) {
    args.insert(args.begin(), ZEDFENCE_BINARY);
    return test::runProgram(std::move(args), test::environmentWithout({}), dir, std::chrono::seconds(240));
}

/// The rows of a CSV table, split at commas (the simulator quotes nothing in these columns).
std::vector<std::vector<std::string>> rowsOf(const fs::path& file) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream text(test::readFile(file));
    for (std::string line; std::getline(text, line);) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

size_t column(const std::vector<std::vector<std::string>>& rows, const std::string& name) {
    const auto& header = rows.at(0);
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] == name) return i;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

/// Keeps a report beside the suite, where a designer finds the plots of the last run.
void keep(const fs::path& report, const char* name) {
    std::error_code ignored;
    fs::remove_all(name, ignored);
    fs::copy(report, name, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ignored);
}

TEST(SimulatorTest, PlaysTheGameSceneAndWritesTheReport) {
    test::TempDir dir;
    const fs::path report = dir.path() / "report";
    ProgramRun r = simulate({"--simulate", "0", "--seed", "1", "--report", report.string()}, dir.path());
    ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.err;
    keep(report, "e2e-simulation");

    const auto waves = rowsOf(report / "waves.csv");
    ASSERT_GE(waves.size(), 2u) << "a header and at least the first wave";
    EXPECT_EQ(waves[1][column(waves, "wave")], "0") << "a new game opens with the short wave 0";
    EXPECT_EQ(waves[1][column(waves, "outcome")], "won") << "the bot wins the opening wave";
    EXPECT_GT(std::stoi(waves[1][column(waves, "kills")]), 0);
    EXPECT_EQ(waves[1][column(waves, "area")], "1") << "a game past the tutorial starts in the hall";
    EXPECT_GT(std::stoi(waves[1][column(waves, "zombies")]), 0);
    EXPECT_GT(std::stod(waves[1][column(waves, "duration_s")]), 0);

    const std::string events = test::readFile(report / "events.csv");
    EXPECT_NE(events.find(",wave_start,"), std::string::npos);
    EXPECT_NE(events.find(",zombie_spawned,"), std::string::npos);
    EXPECT_NE(events.find(",plank_nailed,"), std::string::npos) << "the bot nails the hall's doorways";
    EXPECT_FALSE(test::readFile(report / "health.csv").empty());
    EXPECT_EQ(test::readFile(report / "faults.csv").find("unreachable spawn"), std::string::npos)
        << test::readFile(report / "faults.csv");
    EXPECT_NE(r.out.find("simulation: wave 0 (attempt 1, area 1) won"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(report / "store" / "does-not-matter"));
    EXPECT_TRUE(fs::exists(report / "store")) << "the bot's saves stay in the report folder";

    if (test::findOnPath("gnuplot").empty()) GTEST_SKIP() << "no gnuplot here: the plots are not drawn";
    for (const char* plot : {"difficulty.png", "money.png", "doorways.png", "health.png"})
        EXPECT_GT(fs::file_size(report / plot), 1000u) << plot;
}

/// The shipped assets with the game scene's hall street spawn point boxed in by four walls (the
/// revival after a lost wave loads the game scene by its name, so it keeps it).
fs::path assetsWithAWalledInSpawn(const fs::path& root) {
    const fs::path assets = root / "assets";
    fs::create_directories(assets / "scenes");
    for (const auto& entry : fs::directory_iterator(sourceAssets()))
        if (entry.path().filename() != "scenes") fs::create_symlink(entry.path(), assets / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(sourceAssets() / "scenes"))
        if (entry.path().filename() != "GameScene.json")
            fs::create_symlink(entry.path(), assets / "scenes" / entry.path().filename());
    json scene = json::parse(test::readFile(sourceAssets() / "scenes" / "GameScene.json"));
    for (json& o : scene["objects"]) {
        if (o.value("name", "") != "Level_1") continue;
        const float x = 0, z = -37;
        for (const auto& [dx, dz, sx, sz] : {std::tuple{0.f, 3.f, 8.f, 0.3f}, std::tuple{0.f, -3.f, 8.f, 0.3f},
                                             std::tuple{4.f, 0.f, 0.3f, 6.f}, std::tuple{-4.f, 0.f, 0.3f, 6.f}})
            o["children"].push_back({{"template", "Wall"},
                                     {"name", "Cage"},
                                     {"position", {x + dx, 1.75, z + dz}},
                                     {"scale", {sx, 3.5, sz}}});
    }
    std::ofstream(assets / "scenes" / "GameScene.json") << scene.dump(1);
    return assets;
}

TEST(SimulatorTest, AWalledInSpawnPointIsReportedAndTheExitCodeSaysSo) {
    test::TempDir dir;
    const fs::path assets = assetsWithAWalledInSpawn(dir.path());
    const fs::path report = dir.path() / "report";
    ProgramRun r = simulate({"--simulate", "0", "--assets", assets.string(), "--report", report.string()}, dir.path());
    EXPECT_EQ(r.exitCode, 3) << r.err;
    const std::string faults = test::readFile(report / "faults.csv");
    EXPECT_NE(faults.find("unreachable spawn,Spawn_1_Street,0,"), std::string::npos) << faults;
    EXPECT_NE(r.err.find("simulation: unreachable spawn point Level_1/SpawnPoints/Spawn_1_Street"), std::string::npos)
        << r.err;
}

} // namespace
} // namespace zf
