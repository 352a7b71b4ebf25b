/*
 * Turns the argument list into a CommandLine in one pass from left to right, then checks the
 * options that need or exclude each other. The first problem found ends the parse with nullopt and
 * a message in error. Options with a value share one lambda that moves the loop index on, and
 * numbers go through parseNumber, which accepts a text only as a whole.
 */
#include "platform/app/CommandLine.h"

#include <charconv>

#include "platform/services/AdvertService.h"
#include "platform/services/TextResources.h"

namespace zf {

// The ranges and defaults in this text are typed by hand, apart from the checks in parse and the
// defaults in the struct, so a changed limit must be changed here too.
const char* CommandLine::usage() {
    return "usage: zedfence [--headless] [--frames N] [--scene NAME] [--assets DIR] [--data-dir DIR]\n"
           "                [--seed N] [--dump FILE] [--input FILE] [--screenshot FILE]\n"
           "                [--frame-time SECONDS] [--window WIDTHxHEIGHT] [--language CODE]\n"
           "                [--advert watched|closed]\n"
           "                [--simulate WAVES [--report DIR] [--bot-aim DEGREES] [--bot-reaction SECONDS]]\n"
           "                [--developer-reset] [--watch]\n"
           "  --headless      no window and no audio device\n"
           "  --frames N      stop after N frames\n"
           "  --scene NAME    start scene (default Startup)\n"
           "  --assets DIR    another asset folder\n"
           "  --data-dir DIR  another save folder\n"
           "  --seed N        seed of the random source\n"
           "  --dump FILE     at exit, write the loaded scenes as JSON\n"
           "  --input FILE    play the controls from an input script instead of the devices\n"
           "  --screenshot FILE  write the last frame as PNG (with --frames N, in a window)\n"
           "  --frame-time S  every frame steps the game S seconds (0.001 to 0.1), whatever the\n"
           "                  real frame took: repeatable windowed runs\n"
           "  --window WxH    the window's size in pixels (default 1280x720)\n"
           "  --language CODE the interface language for this run (en cn ru es de pt kr jp)\n"
           "  --advert watched|closed  every rewarded video is watched to the end, or closed\n"
           "                  early, instead of as the player ends it\n"
           "  --simulate WAVES  a bot plays the game scene headless up to wave WAVES (0 is the\n"
           "                  opening wave), as fast as it can, and writes a report (exit code 3:\n"
           "                  the level has faults)\n"
           "  --report DIR    the simulator's report folder (default: simulation)\n"
           "  --bot-aim DEGREES     the bot's aim error (0 to 45, default 2.5)\n"
           "  --bot-reaction SECONDS  the bot's reaction time (0 to 5, default 0.4)\n"
           "  --developer-reset  the reload key (R) erases the whole save store (developers)\n"
           "  --watch         read the balance file again when it changes (at the next wave) and\n"
           "                  scene and template files (at the scene's next load)\n"
           "Without a display (or with --headless) the game runs headless.\n";
}

namespace {
// The window's own least size (Window::kMinimumWidth) and an 8K screen.
constexpr int kMinimumWindowWidth = 320, kMinimumWindowHeight = 180;
// Both ends are allowed sizes. The --window message spells the same numbers out as text.
constexpr int kMaximumWindowWidth = 7680, kMaximumWindowHeight = 4320;

template <class T>
bool parseNumber(const std::string& text, T& out) {
    // from_chars skips no leading space, takes no plus sign, ignores the locale and reports a
    // number too large for T as an error.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Trailing text is refused by the end check: "12x" reads as 12 without an error, but end stops
    // at the x, so the result is false.
    return ec == std::errc() && end == text.data() + text.size();
}
} // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    // An option given twice keeps its last value: "--seed 1 --seed 2" leaves 2.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and leaves i on it, so the loop's own ++i goes on to
        // the next option. A leading dash is no obstacle: "--frames -5" gets as far as the range
        // check and its message.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            // An empty value names nothing: taken as "not given" it would quietly fall back on
            // the default (the real save folder, the saved language).
            if (out.empty()) {
                error = a + " needs a value, not an empty one";
                return false;
            }
            return true;
        };
        std::string v;
        // Flags take no value. --help only sets its field, so the rest of the line is still parsed
        // and a later bad argument still gives an error.
        if (a == "--headless") c.headless = true;
        else if (a == "--developer-reset") c.developerReset = true;
        else if (a == "--help" || a == "-h") c.help = true;
        else if (a == "--watch") c.watch = true;
        else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // The default -1 cannot be typed in, so after the loop a negative count means that
            // --frames was absent.
            if (!parseNumber(v, c.frames) || c.frames < 0) {
                error = "--frames needs a whole number of at least 0, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // The target is unsigned 32-bit, so from_chars itself refuses "-1" and 4294967296 and
            // no range test is needed.
            if (!parseNumber(v, c.seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--scene") {
            if (!value(c.scene)) return std::nullopt;
            // Kept apart from the name, because "--scene Startup" leaves the same text as the
            // default.
            c.sceneGiven = true;
            if (auto why = TextResources::refusal(c.scene)) {
                error = "--scene \"" + c.scene + "\" refused: a scene is named inside the asset folder (" + *why + ")";
                return std::nullopt;
            }
        } else if (a == "--simulate") {
            if (!value(v)) return std::nullopt;
            // 0 is a real wave, so a negative value is left to mean a normal game and is refused
            // as input.
            if (!parseNumber(v, c.simulate) || c.simulate < 0 || c.simulate > 1000) {
                error = "--simulate needs the wave to play up to, from 0 to 1000, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--report") {
            if (!value(c.report)) return std::nullopt;
        } else if (a == "--bot-aim") {
            if (!value(v)) return std::nullopt;
            // The range is written as a negated "inside" test because from_chars reads "nan" as a
            // number. Every comparison with NaN is false, so this form refuses it, while "below 0
            // or above 45" would let it through.
            if (!parseNumber(v, c.botAimError) || !(c.botAimError >= 0 && c.botAimError <= 45)) {
                error = "--bot-aim needs degrees from 0 to 45, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--bot-reaction") {
            if (!value(v)) return std::nullopt;
            // Refuses NaN in the same way. A given 0 is kept and stays distinct from the negative
            // default.
            if (!parseNumber(v, c.botReaction) || !(c.botReaction >= 0 && c.botReaction <= 5)) {
                error = "--bot-reaction needs seconds from 0 to 5, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--assets") {
            if (!value(c.assets)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(c.dataDir)) return std::nullopt;
        } else if (a == "--dump") {
            if (!value(c.dump)) return std::nullopt;
        } else if (a == "--input") {
            if (!value(c.input)) return std::nullopt;
        } else if (a == "--frame-time") {
            if (!value(v)) return std::nullopt;
            // The bounds are float literals to match the parsed type: "0.1" becomes exactly 0.1f
            // and passes, but that float is slightly above the double 0.1 and would fail against
            // it.
            if (!parseNumber(v, c.frameTime) || !(c.frameTime >= 0.001f && c.frameTime <= 0.1f)) {
                error = "--frame-time needs seconds from 0.001 to 0.1, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            const size_t x = v.find('x');
            int width = 0, height = 0;
            // The missing x is tested first: npos + 1 wraps to 0, so "800" would otherwise read as
            // 800 by 800. The split is at the first x, so "1x2x3" fails on its second part, "2x3".
            if (x == std::string::npos || !parseNumber(v.substr(0, x), width) ||
                !parseNumber(v.substr(x + 1), height) || width < kMinimumWindowWidth || height < kMinimumWindowHeight ||
                width > kMaximumWindowWidth || height > kMaximumWindowHeight) {
                error = "--window needs WIDTHxHEIGHT in pixels, from 320x180 to 7680x4320, not \"" + v + "\"";
                return std::nullopt;
            }
            c.windowWidth = width;
            c.windowHeight = height;
        } else if (a == "--language") {
            if (!value(c.language)) return std::nullopt;
        } else if (a == "--advert") {
            if (!value(c.advert)) return std::nullopt;
            if (!AdvertService::answerNamed(c.advert)) {
                error = "--advert needs \"watched\" or \"closed\", not \"" + c.advert + "\"";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!value(c.screenshot)) return std::nullopt;
        } else {
            // Options are matched as whole words, so "--seed=3" ends here too.
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Combinations wait until the loop is done, so the order of options does not matter: "--report
    // out --simulate 5" is accepted. Defaults show what was left out, and a bot value of 0 counts
    // as given.
    if (c.simulate < 0 && (!c.report.empty() || c.botAimError >= 0 || c.botReaction >= 0)) {
        error = "--report, --bot-aim and --bot-reaction go with --simulate WAVES";
        return std::nullopt;
    }
    // An empty string reliably means "not given" here, since the value lambda refuses empty
    // values.
    if (c.simulate >= 0 && (!c.input.empty() || !c.screenshot.empty())) {
        error = "--simulate plays with its own bot, headless: no --input or --screenshot";
        return std::nullopt;
    }
    if (!c.screenshot.empty() && c.frames < 0) {
        error = "--screenshot needs --frames N: the picture is the last of N frames";
        return std::nullopt;
    }
    return c;
}

} // namespace zf
