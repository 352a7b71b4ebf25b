#pragma once
#include "platform/core/System.h"

namespace zf {

class World;

/// The screen the game shows on and the resolution the game asks of it. A phone would change
/// its display mode; on a desktop the window and the monitor keep their size and mode, and the
/// 3-D view is drawn at the asked share of the screen's own size and scaled up into the window
/// (the interface stays at full size). Headless, the screen is the headless runner's pretend one.
class Screen : public System {
public:
    /// The pretend screen of a run without a window, pixels.
    static constexpr int kHeadlessWidth = 1280, kHeadlessHeight = 720;

    explicit Screen(World&) {}

    /// The display's present size in pixels (the window's drawable size); told by the runner
    /// every frame. The first size told is the screen's own resolution.
    void setDisplaySize(int width, int height);
    /// The screen's own resolution (its mode when the run began), pixels.
    int width() const { return nativeWidth_; }
    int height() const { return nativeHeight_; }

    /// Asks for a resolution, as a share of the screen's own one; values beyond it (or below
    /// one pixel) are held to it. The 3-D view keeps that share when the window later changes
    /// size (full screen).
    void setResolution(int width, int height, bool fullScreen);
    /// The resolution last asked for (the screen's own until one is asked).
    int resolutionWidth() const { return resolutionWidth_; }
    int resolutionHeight() const { return resolutionHeight_; }
    bool fullScreen() const { return fullScreen_; }
    /// Share of the window's width and height the 3-D view is drawn at, 0 < share <= 1.
    float viewScaleX() const { return scaleX_; }
    float viewScaleY() const { return scaleY_; }

private:
    int nativeWidth_ = kHeadlessWidth, nativeHeight_ = kHeadlessHeight;
    int resolutionWidth_ = kHeadlessWidth, resolutionHeight_ = kHeadlessHeight;
    bool nativeKnown_ = false;
    bool resolutionAsked_ = false;
    bool fullScreen_ = false;
    float scaleX_ = 1, scaleY_ = 1;
};

} // namespace zf
