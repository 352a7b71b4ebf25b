// Ray casts against a level of 2,000 fixed boxes: the cost of a shot, a ground probe or an
// attack ray. Each iteration casts 10,000 rays of up to 100 units from points inside the level.
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

// Builds one random level and one set of rays, then casts the same rays under two layer masks. The
// level is made on the first call and kept for the later ones, so the cases differ only in their
// mask. Hits are summed over all iterations and reported as a share of the rays cast.
constexpr int kBoxes = 2000;
constexpr int kRays = 10000;

struct Level {
    zf::World world;
    // Paired by index: ray i starts at origins[i] and runs along directions[i].
    std::vector<zf::Vec3> origins, directions;

    Level() {
        zf::Log::setConsoleEnabled(false);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> across(-100, 100), up(0, 10), size(0.5f, 4);
        for (int i = 0; i < kBoxes; ++i) {
            zf::GameObject& o = world.createObject("Box" + std::to_string(i));
            o.isStatic = true;
            // Layers 0 to 19 get 100 boxes each.
            o.layer = i % 20; // walls, props, zombies' layers, the rays' own ignored layer
            o.transform().setPosition({across(rng), up(rng), across(rng)});
            // Scaling -100..100 by 1.8 gives a turn of -180 to 180 degrees.
            o.transform().setEulerAngles({0, across(rng) * 1.8f, 0});
            o.addComponent<zf::BoxCollider>().size = {size(rng), size(rng), size(rng)};
        }
        world.step(0.02f);
        std::uniform_real_distribution<float> unit(-1, 1);
        for (int i = 0; i < kRays; ++i) {
            origins.push_back({across(rng), up(rng) + 0.5f, across(rng)});
            // Flattening y keeps most rays near level: (1, 1, 0) becomes (1, 0.3, 0), about 17
            // degrees up.
            zf::Vec3 d(unit(rng), unit(rng) * 0.3f, unit(rng));
            // Normalising a vector of almost no length would divide by nearly zero, so such a draw
            // becomes kForward.
            directions.push_back(glm::length(d) > 1e-3f ? glm::normalize(d) : zf::kForward);
        }
    }
};

void castRays(benchmark::State& state, int32_t mask) {
    static Level level;
    zf::PhysicsWorld& physics = level.world.system<zf::PhysicsWorld>();
    int64_t hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRays; ++i) {
            zf::RaycastHit hit;
            hits += physics.Raycast(level.origins[i], level.directions[i], hit, 100, mask);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["rays_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRays, benchmark::Counter::kIsRate);
    // For example, 30,000 hits in 5 iterations give 30,000 / 50,000 = 0.6.
    state.counters["hit_share"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * kRays);
}

void BM_RaycastDefaultLayers(benchmark::State& state) { castRays(state, zf::DefaultRaycastLayers); }
// In two's complement -69633 is ~69632, which has all bits set but 12 and 16.
void BM_RaycastWeaponMask(benchmark::State& state) { castRays(state, -69633); }

} // namespace

BENCHMARK(BM_RaycastDefaultLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaycastWeaponMask)->Unit(benchmark::kMillisecond);
