#pragma once
#include <memory>
#include <string>

#include <SDL_video.h>

namespace zf {

/// The game's desktop window with its OpenGL 3.3 core context: resizable, F11 full screen,
/// vsync where the driver offers it, the mouse captured for looking around.
class Window {
public:
    struct Settings {
        std::string title = "Zedfence";
        int width = 1280;  ///< pixels
        int height = 720;  ///< pixels
        bool vsync = true;
        bool fullScreen = false;
    };

    /// The window is never made smaller than this, pixels.
    static constexpr int kMinimumWidth = 320, kMinimumHeight = 180;

    /// Opens a window with a current GL context; nullptr and a message when there is no display
    /// or no GL 3.3 core context to be had.
    static std::unique_ptr<Window> open(const Settings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Shows the frame drawn since the last call (waits for the display's refresh under vsync).
    void present();
    void toggleFullScreen();
    bool isFullScreen() const { return fullScreen_; }
    /// Captured: the pointer is hidden and mouse movement is relative (looking around).
    void setMouseCaptured(bool captured);
    bool isMouseCaptured() const { return mouseCaptured_; }
    /// The drawing area in pixels (may differ from the window size on high-density screens).
    int pixelWidth() const;
    int pixelHeight() const;
    /// "OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe": for the log.
    std::string glDescription() const;

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullScreen_ = false;
    bool mouseCaptured_ = false;
};

} // namespace zf
