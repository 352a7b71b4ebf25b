/*
 * Runs the game in a window, one pass of run() per frame. handleEvents() first sorts the waiting
 * SDL events between the interface, the scene's pointer, the touch controls and the game's
 * devices; then the world is stepped, its render list built and drawn, the interface laid over it
 * and the frame presented. The world gets its controls through the InputFeed callback, which reads
 * either the devices and touch controls or the script. Mouse capture decides much of the routing:
 * captured, clicks belong to the game; free, they go to the interface or the scene.
 */
#include "platform/app/WindowedRunner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputFeed.h"
#include "platform/input/InputScript.h"
#include "platform/input/PlayerSettings.h"
#include "platform/input/PlayerInput.h"
#include "platform/input/PointerInput.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRegistry.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/Screen.h"
#include "platform/render/PngWriter.h"
#include "platform/app/UiLayer.h"
#include "platform/ui/UiInput.h"

#include <optional>

namespace zf {

WindowedRunner::WindowedRunner(World& world, Window& window, GlRenderer& renderer)
    : world_(world), window_(window), renderer_(renderer) {
    // Fingers are the touch controls' own: no pretend mouse clicks from them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

// Empties the event queue before the frame is played. False ends run() at once, leaving any later
// events in the queue unread.
bool WindowedRunner::handleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
            // A held key must not count again: repeats of F11 would flip the window back and
            // forth, and repeats of Esc would free the mouse and then quit.
            if (event.key.repeat) break;
            if (event.key.keysym.scancode == SDL_SCANCODE_F11) {
                window_.toggleFullScreen();
                break;
            }
            if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
                // Esc while a control waits for its new key keeps the old one.
                if (PlayerSettings* settings = world_.findSystem<PlayerSettings>(); settings && settings->capturing()) {
                    // This test comes before the one for a free mouse; otherwise cancelling a
                    // remap with the mouse free would quit the game.
                    settings->cancelCapture();
                    break;
                }
                if (!window_.isMouseCaptured()) return false;
                window_.setMouseCaptured(false);
                devices_.releaseAll();
                break;
            }
            devices_.handleEvent(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // With the mouse free, a click on the interface presses it; elsewhere it captures
            // the mouse (that click is not a shot), or, in a scene that nobody looks around in
            // (the title screen), it is a click on the scene.
            if (PlayerSettings* settings = world_.findSystem<PlayerSettings>(); settings && settings->capturing()) {
                devices_.handleEvent(event); // the new button of a control being remapped
                break;
            }
            // A scripted run skips this branch, so a stray click cannot capture the mouse. The
            // click then goes to devices_, which the feed does not read while a script is set.
            if (!window_.isMouseCaptured() && !script_) {
                const float x = static_cast<float>(event.button.x), y = static_cast<float>(event.button.y);
                // Pointer 0 is the mouse; fingers use their id + 1, so finger 0 is pointer 1 and
                // the two never share a press.
                if (event.button.button == SDL_BUTTON_LEFT && pressInterface(0, x, y)) break;
                if (looksWithMouse()) window_.setMouseCaptured(true);
                else if (event.button.button == SDL_BUTTON_LEFT) pointer().mouseDown({x, y});
                break;
            }
            devices_.handleEvent(event);
            break;
        case SDL_MOUSEBUTTONUP:
            // The devices hear of the release in either mouse state, because the press may have
            // reached them while the mouse was still captured.
            if (!window_.isMouseCaptured() && event.button.button == SDL_BUTTON_LEFT)
                releaseInterface(0, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            devices_.handleEvent(event);
            break;
        case SDL_FINGERDOWN:
            fingerDown(event.tfinger.fingerId, event.tfinger.x, event.tfinger.y);
            break;
        case SDL_FINGERMOTION: {
            // SDL gives finger positions as fractions of the window: x = 0.5 in a drawing area
            // 1280 pixels wide is 640.
            const Vec2 at{event.tfinger.x * static_cast<float>(window_.pixelWidth()),
                          event.tfinger.y * static_cast<float>(window_.pixelHeight())};
            touch_.move(event.tfinger.fingerId, at);
            pointer().fingerMoved(event.tfinger.fingerId, at);
            break;
        }
        case SDL_FINGERUP:
            pointer().fingerUp(event.tfinger.fingerId);
            // Ownership was settled when the finger landed, so a finger that slid onto a widget
            // still ends where it began. A finger the touch controls do not own is released under
            // the same id + 1 it was pressed with in fingerDown().
            if (touch_.owns(event.tfinger.fingerId)) touch_.up(event.tfinger.fingerId);
            else
                releaseInterface(static_cast<int>(event.tfinger.fingerId) + 1,
                                 event.tfinger.x * static_cast<float>(window_.pixelWidth()),
                                 event.tfinger.y * static_cast<float>(window_.pixelHeight()));
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERAXISMOTION:
            // The game sees a pad event only if the interface did not use it. Button releases are
            // not listed here, so they take the default case and reach devices_ even when the
            // interface took the press.
            if (!padToInterface(event)) devices_.handleEvent(event);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Opened controllers send their events; SDL closes them at shutdown.
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
                Log::info(std::string("game controller: ") + SDL_GameControllerName(pad));
            break;
        default:
            devices_.handleEvent(event);
            break;
        }
    }
    // A scene without anyone to look around (the title screen) leaves the mouse to the player.
    if (window_.isMouseCaptured() && !looksWithMouse()) {
        window_.setMouseCaptured(false);
        devices_.releaseAll();
    }
    // Set once after the whole queue, so it reflects any capture or release of the mouse made by
    // the events above.
    devices_.setMouseLook(window_.isMouseCaptured());
    return true;
}

