// Built meshes kept on disk: written once, read back, keyed by everything they depend on, and
// rebuilt (with an error) when the file is damaged.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "NavTestLevel.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavHit.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/navigation/NavigationWorld.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;

// A missing folder gives an empty list, because directory_iterator would throw on it. The order of
// the entries is unspecified, so callers count them or look at a lone one.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> out;
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
    return out;
}

// SetUp loads the level into a fresh world, so every test starts after one real build, with one
// file in the cache folder. The counts in the tests include that build: one changed setting brings
// meshesBuilt to 2.
class NavMeshCacheTest : public ::testing::Test {
protected:
    void SetUp() override { settings = loadLevel(tw.world(), folder(), {kGround, kWall}); }
    fs::path folder() const { return tw.dataDir() / "navmesh"; }
    NavigationWorld& nav() { return tw->system<NavigationWorld>(); }
    // Follows the key of the latest build, so a rebuild with other settings changes the answer.
    // Take the path before changing anything if the earlier file is still needed.
    fs::path cacheFile() { return NavMeshCache(folder()).fileFor(nav().lastBuild().key); }
    // The probe lies half a metre above the ground's top and well clear of the wall, so a search
    // radius of 1 must find the mesh. It shows that a mesh read from disk answers queries, not
    // just that it exists.
    bool meshWorks() {
        NavHit hit;
        return nav().hasMesh() && nav().SamplePosition({3, 0.5f, 3}, 1, hit);
    }

    // Declared before settings, which points into a scene that this world owns.
    TestWorld tw;
    NavMeshSettings* settings = nullptr;
};

TEST_F(NavMeshCacheTest, FirstBuildIsWrittenAndTheSecondReadsIt) {
    ASSERT_TRUE(nav().lastBuild().ok);
    EXPECT_FALSE(nav().lastBuild().fromCache);
    EXPECT_EQ(nav().meshesBuilt(), 1);
    const auto files = filesIn(folder());
    ASSERT_EQ(files.size(), 1u) << "one file, no temporary left behind";
    char name[32];
    // The key is printed as 16 hex digits with leading zeros, so a name is 20 characters and fits
    // the buffer. The cast is there because uint64_t is not unsigned long long on every platform,
    // while %llx demands it.
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(nav().lastBuild().key));
    EXPECT_EQ(files[0].filename().string(), name);
    const int polygons = nav().lastBuild().polygons;

    // Nothing changed, so the key is the same and the mesh comes from the file: cacheLoads goes up
    // and meshesBuilt does not.
    ASSERT_TRUE(nav().rebuild());
    EXPECT_TRUE(nav().lastBuild().fromCache);
    EXPECT_EQ(nav().meshesBuilt(), 1);
    EXPECT_EQ(nav().cacheLoads(), 1);
    EXPECT_EQ(nav().lastBuild().polygons, polygons);
    EXPECT_TRUE(meshWorks());
}

/// Every setting the mesh depends on is part of the key.
struct SettingCase {
    const char* name;
    std::function<void(NavMeshSettings&)> change;
};
// Lets gtest print the case by name; a std::function has no readable form of its own.
void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

class CacheKeyTest : public NavMeshCacheTest, public ::testing::WithParamInterface<SettingCase> {};

// A changed input must lead to a real build under another key. The earlier file stays beside the
// new one, hence two files at the end.
TEST_P(CacheKeyTest, AChangedSettingMakesANewKey) {
    const uint64_t before = nav().lastBuild().key;
    GetParam().change(*settings);
    ASSERT_TRUE(nav().rebuild());
    EXPECT_NE(nav().lastBuild().key, before);
    EXPECT_FALSE(nav().lastBuild().fromCache);
    EXPECT_EQ(nav().meshesBuilt(), 2);
    EXPECT_EQ(filesIn(folder()).size(), 2u);
}

