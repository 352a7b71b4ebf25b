// One physics step of a level of 2,000 fixed boxes with falling and resting crates on it: what the
// game pays per 0.02 s for keeping Bullet in step with the scene, simulating and writing back.
#include <random>

#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

void BM_PhysicsStep(benchmark::State& state) {
    zf::Log::setConsoleEnabled(false);
    const int crates = static_cast<int>(state.range(0));
    zf::World world;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-100, 100), size(0.5f, 4);
    zf::GameObject& ground = world.createObject("Ground");
    ground.isStatic = true;
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<zf::BoxCollider>().size = {220, 1, 220};
    for (int i = 0; i < 2000; ++i) {
        zf::GameObject& o = world.createObject("Wall" + std::to_string(i));
        o.isStatic = true;
        const zf::Vec3 s(size(rng), size(rng), size(rng));
        o.transform().setPosition({across(rng), s.y / 2, across(rng)});
        o.addComponent<zf::BoxCollider>().size = s;
    }
    for (int i = 0; i < crates; ++i) {
        zf::GameObject& o = world.createObject("Crate" + std::to_string(i));
        o.transform().setPosition({across(rng), 5 + i % 7, across(rng)});
        o.addComponent<zf::Rigidbody>();
        o.addComponent<zf::BoxCollider>().size = {0.6f, 0.6f, 0.6f};
    }
    world.step(0.02f);
    for (auto _ : state) world.step(0.02f); // one fixed step per frame
    state.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
