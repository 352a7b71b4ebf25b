/*
 * Registers the full-screen colour component, exposes its colour as a field, and maps a few object
 * names to preset colours.
 */
#include "platform/render/ScreenOverlay.h"

#include "platform/core/FieldVisitor.h"

namespace zf {

ZF_REGISTER_COMPONENT(ScreenOverlay);

void ScreenOverlay::declareFields(FieldVisitor& f) { f.field("color", color); }

// Names must match exactly, including case. On false the caller's colour is left as it was, so a
// default set beforehand survives.
bool ScreenOverlay::colorForName(std::string_view name, Color& color) {
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr Named kScreens[] = {{"RedScreen", {0.7f, 0.0f, 0.0f, 1}},
                                         {"DirtScreen", {0.36f, 0.25f, 0.14f, 1}},
                                         {"BlackScreen", {0, 0, 0, 1}},
                                         {"FlashImage", {1, 1, 1, 1}}};
    for (const Named& n : kScreens)
        if (n.name == name) {
            color = n.color;
            return true;
        }
    return false;
}

} // namespace zf
