#include "support/RenderedBench.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "flow/GameplaySettings.h"
#include "platform/services/TextResources.h"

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

} // namespace zf::bench
