// The first frame with a point light (the first muzzle flash): the Arena at 1280x720, drawn 60
// frames without a light, then a light switched on in front of the player and 60 frames more, at
// the low and the high quality level (the argument). Software GL builds a program's machine code
// the first time it draws with it, so a light variant never drawn before can stall its frame.
// Needs a display:
//
//     xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_first_light
//
// Counters: unlit_ms (median of the unlit frames), first_lit_ms (the frame the light came on),
// lit_ms (median of the lit frames after it), all with the GPU waited for; startup_ms (window,
// GL set-up with the renderer's programs, the Arena's load and the first frame). The shader
// cache is a fresh folder every run, as on a player's first start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/PointLight.h"
#include "platform/render/RenderList.h"

#include "support/RenderedBench.h"

namespace {

using namespace zf;
using bench::RenderedBench;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 60;
constexpr int kWidth = 1280, kHeight = 720;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_FirstLitFrame(benchmark::State& state) {
    const auto quality = static_cast<int>(state.range(0));
    Log::setConsoleEnabled(false);
    RenderedBench rendered("first-light");
    const auto startup = Clock::now();
    if (!rendered.open(state, "build/bench/bench_first_light")) return;
    Window& window = *rendered.window;
    GlRenderer& renderer = rendered.renderer;
    std::unique_ptr<World> world = rendered.loadArena(state, quality, kFrame);
    if (!world) return;
    const GraphicsQuality& settings = world->system<GraphicsQuality>();
    GameObject* player = world->findWithTag("Player");
    player->transform().setPosition({0, 0.95f, 14});
    GameObject& flash = world->createObject("BenchFlash");
    flash.transform().setPosition({0, 1.5f, 16});
    PointLight& light = flash.addComponent<PointLight>();
    light.color = Color{1, 0.8f, 0.4f, 1};
    light.intensity = 2;
    light.range = 6;
    flash.setActive(false);
    world->step(kFrame);

    RenderList list;
    auto frame = [&] {
        const auto t = Clock::now();
        if (Camera* camera = Camera::main(*world)) camera->aspect = static_cast<float>(kWidth) / kHeight;
        list.build(*world, static_cast<float>(kWidth) / kHeight);
        renderer.draw(list, window.pixelWidth(), window.pixelHeight());
        window.present();
        glFinish();
        return msSince(t);
    };
    frame();
    const double startupMs = msSince(startup);

    std::vector<double> unlit, lit;
    double firstLit = 0;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            world->step(kFrame);
            unlit.push_back(frame());
        }
        flash.setActive(true);
        world->step(kFrame);
        firstLit = frame();
        size_t lights = list.pointLights().size();
        for (int i = 0; i < kFrames; ++i) {
            world->step(kFrame);
            lit.push_back(frame());
        }
        if (lights == 0 && settings.pointLights() > 0) state.SkipWithError("the light never reached the render list");
    }
    state.counters["unlit_ms"] = median(unlit);
    state.counters["first_lit_ms"] = firstLit;
    state.counters["lit_ms"] = median(lit);
    state.counters["startup_ms"] = startupMs;
}

BENCHMARK(BM_FirstLitFrame)
    ->ArgNames({"quality"})
    ->Arg(GraphicsQuality::kLow)
    ->Arg(GraphicsQuality::kHigh)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
