#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/input/DeviceInput.h"
#include "platform/input/TouchControls.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderStats.h"

namespace zf {

class GlRenderer;
class InputFeed;
class InputScript;
class PointerInput;
class UiLayer;
class Window;
class World;

/// The frame loop with a window: the devices' events, a frame of the world at the real frame
/// time (vsync paces it), the picture, the next frame. Runs until the window closes or the
/// frame limit is reached.
///
/// In the window: Esc frees the mouse (a click captures it again; Esc with the mouse free quits),
/// F11 switches full screen, the view follows the window's shape.
class WindowedRunner {
public:
    /// The longest frame time the world is stepped by: after a stall the game slows down
    /// rather than jumps, seconds.
    static constexpr float kMaxFrameTime = 0.1f;

    WindowedRunner(World& world, Window& window, GlRenderer& renderer);
    /// The interface drawn over the picture; nullptr draws none.
    void setUi(UiLayer* ui) { ui_ = ui; }
    /// Controls from a script instead of the devices (end-to-end runs); nullptr for the devices.
    void setScript(InputScript* script) { script_ = script; }
    /// Steps the world by this many seconds every frame, whatever the real frame took (0: real
    /// frame times, capped at kMaxFrameTime).
    void setFixedFrameTime(float seconds) { fixedFrameTime_ = seconds; }
    /// Runs up to frames frames (-1: until closed). With a screenshot file, the last frame of a
    /// limited run is also written there as PNG. False when the screenshot could not be written.
    bool run(int64_t frames, const std::filesystem::path& screenshot = {});

    /// Called with the feed that gives the world this loop's controls, before the first frame
    /// (game-side listeners).
    void setFeedReady(std::function<void(InputFeed&)> ready) { feedReady_ = std::move(ready); }
    const RenderStats& lastStats() const { return stats_; }

private:
    bool handleEvents();
    /// A click or touch at a window point goes to the interface first; true when it took it.
    bool pressInterface(int pointer, float x, float y);
    void releaseInterface(int pointer, float x, float y);
    /// Someone in the scene looks around with the mouse (the player), so a click captures it.
    bool looksWithMouse() const;
    /// The scene's presses, on the window's present size.
    PointerInput& pointer();
    /// A finger lands: on the joystick, the look pad or a control button it is the touch
    /// controls'; on any other widget the interface's.
    void fingerDown(int64_t finger, float fx, float fy);

    World& world_;
    Window& window_;
    GlRenderer& renderer_;
    UiLayer* ui_ = nullptr;
    InputScript* script_ = nullptr;
    std::function<void(InputFeed&)> feedReady_;
    DeviceInput devices_;
    TouchControls touch_;
    RenderList list_;
    RenderStats stats_;
    float frameSeconds_ = 0;
    float fixedFrameTime_ = 0;
};

} // namespace zf