// Each value must differ from the one the fixture's level was built with, or the key would stay
// the same and the case would fail. The names become test names, so they are limited to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Settings, CacheKeyTest,
    ::testing::Values(SettingCase{"AgentRadius", [](NavMeshSettings& s) { s.agentRadius = 0.4f; }},
                      SettingCase{"AgentHeight", [](NavMeshSettings& s) { s.agentHeight = 1.8f; }},
                      SettingCase{"AgentClimb", [](NavMeshSettings& s) { s.agentClimb = 0.3f; }},
                      SettingCase{"AgentSlope", [](NavMeshSettings& s) { s.agentSlope = 30; }},
                      SettingCase{"CellSize", [](NavMeshSettings& s) { s.cellSize = 0.25f; }},
                      SettingCase{"CellHeight", [](NavMeshSettings& s) { s.cellHeight = 0.2f; }},
                      SettingCase{"Geometry",
                                  [](NavMeshSettings& s) {
                                      // Leaves the settings alone and adds a static box resting on
                                      // the ground, which shows that the triangles are part of the
                                      // key too.
                                      GameObject& crate = s.world().createObject("Crate");
                                      crate.isStatic = true;
                                      crate.transform().setPosition({5, 0.5f, 5});
                                      crate.addComponent<TestBox>();
                                  }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

/// Damage done to a cached file.
struct DamageCase {
    const char* name;
    // Gets the file to spoil and a second, intact cache file; only the wrong-name case uses the
    // second.
    std::function<void(const fs::path& file, const fs::path& other)> damage;
    const char* why; // part of the logged error
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedCacheTest : public NavMeshCacheTest, public ::testing::WithParamInterface<DamageCase> {};

// Runs through three builds: the fixture's with radius 0.5, one with 0.4 for the second file, and
// the one forced by the damage. That is why meshesBuilt must be 3.
TEST_P(DamagedCacheTest, IsRebuiltWithAnError) {
    const fs::path file = cacheFile();
    // A second level's file, for the case of a file under the wrong name.
    settings->agentRadius = 0.4f;
    ASSERT_TRUE(nav().rebuild());
    const fs::path other = cacheFile();
    // Going back to the first radius restores the first key, so the next rebuild looks for the
    // damaged file and not the intact one.
    settings->agentRadius = 0.5f;

    GetParam().damage(file, other);
    LogCapture log;
    ASSERT_TRUE(nav().rebuild());
    EXPECT_FALSE(nav().lastBuild().fromCache);
    EXPECT_EQ(nav().meshesBuilt(), 3);
    EXPECT_TRUE(log.containsError("the cached mesh " + file.string() + " of scene \"Yard\" is damaged"));
    EXPECT_TRUE(log.containsError(GetParam().why));
    EXPECT_TRUE(meshWorks());

    ASSERT_TRUE(nav().rebuild());
    EXPECT_TRUE(nav().lastBuild().fromCache) << "the rebuilt mesh replaced the damaged file";
}

void resize(const fs::path& file, uintmax_t size) { fs::resize_file(file, size); }

// The cases fail at different checks: no complete header, a header with too few bytes after it,
// the right length with altered content, foreign content, and an intact mesh stored under another
// key.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedCacheTest,
    ::testing::Values(
        DamageCase{"Empty", [](const fs::path& f, const fs::path&) { resize(f, 0); }, "shorter than its header"},
        DamageCase{"Truncated", [](const fs::path& f, const fs::path&) { resize(f, fs::file_size(f) / 2); },
                   "bytes of mesh instead of"},
        DamageCase{"ByteFlipped",
                   [](const fs::path& f, const fs::path&) {
                       // Opening for both reading and writing keeps the content. With out alone
                       // the file would be emptied and the case would test a short file, not the
                       // checksum.
                       std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
                       io.seekp(static_cast<std::streamoff>(fs::file_size(f) / 2));
                       io.put('\x5a');
                   },
                   "checksum"},
        DamageCase{"NotAMeshFile",
                   [](const fs::path& f, const fs::path&) {
                       std::ofstream(f, std::ios::trunc) << "{\"this is\": \"a scene file, not a mesh\"}";
                   },
                   "not a navigation mesh file"},
        DamageCase{"AnotherLevelsFile",
                   [](const fs::path& f, const fs::path& other) {
                       // The target already exists, and copy_file reports an error in that case
                       // unless told to overwrite.
                       fs::copy_file(other, f, fs::copy_options::overwrite_existing);
                   },
                   "written for other geometry"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(NavMeshCacheStoreTest, AFolderThatCannotBeMadeIsAnErrorNotACrash) {
    TestWorld tw;
    // The temporary stream closes at the end of the statement, so a regular file is in place
    // before the load. A folder cannot be created beneath it.
    std::ofstream(tw.dataDir() / "blocked") << "a file where the folder should be";
    LogCapture log;
    loadLevel(tw.world(), tw.dataDir() / "blocked" / "navmesh", {kGround});
    EXPECT_TRUE(tw->system<NavigationWorld>().hasMesh()) << "the mesh is used, only not kept";
    EXPECT_TRUE(log.containsError("could not be cached"));
}

} // namespace
} // namespace zf::test
