#include "ui/FPSDisplay.h"

#include <cmath>

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(FPSDisplay);

void FPSDisplay::declareFields(FieldVisitor& f) { f.field("deltaTime", deltaTime); }

void FPSDisplay::update() {
    // Real frame time, so the overlay still tells the truth while the game is paused.
    deltaTime += (world().clock().unscaledDeltaTime() - deltaTime) * 0.1f;
}

FPSDisplay::Overlay FPSDisplay::overlay(int32_t w, int32_t h) const {
    Overlay o;
    o.x = 0;
    o.y = static_cast<float>(h - 100);
    o.width = static_cast<float>(w);
    o.height = static_cast<float>((2 * h) / 100);
    o.fontSize = (2 * h) / 20;
    const float fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
    o.text = std::to_string(static_cast<long long>(std::lround(fps))) + " fps";
    return o;
}

} // namespace zf
