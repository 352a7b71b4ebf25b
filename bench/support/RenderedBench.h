#pragma once
// The set-up a benchmark of real rendering shares: a store folder of its own, a window without
// vsync (so the numbers are the game's own), the GL renderer, and the Arena loaded at a quality level.
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/app/Window.h"
#include "platform/core/World.h"
#include "platform/render/GlRenderer.h"

namespace zf::bench {

class RenderedBench {
public:
    /// Makes the folder zedfence-bench-<name>-<pid> under the temp folder (the store, and the
    /// shader cache in its "cache"), points the texts at the game's assets and resets the settings.
    explicit RenderedBench(const std::string& name);
    /// Resets the settings and removes the folder.
    ~RenderedBench();
    RenderedBench(const RenderedBench&) = delete;
    RenderedBench& operator=(const RenderedBench&) = delete;

    /// Opens the window and the renderer; when either fails the case is skipped with why (and,
    /// without a display, how to run `program` under xvfb-run) and false is returned.
    bool open(benchmark::State& state, const std::string& program);

    /// The Arena at that graphics level, the renderer set as its settings ask (the 3-D view at the
    /// level's share of the screen), one `frame` stepped and its spawners off; null, with the case
    /// skipped, when it does not load.
    std::unique_ptr<World> loadArena(benchmark::State& state, int quality, float frame);

    /// The game's assets: ZEDFENCE_ASSETS, else the source folder's.
    static std::filesystem::path assetFolder();

    std::filesystem::path folder;
    std::unique_ptr<Window> window;
    GlRenderer renderer;
};

} // namespace zf::bench
