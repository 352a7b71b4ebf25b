/*
 * Builds one frame's flat node list in the constructor. It collects the outermost canvases, sorts
 * them and walks each tree depth first, handing every object's placement down to its children. A
 * nested canvas becomes an ordinary node of the outer one, so its own sortOrder and reference
 * resolution play no part here.
 */
#include "platform/ui/CanvasLayout.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

namespace zf {

CanvasLayout::CanvasLayout(World& world, Vec2 screenSize) : screenSize_(screenSize) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : world.findObjectsOfType<Canvas>()) {
        // A canvas inside another one is laid out with the outer one.
        Transform* parent = c->transform().parent();
        if (!parent || !parent->gameObject().getComponentInParent<Canvas>()) canvases.push_back(c);
    }
    // A stable sort keeps canvases of equal sortOrder in the order they were found.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* canvas : canvases) {
        UiRect whole = canvas->canvasRect(screenSize_);
        GameObject& root = canvas->gameObject();
        nodes_.push_back({&root, canvas, whole, canvas->toScreen(whole, screenSize_), {1, 1}, false});
        auto placement = RectTransform::canvasPlacement(whole);
        for (Transform* child : root.transform().children()) addSubtree(child->gameObject(), *canvas, placement);
    }
}

void CanvasLayout::addSubtree(GameObject& object, Canvas& canvas, const RectTransform::Placement& parent) {
    // Returning here drops the whole subtree, not just this object.
    if (!object.activeInHierarchy()) return;
    RectTransform::Placement placement = RectTransform::place(object, parent);
    // Added before its children, which puts a parent behind them in the back-to-front order.
    nodes_.push_back({&object, &canvas, placement.rect, canvas.toScreen(placement.rect, screenSize_), placement.scale,
                      object.getComponent<RectTransform>() != nullptr});
    for (Transform* child : object.transform().children()) addSubtree(child->gameObject(), canvas, placement);
}

const CanvasLayout::Node* CanvasLayout::find(const GameObject* object) const {
    for (const Node& n : nodes_)
        if (n.object == object) return &n;
    return nullptr;
}

} // namespace zf
