#include "platform/render/Screen.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace zf {

void Screen::setDisplaySize(int width, int height) {
    displayWidth_ = std::max(width, 1);
    displayHeight_ = std::max(height, 1);
    if (resolutionAsked_) return;
    resolutionWidth_ = displayWidth_;
    resolutionHeight_ = displayHeight_;
}

void Screen::setResolution(int width, int height, bool fullScreen) {
    resolutionWidth_ = std::clamp(width, 1, displayWidth_);
    resolutionHeight_ = std::clamp(height, 1, displayHeight_);
    resolutionAsked_ = true;
    fullScreen_ = fullScreen;
    scaleX_ = static_cast<float>(resolutionWidth_) / static_cast<float>(displayWidth_);
    scaleY_ = static_cast<float>(resolutionHeight_) / static_cast<float>(displayHeight_);
    Log::info("screen resolution " + std::to_string(resolutionWidth_) + "x" + std::to_string(resolutionHeight_) +
              " on a " + std::to_string(displayWidth_) + "x" + std::to_string(displayHeight_) + " display");
}

} // namespace zf