// Decides who gets the pad. During a remap it is never the interface, as the pressed button has to
// reach devices_ to be noticed. Otherwise the interface has it when nobody looks around, when the
// mouse is free, or when the clock stands still at a time scale of 0.
bool WindowedRunner::interfaceHasThePad() const {
    if (PlayerSettings* settings = world_.findSystem<PlayerSettings>(); settings && settings->capturing()) return false;
    return !looksWithMouse() || !window_.isMouseCaptured() || world_.clock().timeScale() == 0;
}

// Returns true when the interface used the event, which keeps it from the game's devices.
bool WindowedRunner::padToInterface(const SDL_Event& event) {
    if (!interfaceHasThePad()) {
        // The stick is forgotten while the game has the pad, so once the interface gets it back, a
        // stick already past half way counts as a new push at its next event.
        padStick_ = {0, 0};
        return false;
    }
    UiInput& ui = world_.system<UiInput>();
    ui.setScreenSize({static_cast<float>(window_.pixelWidth()), static_cast<float>(window_.pixelHeight())});
    if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        // Each case uses the comma operator to make the call and then return true. Up is y = -1,
        // since the interface's y grows downwards. Buttons without a case here go on to the game.
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return ui.moveFocus({0, -1}), true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return ui.moveFocus({0, 1}), true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return ui.moveFocus({-1, 0}), true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return ui.moveFocus({1, 0}), true;
        case SDL_CONTROLLER_BUTTON_A: return ui.pressFocused(), true;
        case SDL_CONTROLLER_BUTTON_B: return ui.back(), true;
        default: return false;
        }
    }
    // The left stick steps the focus once each time it is pushed past half way.
    if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
    const float v = static_cast<float>(event.caxis.value) / 32767.0f;
    float& axis = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? padStick_.x : padStick_.y;
    const float was = axis;
    axis = v;
    // Compares the new value with the last one of the same axis. A raw 20000 is about 0.61: coming
    // from 0.2 it moves the focus one step, and a following 25000 (0.76) does nothing because 0.61
    // was already past half way. The stick must report half way or less before it can step again,
    // even when it is thrown straight to the other side.
    if (std::abs(v) > 0.5f && std::abs(was) <= 0.5f)
        ui.moveFocus(event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? Vec2(v > 0 ? 1 : -1, 0) : Vec2(0, v > 0 ? 1 : -1));
    return true;
}

bool WindowedRunner::looksWithMouse() const { return world_.findObjectOfType<PlayerInput>() != nullptr; }

