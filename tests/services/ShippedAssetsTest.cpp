// Every scene, template and animation controller the game ships loads without an error: every
// name in them (components, fields, references, templates, tags, layers, button operations,
// key-frame events, state behaviours, states and parameters) resolves when the file loads.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Log.h"
#include "platform/services/SceneFile.h"
#include "platform/services/TextResources.h"
#include "support/TestWorld.h"

namespace zf::test {
namespace {

/// The names of the folder's JSON files, without the extension.
std::vector<std::string> assetNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(TextResources::root() / folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct AssetKind {
    const char* folder;
    /// Loads one file by name in a fresh world; false when it did not load at all.
    bool (*load)(World& world, const std::string& name);
};

void PrintTo(const AssetKind& kind, std::ostream* out) { *out << kind.folder; }

class ShippedAssetTest : public ::testing::TestWithParam<AssetKind> {};

TEST_P(ShippedAssetTest, EveryFileLoadsAndEveryNameInItResolves) {
    TestWorld probe; // points the asset folder at the shipped assets
    const std::vector<std::string> names = assetNames(GetParam().folder);
    ASSERT_FALSE(names.empty()) << "no files in " << (TextResources::root() / GetParam().folder);
    for (const std::string& name : names) {
        SCOPED_TRACE(std::string(GetParam().folder) + "/" + name + ".json");
        TestWorld tw;
        LogCapture log;
        SceneFile::resetErrorCount();
        AnimatorController::clearCache();
        EXPECT_TRUE(GetParam().load(tw.world(), name));
        EXPECT_EQ(SceneFile::errorCount(), 0);
        EXPECT_TRUE(log.errors().empty()) << joined(log.errors());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Assets, ShippedAssetTest,
    ::testing::Values(
        AssetKind{"scenes", [](World& w, const std::string& n) { return SceneFile::loadScene(w, n) != nullptr; }},
        AssetKind{"templates", [](World& w, const std::string& n) { return w.findTemplate(n) != nullptr; }},
        AssetKind{"animations",
                  [](World&, const std::string& n) { return AnimatorController::load(n) != nullptr; }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.folder); });

} // namespace
} // namespace zf::test
