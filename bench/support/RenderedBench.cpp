/*
 * Prepares what a rendering benchmark needs, in the order the calls must come: the constructor
 * sets up the folder, environment and settings, open makes the window and then the renderer, and
 * loadArena builds a world and adjusts that renderer to the quality level. The environment and
 * settings are shared by the whole process, so two of these objects at once would disturb each
 * other.
 */
#include "support/RenderedBench.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "flow/GameplaySettings.h"
#include "platform/app/StandardServices.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/services/TextResources.h"
#include "ui/ResolutionManager.h"
#include "zombies/EnemySpawner.h"

namespace zf::bench {

RenderedBench::RenderedBench(const std::string& name)
    : folder(std::filesystem::temp_directory_path() /
             ("zedfence-bench-" + name + "-" + std::to_string(::getpid()))) {
    std::error_code made;
    std::filesystem::create_directories(folder / "cache", made);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    TextResources::setRoot(assetFolder());
    GameplaySettings::ResetForTests();
}

// A world from loadArena has its services on this folder, so the caller should let go of it first.
// The members are destroyed after this body, the renderer before the window because it is declared
// later.
RenderedBench::~RenderedBench() {
    GameplaySettings::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

bool RenderedBench::open(benchmark::State& state, const std::string& program) {
    std::string error;
    Window::Settings settings;
    settings.vsync = false;
    window = Window::open(settings, error);
    if (!window) {
        state.SkipWithError(("no display (" + error + "): run under xvfb-run -a -s \"-screen 0 1280x720x24\" " +
                             program)
                                .c_str());
        return false;
    }
    if (!renderer.init(error)) {
        state.SkipWithError(("GL renderer: " + error).c_str());
        return false;
    }
    return true;
}

std::filesystem::path RenderedBench::assetFolder() {
    if (const char* env = std::getenv("ZEDFENCE_ASSETS")) return env;
    return ZEDFENCE_SOURCE_ASSETS;
}

std::unique_ptr<World> RenderedBench::loadArena(benchmark::State& state, int quality, float frame) {
    auto world = std::make_unique<World>(WorldOptions{7, true}, standardServices(folder));
    if (!world->loadSceneNow("Arena")) {
        state.SkipWithError("the Arena did not load");
        return nullptr;
    }
    GraphicsQuality& settings = world->system<GraphicsQuality>();
    // The level comes first, as the shadow, light and blur values read below belong to it.
    settings.setLevel(quality, true);
    renderer.setShadowLevel(settings.shadowLevel());
    renderer.setMaxPointLights(settings.pointLights());
    renderer.setMotionBlurEnabled(settings.motionBlur());
    // The table holds divisors, so a factor of 2 draws the 3-D view at 0.5 of the width and
    // height. quality is also the index here and has to lie within the table.
    const float share = 1 / ResolutionManager::resolutionF[static_cast<size_t>(quality)];
    renderer.setViewScale(share, share);
    world->step(frame);
    // Spawners left on could add zombies of their own to the number a benchmark places.
    for (EnemySpawner* s : world->findObjectsOfType<EnemySpawner>()) s->gameObject().setActive(false);
    return world;
}

} // namespace zf::bench
