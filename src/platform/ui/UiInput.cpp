/*
 * Turns pointer touches and pad moves into clicks on buttons and drop-downs. Public calls that
 * need widget positions build a new CanvasLayout, so hits follow the interface as it stands at
 * that moment. For pointers, press() stores its hit in pressed_ under the pointer's number, and
 * release() or cancel() takes it out again. For the pad, focused_ and focusedOption_ persist
 * between calls, while reachable() decides by hitTest() which widgets count now.
 */
#include "platform/ui/UiInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/OpacityGroup.h"

namespace zf {

namespace {

// Whether a button is interactable is not asked here: a greyed one still stops the touch from
// reaching what lies behind it.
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
        // Option rectangles are in canvas units, so the pixel point is converted through the
        // node's own canvas first.
        Vec2 p = it->canvas->toCanvas(screenPoint, layout.screenSize());
        for (int32_t i = 0; i < static_cast<int32_t>(dropdown->options.size()); ++i)
            if (Dropdown::optionRect(it->rect, i).contains(p)) return {it->object, i};
    }
    // The renderer draws the nodes from first to last, so walking them backwards meets the
    // frontmost widget first.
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

// With a list open every point counts as a hit, matching press(), which then takes touches that
// land on nothing.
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
    // A press on an option row leaves any Button on the same object alone; the row is chosen on
    // release.
    if (target.option < 0)
        if (auto* button = target.widget->getComponent<Button>()) button->press();
    // Plain images are stored too: their touch is taken, though release() then finds nothing to
    // click.
    pressed_[pointer] = target;
    return true;
}

void UiInput::release(int pointer, Vec2 screenPoint) {
    auto found = pressed_.find(pointer);
    if (found == pressed_.end()) return;
    // Copied out first, because erasing the entry invalidates the iterator.
    Hit pressed = found->second;
    pressed_.erase(found);

    CanvasLayout layout(world_, screenSize_);
    // The widget may have left the interface since the press (hidden or removed).
    if (!layout.find(pressed.widget)) return;
    Hit now = hitTest(layout, screenPoint);
    // The row must match as well: pressing row 2 and letting go on row 3 chooses neither.
    bool over = now.widget == pressed.widget && now.option == pressed.option;
    if (pressed.option >= 0) {
        if (over) pressed.widget->getComponent<Dropdown>()->chooseOption(pressed.option);
        return;
    }
    // The button is told even when the point has left it, so that its press ends without a click.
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
    // Only buttons need telling here, since a drop-down does nothing until its release.
    CanvasLayout layout(world_, screenSize_);
    if (layout.find(widget))
        if (auto* button = widget->getComponent<Button>()) button->release(false);
}

std::vector<std::pair<GameObject*, UiRect>> UiInput::reachable(const CanvasLayout& layout) const {
    std::vector<std::pair<GameObject*, UiRect>> out;
    for (const auto& node : layout.nodes()) {
        GameObject& o = *node.object;
        auto* button = o.getComponent<Button>();
        auto* list = o.getComponent<Dropdown>();
        const bool usable = (button && button->enabled() && button->isInteractable()) ||
                            (list && list->enabled() && list->isInteractable());
        if (!usable || node.screenRect.width <= 0 || node.screenRect.height <= 0) continue;
        // An open list counts as cover too: a button whose centre lies under one of its rows drops
        // out.
        if (hitTest(layout, node.screenRect.center()).widget != &o) continue; // under a panel
        out.emplace_back(&o, node.screenRect);
    }
    return out;
}

Dropdown* UiInput::openList(const CanvasLayout& layout) const {
    for (const auto& node : layout.nodes())
        if (auto* d = node.object->getComponent<Dropdown>(); d && d->isExpanded()) return d;
    return nullptr;
}

// The stored pointer is only compared with reachable widgets, never followed, so a hidden or
// removed widget simply gives nullptr.
GameObject* UiInput::focused() const {
    CanvasLayout layout(world_, screenSize_);
    for (const auto& [object, rect] : reachable(layout))
        if (object == focused_) return object;
    return nullptr;
}

bool UiInput::moveFocus(Vec2 direction) {
    CanvasLayout layout(world_, screenSize_);
    if (Dropdown* list = openList(layout)) {
        const auto count = static_cast<int32_t>(list->options.size());
        // Screen y points down, so a positive y steps to the next row. The ends hold: with 3
        // options, down from row 2 stays at 2. An empty list is skipped, as clamp needs its upper
        // bound, here -1, not below 0.
        if (direction.y != 0 && count > 0)
            focusedOption_ = std::clamp(focusedOption_ + (direction.y > 0 ? 1 : -1), 0, count - 1);
        return true;
    }
    const auto widgets = reachable(layout);
    if (widgets.empty()) return false;
    const std::pair<GameObject*, UiRect>* from = nullptr;
    // A focus that is no longer reachable leaves from null, and the search starts over from the
    // top.
    for (const auto& w : widgets)
        if (w.first == focused_) from = &w;
    if (!from) {
        // No focus yet: the widget highest up, leftmost among equals.
        const auto* first = &widgets.front();
        // Tops within one pixel count as level: at y 100 and 100.6 with x 300 and 50, the second
        // wins for being further left.
        for (const auto& w : widgets)
            if (w.second.y < first->second.y - 1 || (std::abs(w.second.y - first->second.y) <= 1 && w.second.x < first->second.x))
                first = &w;
        focused_ = first->first;
        return true;
    }
    // A zero direction stays zero instead of being divided by its length; nothing then lies ahead
    // and the focus stays put.
    const Vec2 d = glm::length(direction) > 0 ? glm::normalize(direction) : Vec2(0, 0);
    const Vec2 origin = from->second.center();
    GameObject* best = nullptr;
    float bestScore = 0;
    for (const auto& [object, rect] : widgets) {
        if (object == focused_) continue;
        const Vec2 to = rect.center() - origin;
        const float along = glm::dot(to, d);
        if (along <= 1) continue;
        // Straight ahead wins over nearer ones off to the side.
        const float score = along + 2.5f * std::abs(to.x * d.y - to.y * d.x);
        // The lowest score wins. Moving right, a widget 300 pixels straight ahead scores 300,
        // while one at 150 ahead and 100 aside scores 150 + 2.5 * 100 = 400 and loses despite
        // being nearer.
        if (!best || score < bestScore) best = object, bestScore = score;
    }
    if (best) focused_ = best;
    return best != nullptr;
}

bool UiInput::pressFocused() {
    CanvasLayout layout(world_, screenSize_);
    if (Dropdown* list = openList(layout)) return list->chooseOption(focusedOption_);
    GameObject* target = focused();
    if (!target) return false;
    if (auto* list = target->getComponent<Dropdown>()) {
        // The highlight starts on the current choice, so the next moveFocus() steps from there.
        focusedOption_ = list->value;
        return list->click();
    }
    auto* button = target->getComponent<Button>();
    return button && button->click();
}

bool UiInput::back() {
    CanvasLayout layout(world_, screenSize_);
    if (Dropdown* list = openList(layout)) {
        list->close();
        return true;
    }
    // Going through reachable() leaves out cancel buttons that are covered or not interactable;
    // among several, the first in layout order is clicked.
    for (const auto& [object, rect] : reachable(layout))
        if (auto* button = object->getComponent<Button>(); button && button->cancel) return button->click();
    return false;
}

} // namespace zf
