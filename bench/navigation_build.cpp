// The navigation mesh of a 100 m x 100 m level with 200 box obstacles: built by Recast (cold)
// and read back from the cache.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavigationWorld.h"

namespace {

using namespace zf;

// Measures one build call along two paths, over a level whose fixed seed repeats the same boxes
// for each fixture. The fixture owns the world, the level and a cache folder named after the
// process. The cold case deletes the cache before each build, while the other fills it with one
// untimed build first. Both then publish figures from the last build.
TriangleSoup bigLevel() {
    TriangleSoup soup;
    soup.addBox(Mat4(1), {0, -0.5f, 0}, {50, 0.5f, 50});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(-47, 47), size(0.4f, 2.0f), tall(0.5f, 1.5f);
    for (int i = 0; i < 200; ++i) {
        const Vec3 half(size(rng), tall(rng), size(rng));
        soup.addBox(Mat4(1), {place(rng), half.y, place(rng)}, half);
    }
    return soup;
}

// Members initialise in declaration order: world must stay above nav, which refers to a system
// inside it.
struct BuildBench {
    BuildBench()
        : folder(std::filesystem::temp_directory_path() / ("zedfence-bench-navbuild-" + std::to_string(::getpid()))),
          world(WorldOptions{1, true}), nav(world.system<NavigationWorld>()), level(bigLevel()) {
        Log::setConsoleEnabled(false);
        nav.setCacheFolder(folder / "navmesh");
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~BuildBench() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Both cases go through this call, so level, config and name are the same when filling the
    // cache and when reading it.
    bool build() { return nav.build(level, config, 512, "Bench100x100"); }

    std::filesystem::path folder;
    World world;
    NavigationWorld& nav;
    TriangleSoup level;
    NavMeshBuilder::Config config;
};

void report(benchmark::State& state, const NavigationWorld& nav) {
    state.counters["polygons"] = nav.lastBuild().polygons;
    // Shows which path the last build took: 1 when it came from the cache, 0 when it was built.
    state.counters["fromCache"] = nav.lastBuild().fromCache ? 1 : 0;
}

void BM_NavMeshBuildCold(benchmark::State& state) {
    BuildBench b;
    for (auto _ : state) {
        // Deleting the folder is kept out of the measured time.
        state.PauseTiming();
        std::error_code ec;
        std::filesystem::remove_all(b.nav.cacheFolder(), ec);
        state.ResumeTiming();
        if (!b.build()) state.SkipWithError("the build failed");
    }
    report(state, b.nav);
}
BENCHMARK(BM_NavMeshBuildCold)->Unit(benchmark::kMillisecond);

void BM_NavMeshFromCache(benchmark::State& state) {
    BuildBench b;
    if (!b.build()) state.SkipWithError("the build failed");
    for (auto _ : state)
        if (!b.build()) state.SkipWithError("the cached build failed");
    report(state, b.nav);
}
BENCHMARK(BM_NavMeshFromCache)->Unit(benchmark::kMillisecond);

} // namespace
