/*
 * Opens an SDL window with an OpenGL context and keeps both for the life of a Window. open() works
 * in a fixed order: video driver, GL attributes, window, context, version check, swap interval.
 * The full screen and mouse flags follow what SDL accepted, so callers can ask the object instead
 * of SDL.
 */
#include "platform/app/Window.h"

#include "platform/app/LoadedLibraries.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace zf {

std::unique_ptr<Window> Window::open(const Settings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to drivers that draw nowhere: a player would see nothing.
    // They are only taken when asked for by name (SDL_VIDEODRIVER=offscreen).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // No Window exists yet to clean up, so this path shuts the video subsystem itself. With
    // SDL_VIDEODRIVER=dummy the names match and the driver is kept.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display: only SDL's " + driver + " video driver is available";
        return nullptr;
    }
    // Game controllers are welcome but not needed.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    // From here on a failing return leaves the clean-up to ~Window(), which copes with a missing
    // window or context.
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height, flags);
    if (!w->window_) {
        error = std::string("could not open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->fullScreen_ = settings.fullScreen;
    SDL_SetWindowMinimumSize(w->window_, kMinimumWidth, kMinimumHeight);
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("could not make an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    LoadedLibraries::keepUntilExit(); // the GL driver and the desktop bus are loaded by now
    // epoxy packs the version as major * 10 + minor: 3.1 comes back as 31 and is refused as "3.1".
    // It needs the context to be current.
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL context is version " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + ", the game needs 3.3";
        return nullptr;
    }
    // Adaptive vsync first (a late frame tears instead of waiting a whole refresh), then plain.
    if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    return w;
}

// The context goes before the window it was made for, and the two subsystem calls balance those in
// open().
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::present() { SDL_GL_SwapWindow(window_); }

void Window::toggleFullScreen() {
    const bool want = !fullScreen_;
    // The flag changes only when SDL agrees, so after a refusal the next call tries the same
    // switch again.
    if (SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullScreen_ = want;
}

// When SDL refuses, the mouse counts as free, whichever state was asked for.
void Window::setMouseCaptured(bool captured) {
    if (SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE) == 0) mouseCaptured_ = captured;
    else mouseCaptured_ = false;
}

int Window::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

std::string Window::glDescription() const {
    // glGetString may return null, which a std::string cannot be built from.
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    const char* driver = SDL_GetCurrentVideoDriver();
    return "OpenGL " + text(GL_VERSION) + ", " + text(GL_RENDERER) + " (" + (driver ? driver : "?") + ")";
}

} // namespace zf
