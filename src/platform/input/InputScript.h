#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Control.h"
#include "platform/input/HeldControls.h"
#include "platform/input/InputState.h"
#include "platform/input/KeyBindings.h"

namespace zf {

class PlayerSettings;

/// Scripted controls for end-to-end runs of the real game, one step a line:
///
///     # walk to the doorway, then fire a burst
///     frame 0 hold forward run
///     time 1.5 release forward run
///     frame 100 look 12 -3
///     frame 120 tap reload
///     frame 150 hold shoot
///     frame 200 release shoot
///
/// "frame N" steps happen at the start of frame N (the first frame is 0), "time T" steps at the
/// first frame that starts T seconds or more into the run, by the world's real-time clock (the
/// measured frame times in a window, the fixed frame time headless or with --frame-time). Actions: "hold" and "release"
/// take control names (forward back left right shoot aim reload jump run nail); "tap" holds them
/// for that one frame; "look DX DY" turns by degrees in that frame; "move X Y" pushes the joystick
/// (-1..1 each) until the next "move"; "click X Y" clicks the interface at a point given as
/// fractions of the window (0..1 from the left and the top), as a tap of a finger would;
/// "key NAME" presses a key by its SDL name ("W", "Space", "Left Shift") for that one frame, as
/// the keyboard would, through the player's key bindings ("key NAME hold" and "key NAME release"
/// keep it down until let go).
/// Blank lines and lines starting with # are skipped.
class InputScript {
public:
    /// The interface pointer number of scripted clicks, apart from the mouse (0) and fingers.
    static constexpr int kClickPointer = 99;
    /// The largest turn one "look" step may give, degrees (ten full turns; larger ones add up to
    /// infinity within a frame).
    static constexpr float kMaxLookDegrees = 3600;

    enum class Action { Hold, Release, Tap, Look, Move, Click, Key };
    enum class KeyMode { Tap, Hold, Release };
    struct Step {
        bool atTime = false; ///< at a real time rather than a frame number
        int64_t frame = 0;
        double time = 0;
        Action action = Action::Hold;
        std::vector<Control> controls;
        Vec2 amount{0, 0}; ///< look degrees, joystick, or click point
        SDL_Scancode key = SDL_SCANCODE_UNKNOWN; ///< of a "key" step
        KeyMode keyMode = KeyMode::Tap;
        int line = 0;
    };

    /// Parses a script; nullopt and a message naming the line for a bad one.
    static std::optional<InputScript> parse(std::string_view text, std::string& error);
    /// Reads and parses a file; the message names the file too.
    static std::optional<InputScript> load(const std::filesystem::path& file, std::string& error);

    /// The controls of the next frame. Call once per frame, in order, with the frame number and
    /// the real time at its start.
    InputState next(int64_t frame, double time);
    /// The interface clicks of the steps that next() has run since the last call.
    std::vector<Vec2> takeClicks();
    const std::vector<Step>& steps() const { return steps_; }
    /// The settings through whose bindings "key" steps find their controls (and whose remapping
    /// capture takes a key pressed while it waits); nullptr: the default bindings.
    void setSettings(PlayerSettings* settings) { settings_ = settings; }
    /// Every step has happened.
    bool finished() const { return nextFrameStep_ >= frameSteps_.size() && nextTimeStep_ >= timeSteps_.size(); }

private:
    void apply(const Step& step, std::vector<Control>& tapped);

    std::vector<Step> steps_;
    // Indices into steps_, each list in the order the steps happen (file order among equals).
    size_t nextFrameStep_ = 0;
    size_t nextTimeStep_ = 0;
    std::vector<size_t> frameSteps_;
    std::vector<size_t> timeSteps_;
    HeldControls held_;
    Vec2 joystick_{0, 0};
    Vec2 look_{0, 0};
    std::vector<Vec2> clicks_;
    const KeyBindings& bindings() const;
    PlayerSettings* settings_ = nullptr;
    // Keys held by "key ... hold" steps, by scancode: their controls are looked up every frame.
    std::vector<SDL_Scancode> keysHeld_;
};

} // namespace zf
