/*
 * Takes the first display size it is told as the screen's own, and turns each resolution request
 * into a share of it per axis.
 */
#include "platform/render/Screen.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace zf {

void Screen::setDisplaySize(int width, int height) {
    // Later sizes are ignored, so resizing the window does not alter the shares.
    if (nativeKnown_) return;
    nativeKnown_ = true;
    nativeWidth_ = std::max(width, 1);
    nativeHeight_ = std::max(height, 1);
    if (resolutionAsked_) return;
    resolutionWidth_ = nativeWidth_;
    resolutionHeight_ = nativeHeight_;
}

void Screen::setResolution(int width, int height, bool fullScreen) {
    // On a 1920 pixel wide screen, asking for 960 gives a share of 0.5, and asking for 4000 is
    // held to 1920, a share of 1.
    resolutionWidth_ = std::clamp(width, 1, nativeWidth_);
    resolutionHeight_ = std::clamp(height, 1, nativeHeight_);
    resolutionAsked_ = true;
    fullScreen_ = fullScreen;
    scaleX_ = static_cast<float>(resolutionWidth_) / static_cast<float>(nativeWidth_);
    scaleY_ = static_cast<float>(resolutionHeight_) / static_cast<float>(nativeHeight_);
    Log::info("screen resolution " + std::to_string(resolutionWidth_) + "x" + std::to_string(resolutionHeight_) +
              " on a " + std::to_string(nativeWidth_) + "x" + std::to_string(nativeHeight_) + " display");
}

} // namespace zf
