#pragma once
// The set-up a benchmark of real rendering shares: a store folder of its own, a window without
// vsync (so the numbers are the game's own) and the GL renderer.
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/app/Window.h"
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

    /// The game's assets: ZEDFENCE_ASSETS, else the source folder's.
    static std::filesystem::path assetFolder();

    std::filesystem::path folder;
    std::unique_ptr<Window> window;
    GlRenderer renderer;
};

} // namespace zf::bench
