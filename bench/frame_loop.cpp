// The frame loop's own cost: 1,000 objects with 3 small components each, stepped headless.
// Reported per component step (one update of one component, with its share of fixed and late
// steps and the loop's bookkeeping).

#include <benchmark/benchmark.h>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {

using namespace zf;

// Components that do a token amount of work in each step, so the loop is what is measured.
class Spinner : public Component {
    ZF_COMPONENT(Spinner)
public:
    float angle = 0;
    void update() override { angle += 90.0f * world().clock().deltaTime(); }
};

class Drifter : public Component {
    ZF_COMPONENT(Drifter)
public:
    float distance = 0;
    void fixedUpdate() override { distance += 0.02f; }
};

class Watcher : public Component {
    ZF_COMPONENT(Watcher)
public:
    int frames = 0;
    void lateUpdate() override { ++frames; }
};

void BM_FrameLoop(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    Log::setConsoleEnabled(false);
    {
        World world;
        for (int i = 0; i < objects; ++i) {
            GameObject& o = world.createObject("Object" + std::to_string(i));
            o.addComponent<Spinner>();
            o.addComponent<Drifter>();
            o.addComponent<Watcher>();
        }
        world.step(1.0f / 60.0f); // creation and start steps out of the way
        for (auto _ : state) world.step(1.0f / 60.0f);
        const double componentSteps = static_cast<double>(state.iterations()) * objects * 3;
        state.counters["per_component_step"] =
            benchmark::Counter(componentSteps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["frames_per_second"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
