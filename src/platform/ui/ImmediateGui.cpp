/*
 * Starts with no texts and lets each GuiComponent found add its own, in the world's order.
 */
#include "platform/ui/ImmediateGui.h"

#include "platform/core/World.h"
#include "platform/ui/GuiComponent.h"

namespace zf {

ImmediateGui ImmediateGui::collect(World& world, Vec2 screenSize) {
    ImmediateGui gui(screenSize);
    for (GuiComponent* component : world.findObjectsOfType<GuiComponent>()) component->onGui(gui);
    return gui;
}

} // namespace zf
