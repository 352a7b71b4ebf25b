// Zedfence: hold the building against the waves.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/SceneFile.h"
#include "platform/services/TextResources.h"

namespace {
// The headless game without a frame limit plays this long (ten seconds at 60 frames a second).
constexpr int64_t kHeadlessDemoFrames = 600;
} // namespace

int main(int argc, char** argv) {
    using namespace zf;
    std::string error;
    auto options = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "zedfence: %s\n%s", error.c_str(), CommandLine::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }

    TextResources::setRoot(options->assets.empty() ? TextResources::defaultRoot(argv[0])
                                                   : std::filesystem::path(options->assets));
    if (!options->headless) {
        Log::info("No window in this build yet: playing the headless demo.");
        options->headless = true;
    }

    WorldOptions wo;
    wo.dataDir = options->dataDir;
    wo.seed = options->seed;
    wo.headless = options->headless;
    int status = 0;
    {
        World world(wo);
        if (!world.loadSceneNow(options->scene)) {
            Log::error("the start scene \"" + options->scene + "\" could not be loaded from " +
                       TextResources::root().string());
            status = 1;
        } else {
            HeadlessRunner(world).run(options->frames >= 0 ? options->frames : kHeadlessDemoFrames);
        }
        if (!options->dump.empty()) {
            std::ofstream out(options->dump, std::ios::binary | std::ios::trunc);
            out << SceneFile::dump(world).dump(2) << '\n';
            if (!out) {
                Log::error("could not write the scene dump to " + options->dump);
                status = 1;
            }
        }
    }
    std::fflush(stdout);
    return status;
}