PointerInput& WindowedRunner::pointer() {
    PointerInput& p = world_.system<PointerInput>();
    // The size is handed over at every use, so a resized window cannot leave old measures behind.
    p.setScreenSize({static_cast<float>(window_.pixelWidth()), static_cast<float>(window_.pixelHeight())});
    return p;
}

// The parameter hides the method pointer() in this body, so the scene's pointer cannot be reached
// here by its plain name.
bool WindowedRunner::pressInterface(int pointer, float x, float y) {
    UiInput& ui = world_.system<UiInput>();
    ui.setScreenSize({static_cast<float>(window_.pixelWidth()), static_cast<float>(window_.pixelHeight())});
    const UiInput::Hit hit = ui.hitTest({x, y});
    // The look pad is a widget too, but a finger on it turns the view.
    if (hit.widget && hit.widget->name == "LookPad") return false;
    return ui.press(pointer, {x, y});
}

// fx and fy are fractions of the window. The touch controls and the interface exclude each other
// for a finger, while the scene's pointer may follow the same finger as the look pad.
void WindowedRunner::fingerDown(int64_t finger, float fx, float fy) {
    const Vec2 at{fx * static_cast<float>(window_.pixelWidth()), fy * static_cast<float>(window_.pixelHeight())};
    UiInput& ui = world_.system<UiInput>();
    ui.setScreenSize({static_cast<float>(window_.pixelWidth()), static_cast<float>(window_.pixelHeight())});
    const UiInput::Hit hit = ui.hitTest(at);
    std::optional<Control> control;
    // Nothing under the finger is the look pad too: the view turns wherever no widget is.
    const std::optional<TouchControls::Zone> zone =
        hit.widget ? TouchControls::zoneOf(hit.widget->name, control) : TouchControls::Zone::LookPad;
    // An ordinary widget has no zone, so its finger goes to the interface. For a control button,
    // zoneOf() has also filled in which control it stands for.
    if (zone) touch_.down(finger, *zone, control, at);
    else ui.press(static_cast<int>(finger) + 1, at);
    // Beside every widget the finger is on the scene too (the title screen's diorama).
    if (!hit.widget) pointer().fingerDown(finger, at);
}

// Does nothing when the world has no UiInput, as there is then no press to end.
void WindowedRunner::releaseInterface(int pointer, float x, float y) {
    if (auto* ui = world_.findSystem<UiInput>()) ui->release(pointer, {x, y});
}

