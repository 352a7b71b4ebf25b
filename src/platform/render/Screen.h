#pragma once
#include "platform/core/System.h"

namespace zf {

class World;

/// The screen the game shows on and the resolution the game asks of it. A phone would change
/// its display mode; on a desktop the window and the monitor keep their size and mode, and the
/// 3-D view is drawn at the asked share of the window and scaled up into it (the interface stays
/// at full size). Headless, the screen is the headless runner's pretend screen.
class Screen : public System {
public:
    /// The pretend screen of a run without a window, pixels.
    static constexpr int kHeadlessWidth = 1280, kHeadlessHeight = 720;

    explicit Screen(World&) {}

    /// The display's present size in pixels (the window's drawable size); told by the runner.
    void setDisplaySize(int width, int height);
    int width() const { return displayWidth_; }
    int height() const { return displayHeight_; }

    /// Asks for a resolution. Sizes are taken against the display's size at the call: the 3-D
    /// view keeps that share of the window when the window later changes. Values beyond the
    /// display (or below one pixel) are held to it.
    void setResolution(int width, int height, bool fullScreen);
    /// The resolution last asked for (the display's size until one is asked).
    int resolutionWidth() const { return resolutionWidth_; }
    int resolutionHeight() const { return resolutionHeight_; }
    bool fullScreen() const { return fullScreen_; }
    /// Share of the display's width and height the 3-D view is drawn at, 0 < share <= 1.
    float viewScaleX() const { return scaleX_; }
    float viewScaleY() const { return scaleY_; }

private:
    int displayWidth_ = kHeadlessWidth, displayHeight_ = kHeadlessHeight;
    int resolutionWidth_ = kHeadlessWidth, resolutionHeight_ = kHeadlessHeight;
    bool resolutionAsked_ = false;
    bool fullScreen_ = false;
    float scaleX_ = 1, scaleY_ = 1;
};

} // namespace zf
