// Zedfence: hold the building against the waves.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "flow/AdvertAlert.h"
#include "localisation/LanguageManager.h"
#include "localisation/MultiLanguages.h"
#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/StandardServices.h"
#include "platform/app/UiLayer.h"
#include "platform/app/Window.h"
#include "platform/app/WindowedRunner.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputFeed.h"
#include "platform/input/InputScript.h"
#include "platform/render/GlRenderer.h"
#include "platform/services/AdvertService.h"
#include "platform/services/SceneFile.h"
#include "platform/services/TextResources.h"
#include "platform/ui/FontAtlas.h"
#include "sim/SiegeSimulator.h"
#include "ui/HoldTap.h"
#include "ui/OffScreenArrows.h"
#include "platform/services/FileWatch.h"

namespace {
// The headless game without a frame limit plays this long (ten seconds at 60 frames a second).
constexpr int64_t kHeadlessDemoFrames = 600;

/// The window and what draws into it; empty when the game runs headless.
struct Display {
    std::unique_ptr<zf::Window> window;
    std::unique_ptr<zf::GlRenderer> renderer;
    std::unique_ptr<zf::FontAtlas> atlas;
    std::unique_ptr<zf::UiLayer> ui; // goes before the window: it needs the GL context
};

/// Every text the game can show, in every language: the font atlas holds exactly their glyphs.
std::vector<std::string> everyText() {
    using zf::AdvertAlert;
    using zf::MultiLanguages;
    const std::string current = MultiLanguages::Language;
    std::vector<std::string> texts = MultiLanguages::GetLanguages();
    for (int32_t i = 0; i < MultiLanguages::LanguageCount; ++i) {
        MultiLanguages::SetLanguage(i);
        for (std::string_view key : MultiLanguages::Keys()) texts.push_back(MultiLanguages::Text(key));
    }
    MultiLanguages::Language = current;
    for (const AdvertAlert& alert : AdvertAlert::all()) {
        texts.emplace_back(alert.chinese);
        texts.emplace_back(alert.english);
    }
    for (std::string_view arrow : zf::OffScreenArrows::glyphs()) texts.emplace_back(arrow);
    return texts;
}

/// The interface over the picture; the game still plays without it when it cannot start.
void openInterface(Display& d) {
    using namespace zf;
    d.atlas = std::make_unique<FontAtlas>();
    d.atlas->addTexts(everyText());
    d.ui = std::make_unique<UiLayer>(*d.atlas);
    std::string error;
    if (!d.ui->init(error)) {
        Log::error("no interface drawn: " + error);
        d.ui.reset();
    }
}

/// Opens the window and its renderer, or says why the game plays headless.
Display openDisplay(int width, int height) {
    using namespace zf;
    Display d;
    std::string error;
    Window::Settings settings;
    settings.width = width;
    settings.height = height;
    d.window = Window::open(settings, error);
    if (d.window) {
        d.renderer = std::make_unique<GlRenderer>();
        if (d.renderer->init(error)) {
            Log::info("window open: " + d.window->glDescription());
            openInterface(d);
            return d;
        }
        d.renderer.reset();
        d.window.reset();
    }
    Log::error("no window (" + error + ")");
    Log::info("No display found: playing the headless demo.");
    return d;
}

/// The siege simulator: a bot plays the game scene headless and a report is written. Its saves
/// go to a store of its own (inside the report folder unless --data-dir says otherwise), so a
/// player's progress is never touched.
int simulate(const zf::CommandLine& options) {
    using namespace zf;
    namespace fs = std::filesystem;
    SiegeSimulator::Options so;
    so.waves = options.simulate;
    so.seed = options.seed;
    if (options.sceneGiven) so.scene = options.scene;
    so.reportFolder = options.report.empty() ? fs::path("simulation") : fs::path(options.report);
    if (options.botAimError >= 0) so.skill.aimErrorDegrees = options.botAimError;
    if (options.botReaction >= 0) so.skill.reactionSeconds = options.botReaction;
    so.progressLine = isatty(2) != 0;
    fs::path store = options.dataDir;
    if (store.empty()) {
        store = so.reportFolder / "store";
        std::error_code ec;
        fs::remove_all(store, ec); // every run starts from a fresh game
    }
    WorldOptions wo;
    wo.seed = options.seed;
    wo.headless = true;
    World world(wo, standardServices(store));
    SiegeSimulator simulator(world, so);
    simulator.setFeedReady(HoldTap::holdNailButtonWith);
    const int status = SiegeSimulator::exitCode(simulator.run());
    std::fflush(stdout);
    return status;
}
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

    if (!options->language.empty()) {
        // The texts answer in English for a code they do not know; say so rather than guess.
        bool known = false;
        for (int32_t i = 0; i < MultiLanguages::LanguageCount; ++i) {
            MultiLanguages::SetLanguage(i);
            known = known || MultiLanguages::Language == options->language;
        }
        if (!known) {
            std::fprintf(stderr, "zedfence: unknown language \"%s\"\n%s", options->language.c_str(), CommandLine::usage());
            return 2;
        }
        MultiLanguages::Language = options->language;
        LanguageManager::runLanguage = options->language;
    }
    LanguageManager::developerReset = options->developerReset;
    TextResources::setRoot(options->assets.empty() ? TextResources::defaultRoot(argv[0])
                                                   : std::filesystem::path(options->assets));
    FileWatch::setEnabled(options->watch);
    std::optional<InputScript> script;
    if (!options->input.empty()) {
        std::string scriptError;
        script = InputScript::load(options->input, scriptError);
        if (!script) {
            std::fprintf(stderr, "zedfence: %s\n", scriptError.c_str());
            return 2;
        }
    }
    if (options->simulate >= 0) return simulate(*options);
    Display display;
    if (!options->headless) {
        display = openDisplay(options->windowWidth, options->windowHeight);
        options->headless = !display.window;
    }

    WorldOptions wo;
    wo.seed = options->seed;
    wo.headless = options->headless;
    int status = 0;
    {
        World world(wo, standardServices(options->dataDir));
        if (auto answer = AdvertService::answerNamed(options->advert)) world.system<AdvertService>().setAnswer(*answer);
        if (!world.loadSceneNow(options->scene)) {
            Log::error("the start scene \"" + options->scene + "\" could not be loaded from " +
                       TextResources::root().string());
            status = 1;
        } else if (display.window) {
            WindowedRunner runner(world, *display.window, *display.renderer);
            runner.setScript(script ? &*script : nullptr);
            runner.setUi(display.ui.get());
            runner.setFeedReady(HoldTap::holdNailButtonWith);
            runner.setFixedFrameTime(options->frameTime);
            if (!runner.run(options->frames, options->screenshot)) status = 1;
        } else {
            if (!options->screenshot.empty()) {
                Log::error("no screenshot: nothing is drawn without a window");
                status = 1;
            }
            HeadlessRunner runner(world, options->frameTime > 0 ? options->frameTime : HeadlessRunner::kFrameTime);
            runner.setScript(script ? &*script : nullptr);
            runner.setFeedReady(HoldTap::holdNailButtonWith);
            runner.run(options->frames >= 0 ? options->frames : kHeadlessDemoFrames);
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
