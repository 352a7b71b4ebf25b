/*
 * Smooths the real time between frames in update and, in onGui, draws the frame rate that follows
 * from it. overlay only builds the label from the screen size and deltaTime and draws nothing
 * itself.
 */
#include "ui/FPSDisplay.h"

#include <cmath>
#include <string>

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(FPSDisplay);

void FPSDisplay::declareFields(FieldVisitor& f) { f.field("deltaTime", deltaTime); }

void FPSDisplay::update() {
    // Real frame time, so the overlay still tells the truth while the game is paused.
    deltaTime += (world().clock().unscaledDeltaTime() - deltaTime) * 0.1f;
}

void FPSDisplay::onGui(ImmediateGui& gui) {
    const Vec2 screen = gui.screenSize();
    gui.label(overlay(static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)));
}

ImmediateGui::Text FPSDisplay::overlay(int32_t w, int32_t h) const {
    ImmediateGui::Text o;
    o.rect = {0, static_cast<float>(h - 100), static_cast<float>(w), static_cast<float>((2 * h) / 100)};
    o.fontSize = static_cast<float>((2 * h) / 20);
    o.color = {0, 0, 0.5f, 1};
    o.anchor = ImmediateGui::Anchor::UpperRight;
    // While deltaTime is still 0 the label reads 0 fps instead of dividing by zero; 0.02 gives 50
    // fps.
    const float fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
    o.text = std::to_string(static_cast<long long>(std::lround(fps))) + " fps";
    return o;
}

} // namespace zf
