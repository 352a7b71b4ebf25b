// A wave of 100 zombies in the garage (area 4 of the game scene, its hardest), rendered at
// 1280x720 in a real window with the game's interface over it. Needs a display:
//
//     xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_garage_wave
//
// (without one the case is skipped with that message). The store has the tutorial done and the
// garage bought; the game switches to the garage, and 100 zombies of the garage's own kinds come
// into it, 6 to 16 metres ahead of the player, and chase the player (who is kept alive) for 600
// frames of a 60th of a second. Vsync is off so the numbers are the game's own.
//
// Counters: frame_ms and frame_p95_ms (median and 95th percentile of the whole frame: the
// world's step, the render list, the scene's drawing, the interface, presenting and waiting for
// the GPU), render_p95_ms (the same frames less the world's step), draw_calls and draw_calls_max
// (median and most of a frame: the scene's and the interface's), scene_draw_calls_max,
// triangles, zombies_in_view (at the end), chasing (zombies active at the end).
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

#include "flow/GameplayManager.h"
#include "flow/GameplaySettings.h"
#include "localisation/MultiLanguages.h"
#include "platform/app/StandardServices.h"
#include "platform/app/UiLayer.h"
#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRegistry.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderList.h"
#include "platform/services/Preferences.h"
#include "platform/services/TextResources.h"
#include "platform/ui/FontAtlas.h"
#include "zombies/DamageManager.h"
#include "zombies/SmartZombieAI.h"

namespace {

using namespace zf;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 600;
constexpr int kZombies = 100;
constexpr int kGarage = 4;
constexpr int kWidth = 1280, kHeight = 720;

std::filesystem::path assetFolder() {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS")) return env;
    return ZEDFENCE_SOURCE_ASSETS;
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

template <typename T> T percentile(std::vector<T> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

/// Every text of the current language: the interface's font atlas holds their glyphs.
std::vector<std::string> interfaceTexts() {
    std::vector<std::string> texts;
    for (std::string_view key : MultiLanguages::Keys()) texts.push_back(MultiLanguages::Text(key));
    return texts;
}

void BM_GarageWave(benchmark::State& state) {
    Log::setConsoleEnabled(false);
    const auto folder =
        std::filesystem::temp_directory_path() / ("zedfence-bench-garage-" + std::to_string(::getpid()));
    std::error_code made;
    std::filesystem::create_directories(folder / "cache", made);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    TextResources::setRoot(assetFolder());
    GameplaySettings::ResetForTests();

    std::string error;
    Window::Settings settings;
    settings.vsync = false;
    auto window = Window::open(settings, error);
    if (!window) {
        state.SkipWithError(("no display (" + error +
                             "): run under xvfb-run -a -s \"-screen 0 1280x720x24\" build/bench/bench_garage_wave")
                                .c_str());
        return;
    }
    GlRenderer renderer;
    if (!renderer.init(error)) {
        state.SkipWithError(("GL renderer: " + error).c_str());
        return;
    }
    FontAtlas atlas;
    atlas.addTexts(interfaceTexts());
    auto ui = std::make_unique<UiLayer>(atlas);
    if (!ui->init(error)) {
        state.SkipWithError(("interface: " + error).c_str());
        return;
    }
    {
        auto world = std::make_unique<World>(WorldOptions{7, false}, standardServices(folder));
        world->preferences().setInt("NeedTutorial", 0);
        world->preferences().setInt("OpenLevel" + std::to_string(kGarage), 1);
        if (!world->loadSceneNow("GameScene")) {
            state.SkipWithError("the game scene did not load");
            return;
        }
        world->step(kFrame);
        auto* manager = world->findObjectOfType<GameplayManager>();
        if (!manager || manager->levels.size() <= kGarage || !manager->levels[kGarage].level) {
            state.SkipWithError("the game scene has no garage");
            return;
        }
        manager->SwitchLevel(kGarage);
        world->step(kFrame);
        GameObject* player = world->findWithTag("Player");
        player->transform().setPosition({0, 0.95f, 12});
        player->transform().setRotation(Quat(1, 0, 0, 0));

        // The garage's own zombies are the kinds of the wave; copies of them come in.
        Transform* pool = manager->levels[kGarage].level->transform().find("Zombies");
        if (!pool || pool->childCount() == 0) {
            state.SkipWithError("the garage has no zombies");
            return;
        }
        std::vector<GameObject*> kinds;
        for (Transform* zombie : pool->children()) kinds.push_back(&zombie->gameObject());
        Random& random = world->random();
        std::vector<GameObject*> wave;
        for (int i = 0; i < kZombies; ++i) {
            const float ahead = random.range(6.0f, 16.0f);
            const Vec3 at{random.range(-7.0f, 7.0f), 0, 12 + ahead};
            GameObject& zombie =
                world->instantiate(*kinds[static_cast<size_t>(i) % kinds.size()], at, Quat(0, 0, 1, 0), pool);
            zombie.setActive(true);
            wave.push_back(&zombie);
        }
        world->step(kFrame);

        RenderList list;
        std::vector<double> frameTimes, renderTimes;
        std::vector<int> drawCalls, sceneDrawCalls;
        RenderStats stats;
        frameTimes.reserve(kFrames);
        renderTimes.reserve(kFrames);
        for (auto _ : state) {
            for (int i = 0; i < kFrames; ++i) {
                state.PauseTiming();
                if (auto* health = player->getComponent<DamageManager>()) health->currentHP = health->maxHP;
                state.ResumeTiming();
                const auto start = Clock::now();
                const float aspect = static_cast<float>(kWidth) / kHeight;
                if (const auto* cameras = world->findSystem<CameraRegistry>())
                    for (Camera* camera : cameras->cameras()) camera->aspect = aspect;
                world->step(kFrame);
                const auto drawn = Clock::now();
                list.build(*world, aspect);
                stats = renderer.draw(list, window->pixelWidth(), window->pixelHeight());
                const int interfaceCalls = ui->draw(*world, window->pixelWidth(), window->pixelHeight());
                window->present();
                glFinish();
                renderTimes.push_back(msSince(drawn));
                frameTimes.push_back(msSince(start));
                sceneDrawCalls.push_back(stats.drawCalls);
                drawCalls.push_back(stats.drawCalls + interfaceCalls);
            }
        }
        int inView = 0, chasing = 0;
        Camera* camera = Camera::main(*world);
        for (GameObject* zombie : wave) {
            if (!zombie->activeInHierarchy()) continue;
            ++chasing;
            inView += camera && camera->seesSphere(zombie->transform().position() + Vec3(0, 1, 0), 0.5f) ? 1 : 0;
        }
        state.counters["frame_ms"] = percentile(frameTimes, 0.5);
        state.counters["frame_p95_ms"] = percentile(frameTimes, 0.95);
        state.counters["render_p95_ms"] = percentile(renderTimes, 0.95);
        state.counters["draw_calls"] = percentile(drawCalls, 0.5);
        state.counters["draw_calls_max"] = *std::max_element(drawCalls.begin(), drawCalls.end());
        state.counters["scene_draw_calls_max"] = *std::max_element(sceneDrawCalls.begin(), sceneDrawCalls.end());
        state.counters["triangles"] = static_cast<double>(stats.triangles);
        state.counters["zombies_in_view"] = inView;
        state.counters["chasing"] = chasing;
        world.reset();
    }
    ui.reset();
    GameplaySettings::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

BENCHMARK(BM_GarageWave)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
