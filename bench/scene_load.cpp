// Reading scene files: the shipped scenes built (staged, not started) from their text, their
// templates already loaded, and the JSON reader refusing a hostile file that nests 100,000
// arrays deep. Reported per load.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "platform/app/StandardServices.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/services/SceneFile.h"
#include "platform/services/TextResources.h"

namespace {

using namespace zf;

// ZEDFENCE_ASSETS chooses the assets at run time; without it the folder fixed at build time is
// used.
std::filesystem::path assetFolder() {
    const char* assets = std::getenv("ZEDFENCE_ASSETS");
    return assets ? assets : ZEDFENCE_SOURCE_ASSETS;
}

// Times SceneFile::parseScene alone: the text is read into memory first, and one untimed build
// precedes the loop. Each timed scene is destroyed at the end of its iteration, so its teardown
// counts in the result too.
void buildScene(benchmark::State& state, const std::string& name) {
    Log::setConsoleEnabled(false);
    TextResources::setRoot(assetFolder());
    std::ifstream in(assetFolder() / "scenes" / (name + ".json"));
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The process id in the name keeps two benchmark runs at the same time from sharing a folder.
    const auto folder = std::filesystem::temp_directory_path() / ("zedfence-bench-scene-" + std::to_string(::getpid()));
    World world(WorldOptions{1, true}, standardServices(folder));
    // The first build loads the templates; every later one copies them.
    if (text.empty() || !SceneFile::parseScene(world, name, text, name + ".json")) {
        state.SkipWithError("scene not found or not loadable");
        return;
    }
    // Errors of the untimed build are dropped here, so the check after the loop speaks only for
    // the timed ones.
    SceneFile::resetErrorCount();
    for (auto _ : state) {
        std::unique_ptr<Scene> scene = SceneFile::parseScene(world, name, text, name + ".json");
        benchmark::DoNotOptimize(scene.get());
    }
    if (SceneFile::errorCount() != 0) state.SkipWithError("the scene logged errors");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void BM_SceneBuildArena(benchmark::State& state) { buildScene(state, "Arena"); }
BENCHMARK(BM_SceneBuildArena)->Unit(benchmark::kMillisecond);

void BM_SceneBuildGameScene(benchmark::State& state) { buildScene(state, "GameScene"); }
BENCHMARK(BM_SceneBuildGameScene)->Unit(benchmark::kMillisecond);

// The brackets balance and an array may be empty, so the text is valid JSON and its syntax gives
// no ground for refusing it.
void BM_JsonRefusesNested100k(benchmark::State& state) {
    const std::string text = std::string(100000, '[') + std::string(100000, ']');
    std::string why;
    for (auto _ : state) {
        if (JsonText::parse(text, why)) {
            // The loop has to be left by hand, as SkipWithError only marks the case.
            state.SkipWithError("a document nested 100,000 deep was accepted");
            break;
        }
    }
    // Counts all 200,000 bytes per iteration, wherever in the text the reader gave up: 10
    // iterations make 2,000,000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonRefusesNested100k)->Unit(benchmark::kMicrosecond);

} // namespace
