// The siege simulator through the real binary: a bot plays the shipped game scene and writes its
// report, and a scene with a walled-in spawn point is found out.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "balance/BalanceSettings.h"
#include "support/GameProcess.h"
#include "support/GameSceneFixture.h"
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

/// The shipped hall played by the bot of moderate skill (the default: 2.5 degrees of aim error,
/// 0.4 s of reaction) through the opening waves: it holds them, every wave's zombies come out of
/// their yards to the building before the wave is over, and what a kill pays buys a new gun
/// every two waves or so. The report with its plots stays beside the suite as e2e-fair-waves.
TEST(SimulatorTest, TheHallsOpeningWavesAreFair) {
    test::TempDir dir;
    const fs::path report = dir.path() / "report";
    ProgramRun r = simulate({"--simulate", "1", "--seed", "1", "--report", report.string()}, dir.path());
    ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.err;
    keep(report, "e2e-fair-waves");

    const auto waves = rowsOf(report / "waves.csv");
    ASSERT_EQ(waves.size(), 3u) << "a header, the warm-up wave 0 and wave 1, each won at the first attempt";
    int32_t kills = 0, earned = 0;
    for (size_t i = 1; i < waves.size(); ++i) {
        const auto& w = waves[i];
        SCOPED_TRACE("wave " + w[column(waves, "wave")]);
        EXPECT_EQ(w[column(waves, "outcome")], "won");
        EXPECT_EQ(w[column(waves, "attempt")], "1");
        const double contact = std::stod(w[column(waves, "first_contact_s")]);
        EXPECT_GE(contact, 0) << "no zombie reached the building";
        EXPECT_LT(contact, std::stod(w[column(waves, "duration_s")])) << "the wave was over before they came";
        EXPECT_GT(std::stod(w[column(waves, "lowest_health")]), 0);
        kills += std::stoi(w[column(waves, "kills")]);
        earned += std::stoi(w[column(waves, "money_earned")]);
    }

    // A zombie reported stuck where it came out never left its yard: it did not notice the
    // player's place. (Ones that wait behind another at a doorway are another matter.)
    std::map<std::string, std::pair<float, float>> spawnedAt;
    for (const auto& e : rowsOf(report / "events.csv"))
        if (e.size() >= 7 && e[2] == "zombie_spawned") spawnedAt[e[3]] = {std::stof(e[4]), std::stof(e[6])};
    const auto faults = rowsOf(report / "faults.csv");
    for (size_t i = 1; i < faults.size(); ++i) {
        if (faults[i][0] != "stuck zombie") continue;
        const auto found = spawnedAt.find(faults[i][1]);
        ASSERT_NE(found, spawnedAt.end()) << faults[i][1];
        EXPECT_GT(std::hypot(std::stof(faults[i][2]) - found->second.first, std::stof(faults[i][4]) - found->second.second), 1.0f)
            << faults[i][1] << " stood in its yard";
    }

    // At the pay of these kills, a new game's 500 and the kills of waves 0 to 4 buy the next
    // pistol and the submachine gun.
    ASSERT_GT(kills, 0);
    ASSERT_TRUE(test::loadRealBalance());
    int32_t killsByWave4 = 0;
    for (int32_t wave = 0; wave <= 4; ++wave)
        for (int32_t type = 0; type < 3; ++type) killsByWave4 += BalanceSettings::GetZombiesSettings(wave, type);
    const int32_t twoGuns = BalanceSettings::GetItemsSettings(2, 0) + BalanceSettings::GetItemsSettings(9, 0);
    BalanceSettings::Reset();
    EXPECT_GE(500 + static_cast<double>(earned) / kills * killsByWave4, twoGuns)
        << earned << " earned for " << kills << " kills";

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