// Returns true also when the player closes the window before the last frame: only a failed write
// of the screenshot gives false.
bool WindowedRunner::run(int64_t frames, const std::filesystem::path& screenshot) {
    devices_.setSettings(&world_.system<PlayerSettings>());
    if (script_) script_->setSettings(&world_.system<PlayerSettings>());
    // The callback holds this and reads frameSeconds_, which the loop sets before each step. Touch
    // input is applied on top of the devices' state for the same frame.
    InputFeed feed(world_, [this](int64_t frame, double realTime) {
        if (!script_) {
            InputState state = devices_.takeFrame(frameSeconds_);
            touch_.apply(state);
            return state;
        }
        InputState state = script_->next(frame, realTime);
        const Vec2 screen{static_cast<float>(window_.pixelWidth()), static_cast<float>(window_.pixelHeight())};
        UiInput& ui = world_.system<UiInput>();
        ui.setScreenSize(screen);
        // Scripted clicks are fractions of the screen, so a script works at any window size: (0.5,
        // 0.5) at 1280x720 is the point (640, 360). The scene gets a tap only if the interface did
        // not take it.
        for (const Vec2& at : script_->takeClicks()) {
            const Vec2 point{at.x * screen.x, at.y * screen.y};
            if (!ui.tap(InputScript::kClickPointer, point)) pointer().tap(point);
        }
        return state;
    });
    // The feed is a local of run(), so a listener must not keep the reference after run() returns.
    if (feedReady_) feedReady_(feed);
    if (!script_ && looksWithMouse()) window_.setMouseCaptured(true);

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool ok = true;
    const auto started = clock::now();
    int64_t frame = 0;
    std::string shownScene;
    // A negative count never reaches the limit, and a count of 0 plays nothing.
    for (; frames < 0 || frame < frames; ++frame) {
        if (!handleEvents()) break;
        const auto now = clock::now();
        // The first frame has no frame before it: it takes a 60th of a second.
        const float measured = frame == 0 ? 1.0f / 60 : std::chrono::duration<float>(now - last).count();
        last = now;
        // A stall of 0.25 s steps the world by 0.1 s, and the other 0.15 s are dropped, not made
        // up later. A fixed frame time is used as it is, without the cap.
        frameSeconds_ = fixedFrameTime_ > 0 ? fixedFrameTime_ : std::clamp(measured, 0.0f, kMaxFrameTime);

        // At least one pixel each way, as a drawing area of height 0 would make the aspect a
        // division by zero.
        const int width = std::max(window_.pixelWidth(), 1), height = std::max(window_.pixelHeight(), 1);
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        // Every camera sees what the window shows, so the game's visibility tests match the picture.
        if (const auto* cameras = world_.findSystem<CameraRegistry>())
            for (Camera* camera : cameras->cameras()) camera->aspect = aspect;
        Screen& screen = world_.system<Screen>();
        screen.setDisplaySize(width, height);
        world_.step(frameSeconds_);

        world_.beginPicture();
        list_.build(world_, aspect);
        world_.endPicture();
        // The quality settings are read anew for each picture, so a change made during the step
        // shows in this very frame.
        const GraphicsQuality& quality = world_.system<GraphicsQuality>();
        renderer_.setViewScale(screen.viewScaleX(), screen.viewScaleY());
        renderer_.setMaxPointLights(quality.pointLights());
        renderer_.setMotionBlurEnabled(quality.motionBlur());
        renderer_.setShadowLevel(quality.shadowLevel());
        // Remembered because draw() may change the view's size; the log line below is written only
        // when it did.
        const int viewWidth = renderer_.viewWidth(), viewHeight = renderer_.viewHeight();
        stats_ = renderer_.draw(list_, width, height);
        if (renderer_.viewWidth() != viewWidth || renderer_.viewHeight() != viewHeight)
            Log::info("3-D view drawn at " + std::to_string(renderer_.viewWidth()) + "x" +
                      std::to_string(renderer_.viewHeight()) + " in a " + std::to_string(width) + "x" +
                      std::to_string(height) + " window");
        // Drawn after the 3-D picture so that it lies on top. Its draw calls join the renderer's,
        // so lastStats() and the closing log line count both.
        if (ui_) stats_.drawCalls += ui_->draw(world_, width, height);
        // With frames = 60 this holds at frame 59; in an endless run it never does. The pixels are
        // read before present(), because the back buffer's contents are undefined after a swap,
        // and after the interface, so the picture includes it.
        if (!screenshot.empty() && frame + 1 == frames) {
            std::string error;
            if (PngWriter::writeRgb(screenshot, width, height, renderer_.readPixels(width, height), error))
                Log::info("screenshot written to " + screenshot.string());
            else {
                Log::error("screenshot: " + error);
                ok = false;
            }
        }
        window_.present();
        // The player has control from the first frame shown: start-up ends here (the start-up
        // benchmark waits for this line).
        if (frame == 0) Log::info("first playable frame shown");
        // Each scene's first picture, for the benchmarks that time the way from one to the next.
        const std::string& sceneName = world_.activeScene().name();
        if (sceneName != shownScene) {
            shownScene = sceneName;
            Log::info("first frame of " + sceneName + " shown");
        }
    }
    // Without a finished frame there is nothing to divide by. The average is wall time, waiting
    // for the display included: 120 frames in 2 s give 16.7 ms.
    if (frame > 0) {
        const double totalSeconds = std::chrono::duration<double>(clock::now() - started).count();
        char line[160];
        std::snprintf(line, sizeof line, "played %lld frames, %.1f ms a frame; last frame %d draw calls, %lld triangles",
                      static_cast<long long>(frame), 1000.0 * totalSeconds / static_cast<double>(frame),
                      stats_.drawCalls, static_cast<long long>(stats_.triangles));
        Log::info(line);
    }
    // The player gets the pointer back even if the Window lives on after the loop.
    window_.setMouseCaptured(false);
    return ok;
}

} // namespace zf
