// A crowd of zombies chasing one moving target: through NavAgent components in a World (one
// frame step per iteration) against the same crowd driven by dtCrowd alone, in one run. Each
// iteration steps both by one frame, so drift on the machine hits both alike.
//
// Counters: layer_us and bare_us (per frame), ratio = layer / bare; layer_gap_m and bare_gap_m,
// the zombies' mean distance to the target at the end, show that both crowds did the same chase.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <unistd.h>


#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "support/BareCrowd.h"

namespace {

using namespace zf;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;

TriangleSoup yard() {
    TriangleSoup soup;
    soup.addBox(Mat4(1), {0, -0.5f, 0}, {30, 0.5f, 30});
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> place(-27, 27), size(0.5f, 1.5f);
    for (int i = 0; i < 40; ++i) {
        const Vec3 half(size(rng), 1, size(rng));
        soup.addBox(Mat4(1), {place(rng), 1, place(rng)}, half);
    }
    return soup;
}

/// The player: walks a circle through the yard.
Vec3 targetAt(int frame) {
    const float a = static_cast<float>(frame) * kFrame * 0.15f;
    return {20 * std::cos(a), 0, 20 * std::sin(a)};
}

std::vector<Vec3> startPositions(int count) {
    std::vector<Vec3> out;
    const int side = static_cast<int>(std::ceil(std::sqrt(count)));
    for (int i = 0; i < count; ++i)
        out.emplace_back(-25 + 50.0f * static_cast<float>(i % side) / static_cast<float>(side), 0,
                         -25 + 50.0f * static_cast<float>(i / side) / static_cast<float>(side));
    return out;
}

/// What a zombie does each frame: chase the target and read how far it still has to go.
class Chaser : public Component {
    ZF_COMPONENT(Chaser)
public:
    const Vec3* target = nullptr;
    NavAgent* agent = nullptr;
    float remaining = 0;
    void start() override { agent = gameObject().getComponent<NavAgent>(); }
    void update() override {
        agent->SetDestination(*target);
        if (const float d = agent->remainingDistance(); d > 0) remaining = d;
    }
};

void BM_CrowdChase(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Log::setConsoleEnabled(false);
    const auto folder =
        std::filesystem::temp_directory_path() / ("zedfence-bench-navcrowd-" + std::to_string(::getpid()));
    {
        World world(WorldOptions{1, true});
        NavigationWorld& nav = world.system<NavigationWorld>();
        nav.setCacheFolder(folder / "navmesh");
        if (!nav.build(yard(), NavMeshBuilder::Config{}, count + 1, "BenchYard")) {
            state.SkipWithError("the navigation mesh was not built");
            return;
        }
        Vec3 target = targetAt(0);
        const std::vector<Vec3> starts = startPositions(count);
        for (int i = 0; i < count; ++i) {
            GameObject& o = world.createObject("Zombie" + std::to_string(i));
            o.transform().setPosition(starts[static_cast<size_t>(i)]);
            o.addComponent<NavAgent>();
            o.addComponent<Chaser>().target = &target;
        }
        bench::BareCrowd bare(nav, starts);

        int frame = 0;
        Clock::duration layer{}, raw{};
        for (auto _ : state) {
            target = targetAt(frame++);
            const auto t0 = Clock::now();
            world.step(kFrame);
            const auto t1 = Clock::now();
            bare.frame(target);
            const auto t2 = Clock::now();
            layer += t1 - t0;
            raw += t2 - t1;
        }
        const double frames = static_cast<double>(state.iterations());
        const double layerUs = std::chrono::duration<double, std::micro>(layer).count() / frames;
        const double bareUs = std::chrono::duration<double, std::micro>(raw).count() / frames;
        state.counters["layer_us"] = layerUs;
        state.counters["bare_us"] = bareUs;
        state.counters["ratio"] = layerUs / bareUs;
        double layerGap = 0, bareGap = 0;
        for (Chaser* c : world.findObjectsOfType<Chaser>())
            layerGap += glm::distance(c->transform().position(), target);
        for (const Vec3& p : bare.positions) bareGap += glm::distance(p, target);
        state.counters["layer_gap_m"] = layerGap / count;
        state.counters["bare_gap_m"] = bareGap / count;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_CrowdChase)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
