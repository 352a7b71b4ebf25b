#include "platform/ui/UiInput.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/OpacityGroup.h"

namespace zf {

namespace {

bool takesInput(GameObject& object) {
    auto enabled = [](const Component* c) { return c && c->enabled(); };
    const Image* image = object.getComponent<Image>();
    bool widget = enabled(object.getComponent<Button>()) || enabled(object.getComponent<Dropdown>()) ||
                  (enabled(image) && image->raycastTarget);
    return widget && OpacityGroup::effectiveBlocksRaycasts(object);
}

} // namespace

UiInput::Hit UiInput::hitTest(const CanvasLayout& layout, Vec2 screenPoint) const {
    const auto& nodes = layout.nodes();
    // Open lists are drawn over everything, so they come first.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto* dropdown = it->object->getComponent<Dropdown>();
        if (!dropdown || !dropdown->isExpanded()) continue;
        Vec2 p = it->canvas->toCanvas(screenPoint, layout.screenSize());
        for (int32_t i = 0; i < static_cast<int32_t>(dropdown->options.size()); ++i)
            if (Dropdown::optionRect(it->rect, i).contains(p)) return {it->object, i};
    }
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        Vec2 p = it->canvas->toCanvas(screenPoint, layout.screenSize());
        if (it->rect.contains(p) && takesInput(*it->object)) return {it->object, -1};
    }
    return {};
}

UiInput::Hit UiInput::hitTest(Vec2 screenPoint) const {
    return hitTest(CanvasLayout(world_, screenSize_), screenPoint);
}

bool UiInput::anyListOpen(const CanvasLayout& layout) const {
    for (const auto& node : layout.nodes())
        if (auto* d = node.object->getComponent<Dropdown>(); d && d->isExpanded()) return true;
    return false;
}

void UiInput::closeLists(const CanvasLayout& layout) {
    for (const auto& node : layout.nodes())
        if (auto* d = node.object->getComponent<Dropdown>()) d->close();
}

bool UiInput::hit(Vec2 screenPoint) const {
    CanvasLayout layout(world_, screenSize_);
    return anyListOpen(layout) || hitTest(layout, screenPoint).widget != nullptr;
}

bool UiInput::press(int pointer, Vec2 screenPoint) {
    CanvasLayout layout(world_, screenSize_);
    Hit target = hitTest(layout, screenPoint);
    bool listOpen = anyListOpen(layout);
    if (listOpen && target.option < 0) {
        // A touch beside an open list closes it (and a second touch on the drop-down itself
        // must not open it again at once).
        closeLists(layout);
        return true;
    }
    if (!target.widget) return false;
    if (target.option < 0)
        if (auto* button = target.widget->getComponent<Button>()) button->press();
    pressed_[pointer] = target;
    return true;
}

void UiInput::release(int pointer, Vec2 screenPoint) {
    auto found = pressed_.find(pointer);
    if (found == pressed_.end()) return;
    Hit pressed = found->second;
    pressed_.erase(found);

    CanvasLayout layout(world_, screenSize_);
    // The widget may have left the interface since the press (hidden or removed).
    if (!layout.find(pressed.widget)) return;
    Hit now = hitTest(layout, screenPoint);
    bool over = now.widget == pressed.widget && now.option == pressed.option;
    if (pressed.option >= 0) {
        if (over) pressed.widget->getComponent<Dropdown>()->chooseOption(pressed.option);
        return;
    }
    if (auto* button = pressed.widget->getComponent<Button>()) button->release(over);
    if (auto* dropdown = pressed.widget->getComponent<Dropdown>(); dropdown && over) dropdown->click();
}

bool UiInput::tap(int pointer, Vec2 screenPoint) {
    if (!press(pointer, screenPoint)) return false;
    release(pointer, screenPoint);
    return true;
}

void UiInput::cancel(int pointer) {
    auto found = pressed_.find(pointer);
    if (found == pressed_.end()) return;
    GameObject* widget = found->second.widget;
    pressed_.erase(found);
    CanvasLayout layout(world_, screenSize_);
    if (layout.find(widget))
        if (auto* button = widget->getComponent<Button>()) button->release(false);
}

} // namespace zf
