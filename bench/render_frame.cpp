// The rendered frame at 1280x720: the Arena seen from the yard with 30 and 100 zombies in view,
// drawn by the GL renderer in a real window at the low (blob shadows, the 3-D view at half the
// window's resolution) and the high quality level (shadow maps, full resolution): the second
// argument. Needs a display: run it under a virtual one,
//
//     xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_render_frame
//
// (without one every case is skipped with that message). Vsync is off so the numbers are the
// renderer's own. The zombies' minds are switched off so that they all stay in view; the world
// is stepped between frames outside the measured time.
//
// Counters: frame_ms and frame_p95_ms (median and 95th percentile of 600 frames: building the
// render list, drawing, presenting, waiting for the GPU), draw_calls, triangles and instances per
// frame, list_ms (median of the render list's share: finding, culling and placing the renderers),
// zombies_in_view, startup_ms (window, GL set-up, the Arena's load and the first frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <epoxy/gl.h>

#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderList.h"
#include "platform/render/GraphicsQuality.h"
#include "zombies/DamageManager.h"
#include "zombies/SmartZombieAI.h"

#include "support/RenderedBench.h"

namespace {

using namespace zf;
using bench::RenderedBench;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 600;
constexpr int kWidth = 1280, kHeight = 720;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

void BM_RenderFrame(benchmark::State& state) {
    const int zombies = static_cast<int>(state.range(0));
    const auto quality = static_cast<int>(state.range(1));
    Log::setConsoleEnabled(false);
    RenderedBench rendered("render");
    const auto startup = Clock::now();
    if (!rendered.open(state, "build/bench/bench_render_frame")) return;
    Window& window = *rendered.window;
    GlRenderer& renderer = rendered.renderer;
    {
        std::unique_ptr<World> world = rendered.loadArena(state, quality, kFrame);
        if (!world) return;
        GameObject* player = world->findWithTag("Player");
        player->transform().setPosition({0, 0.95f, 14});
        // A crowd spread over the view, 6 to 16 metres ahead.
        const char* kinds[] = {"ZombieWalker", "ZombieRunner", "ZombieBrute", "ZombieShambler"};
        Random& random = world->random();
        std::vector<GameObject*> crowd;
        for (int i = 0; i < zombies; ++i) {
            const float ahead = random.range(6.0f, 16.0f);
            const Vec3 at{random.range(-0.7f, 0.7f) * ahead, 0, 14 + ahead};
            GameObject& zombie = world->instantiate(*world->findTemplate(kinds[i % 4]), at, Quat(0, 0, 1, 0));
            // They stand and sway where they are put: all of them stay in view.
            zombie.getComponent<SmartZombieAI>()->setEnabled(false);
            crowd.push_back(&zombie);
        }
        world->step(kFrame);

        RenderList list;
        std::vector<double> listTimes;
        listTimes.reserve(kFrames + 1);
        auto frame = [&] {
            if (Camera* camera = Camera::main(*world)) camera->aspect = static_cast<float>(kWidth) / kHeight;
            const auto listStart = Clock::now();
            list.build(*world, static_cast<float>(kWidth) / kHeight);
            listTimes.push_back(msSince(listStart));
            const RenderStats stats = renderer.draw(list, window.pixelWidth(), window.pixelHeight());
            window.present();
            glFinish();
            return stats;
        };
        RenderStats stats = frame();
        const double startupMs = msSince(startup);

        std::vector<double> times;
        times.reserve(kFrames);
        int inView = 0;
        for (auto _ : state) {
            for (int i = 0; i < kFrames; ++i) {
                state.PauseTiming();
                if (auto* health = player->getComponent<DamageManager>()) health->currentHP = health->maxHP;
                world->step(kFrame);
                state.ResumeTiming();
                const auto t = Clock::now();
                stats = frame();
                times.push_back(msSince(t));
            }
        }
        for (GameObject* zombie : crowd)
            inView += Camera::main(*world)->seesSphere(zombie->transform().position() + Vec3(0, 1, 0), 0.5f) ? 1 : 0;
        state.counters["frame_ms"] = percentile(times, 0.5);
        state.counters["frame_p95_ms"] = percentile(times, 0.95);
        state.counters["list_ms"] = percentile(listTimes, 0.5);
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["triangles"] = static_cast<double>(stats.triangles);
        state.counters["instances"] = static_cast<double>(stats.instances);
        state.counters["zombies_in_view"] = inView;
        state.counters["startup_ms"] = startupMs;
        world.reset();
    }
}

BENCHMARK(BM_RenderFrame)
    ->ArgNames({"zombies", "quality"})
    ->ArgsProduct({{30, 100}, {GraphicsQuality::kLow, GraphicsQuality::kHigh}})
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
