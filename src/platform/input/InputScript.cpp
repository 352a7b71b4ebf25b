/*
 * Turns a text script into per-frame input states. parse() checks the whole text up front and
 * fills steps_, then sorts two lists of indices into it, one by frame and one by time. next()
 * walks both lists with cursors that only move forward, so it has to be called with rising frames
 * and times, and apply() changes the held controls, held keys and joystick that last between
 * frames. Look turns and taps last for one call, while clicks wait apart from the input state
 * until takeClicks() collects them.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <type_traits>

#include <SDL_keyboard.h>

#include "platform/input/PlayerSettings.h"

namespace zf {

namespace {

// Splits at spaces, tabs and carriage returns, so a file with Windows line ends reads the same.
// The words are views into the line and live no longer than its text.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

/// A whole word as a number; "nan" and "inf" are refused, so no step can make the player's
/// position or view not a number.
template <class T>
bool number(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars stops at the first character it can't use, so the end is compared too: "12a"
    // reads as 12 but is refused for the leftover letter.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

} // namespace

// The first bad line ends the parse with its message in error; on success error is left alone.
// Steps copy what they need, so the text may go once this returns.
std::optional<InputScript> InputScript::parse(std::string_view text, std::string& error) {
    InputScript script;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        // Without a further newline find() gives npos, which min() brings down to the text's end;
        // pos then lands one past it and the loop stops.
        const size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        const auto w = words(line);
        if (w.empty() || w[0].starts_with('#')) continue;
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return std::nullopt;
        };
        Step step;
        step.line = lineNumber;
        if (w[0] == "frame") {
            if (w.size() < 2 || !number(w[1], step.frame) || step.frame < 0)
                return fail("\"frame\" needs a frame number of at least 0");
        } else if (w[0] == "time") {
            step.atTime = true;
            if (w.size() < 2 || !number(w[1], step.time) || step.time < 0)
                return fail("\"time\" needs seconds of at least 0 (a finite number)");
        } else {
            return fail("a step starts with \"frame N\" or \"time T\", not \"" + std::string(w[0]) + "\"");
        }
        if (w.size() < 3) return fail("the step has no action (hold, release, tap, look or move)");
        const std::string_view action = w[2];
        if (action == "hold" || action == "release" || action == "tap") {
            step.action = action == "hold" ? Action::Hold : action == "release" ? Action::Release : Action::Tap;
            if (w.size() < 4) return fail("\"" + std::string(action) + "\" needs at least one control");
            for (size_t i = 3; i < w.size(); ++i) {
                auto control = controlNamed(w[i]);
                if (!control)
                    return fail("unknown control \"" + std::string(w[i]) +
                                "\" (forward back left right shoot aim reload jump run nail)");
                step.controls.push_back(*control);
            }
        } else if (action == "key") {
            step.action = Action::Key;
            if (w.size() < 4) return fail("\"key\" needs a key name (W, Space, Left Shift, ...)");
            // A name may hold a space ("Left Shift"); a last word hold or release is the mode.
            size_t last = w.size();
            // The mode counts only after at least one name word: "key Left Shift hold" gives the
            // name "Left Shift" and the mode Hold, while "key hold" looks for a key called hold.
            if (w.size() > 4 && (w.back() == "hold" || w.back() == "release")) {
                step.keyMode = w.back() == "hold" ? KeyMode::Hold : KeyMode::Release;
                --last;
            }
            std::string name;
            for (size_t i = 3; i < last; ++i) name += (i > 3 ? " " : "") + std::string(w[i]);
            step.key = SDL_GetScancodeFromName(name.c_str());
            if (step.key == SDL_SCANCODE_UNKNOWN) return fail("unknown key \"" + name + "\" (SDL key names: W, Space, Left Shift, ...)");
        } else if (action == "click") {
            step.action = Action::Click;
            if (w.size() != 5 || !number(w[3], step.amount.x) || !number(w[4], step.amount.y) || step.amount.x < 0 ||
                step.amount.x > 1 || step.amount.y < 0 || step.amount.y > 1)
                return fail("\"click\" needs a point as two fractions of the window, 0 to 1 (left, top; no nan)");
        } else if (action == "look" || action == "move") {
            step.action = action == "look" ? Action::Look : Action::Move;
            if (w.size() != 5 || !number(w[3], step.amount.x) || !number(w[4], step.amount.y))
                return fail("\"" + std::string(action) + "\" needs two numbers (finite: no nan or inf)");
            if (step.action == Action::Move && (std::abs(step.amount.x) > 1 || std::abs(step.amount.y) > 1))
                return fail("\"move\" takes values from -1 to 1");
            if (step.action == Action::Look &&
                (std::abs(step.amount.x) > kMaxLookDegrees || std::abs(step.amount.y) > kMaxLookDegrees))
                return fail("\"look\" turns at most " + std::to_string(static_cast<int>(kMaxLookDegrees)) + " degrees a step");
        } else {
            return fail("unknown action \"" + std::string(action) + "\" (hold, release, tap, look, move, click or key)");
        }
        script.steps_.push_back(std::move(step));
    }
    // Sorting indices leaves steps_ in file order for steps(), and they stay good when the script
    // is copied or moved. The stable sort keeps file order for equal frames, so "hold" then
    // "release" on one frame ends released.
    for (size_t i = 0; i < script.steps_.size(); ++i)
        (script.steps_[i].atTime ? script.timeSteps_ : script.frameSteps_).push_back(i);
    const auto& steps = script.steps_;
    std::stable_sort(script.frameSteps_.begin(), script.frameSteps_.end(),
                     [&](size_t a, size_t b) { return steps[a].frame < steps[b].frame; });
    std::stable_sort(script.timeSteps_.begin(), script.timeSteps_.end(),
                     [&](size_t a, size_t b) { return steps[a].time < steps[b].time; });
    return script;
}

std::optional<InputScript> InputScript::load(const std::filesystem::path& file, std::string& error) {
    // A folder opens like a file and reads as nothing: it would play as an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = "the input script " + file.string() + " is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the input script " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read the input script " + file.string();
        return std::nullopt;
    }
    auto script = parse(text.str(), error);
    if (!script) error = "input script " + file.string() + ", " + error;
    return script;
}

// Carries out one due step. Taps go to the caller's list and not to held_, so they need no
// release.
void InputScript::apply(const Step& step, std::vector<Control>& tapped) {
    switch (step.action) {
    case Action::Hold:
        for (Control c : step.controls) held_.set(c, true);
        break;
    case Action::Release:
        for (Control c : step.controls) held_.set(c, false);
        break;
    case Action::Tap:
        tapped.insert(tapped.end(), step.controls.begin(), step.controls.end());
        break;
    case Action::Look:
        look_ += step.amount;
        break;
    case Action::Move:
        joystick_ = step.amount;
        break;
    case Action::Click:
        clicks_.push_back(step.amount);
        break;
    case Action::Key:
        // A press is offered first to a waiting remapping capture; if taken, it neither acts as a
        // control nor enters keysHeld_. Releases are never offered, so they always reach
        // keysHeld_.
        if (step.keyMode != KeyMode::Release && settings_ && settings_->offerCapture(InputBinding::key(step.key)))
            break;
        if (step.keyMode == KeyMode::Tap) {
            if (auto c = bindings().forKey(step.key)) tapped.push_back(*c);
        } else if (step.keyMode == KeyMode::Hold) {
            if (std::find(keysHeld_.begin(), keysHeld_.end(), step.key) == keysHeld_.end()) keysHeld_.push_back(step.key);
        } else {
            std::erase(keysHeld_, step.key);
        }
        break;
    }
}

const KeyBindings& InputScript::bindings() const {
    return settings_ ? settings_->bindings() : KeyBindings::defaults();
}

// The swap empties clicks_, so each click is handed out once.
std::vector<Vec2> InputScript::takeClicks() {
    std::vector<Vec2> out;
    out.swap(clicks_);
    return out;
}

InputState InputScript::next(int64_t frame, double time) {
    std::vector<Control> tapped;
    look_ = {0, 0};
    // Compares with <=, so a step whose exact frame or time was passed over still runs at the next
    // call: with frames starting at 1.49 and 1.51, "time 1.5" runs at 1.51. Due frame steps run
    // before due time steps, wherever they stand in the file.
    while (nextFrameStep_ < frameSteps_.size() && steps_[frameSteps_[nextFrameStep_]].frame <= frame)
        apply(steps_[frameSteps_[nextFrameStep_++]], tapped);
    while (nextTimeStep_ < timeSteps_.size() && steps_[timeSteps_[nextTimeStep_]].time <= time)
        apply(steps_[timeSteps_[nextTimeStep_++]], tapped);

    // Taps and held keys are added to a copy, so held_ keeps only what hold steps set. A control
    // held both by name and by key stays held until both are released.
    HeldControls now = held_;
    for (Control c : tapped) now.set(c, true);
    for (SDL_Scancode key : keysHeld_)
        if (auto c = bindings().forKey(key)) now.set(*c, true);
    InputState s = now.toState();
    // A pushed joystick replaces the movement keys entirely; "move 0 0" hands movement back to
    // them.
    if (joystick_ != Vec2(0, 0)) s.move = joystick_;
    s.look = look_;
    return s;
}

} // namespace zf
