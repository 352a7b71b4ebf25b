/*
 * Computes where an interface object lies on its canvas. Layout runs from the canvas down, each
 * object being placed inside its parent's unscaled area, while scale and offset are carried
 * separately and applied only to the final rectangle. Children therefore keep their layout when an
 * ancestor is scaled.
 */
#include "platform/ui/RectTransform.h"

#include <vector>

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace zf {

ZF_REGISTER_COMPONENT(RectTransform);

namespace {
void declareVec2(FieldVisitor& f, const char* name, Vec2& v) {
    f.record(name, [&v](FieldVisitor& r) {
        r.field("x", v.x);
        r.field("y", v.y);
    });
}
} // namespace

void RectTransform::declareFields(FieldVisitor& f) {
    declareVec2(f, "anchorMin", anchorMin);
    declareVec2(f, "anchorMax", anchorMax);
    declareVec2(f, "pivot", pivot);
    declareVec2(f, "anchoredPosition", anchoredPosition);
    declareVec2(f, "sizeDelta", sizeDelta);
}

// The anchors pick a box in the parent and sizeDelta is added to its size. In a 200 by 100 parent
// at 0,0, with anchors and pivot at 0.5, position (10, 0) and sizeDelta (40, 20), the pivot lands
// at (110, 50) and the rectangle starts at (90, 40).
UiRect RectTransform::rectIn(const UiRect& parent) const {
    Vec2 anchorLow = parent.min() + anchorMin * parent.size();
    Vec2 anchorHigh = parent.min() + anchorMax * parent.size();
    Vec2 size = anchorHigh - anchorLow + sizeDelta;
    Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    Vec2 low = pivotAt - size * pivot;
    return {low.x, low.y, size.x, size.y};
}

RectTransform::Placement RectTransform::canvasPlacement(const UiRect& canvasRect) {
    return {canvasRect, canvasRect, {1, 1}, {0, 0}};
}

RectTransform::Placement RectTransform::place(GameObject& object, const Placement& parent) {
    UiRect layoutRect, childArea;
    Vec2 pivotAt;
    if (auto* own = object.getComponent<RectTransform>()) {
        layoutRect = own->rectIn(parent.childArea);
        childArea = layoutRect;
        pivotAt = layoutRect.min() + layoutRect.size() * own->pivot;
    } else {
        // Without a RectTransform the parent's area is shifted by the local position and passed on
        // at full size; the object itself gets a kLegacySize box at its centre.
        const UiRect& area = parent.childArea;
        Vec3 local = object.transform().localPosition();
        childArea = {area.x + local.x, area.y + local.y, area.width, area.height};
        pivotAt = childArea.center();
        layoutRect = {pivotAt.x - kLegacySize.x * 0.5f, pivotAt.y - kLegacySize.y * 0.5f, kLegacySize.x, kLegacySize.y};
    }
    Vec3 localScale = object.transform().localScale();
    Vec2 k{localScale.x, localScale.y};
    Placement out;
    out.childArea = childArea;
    out.scale = parent.scale * k;
    // Keeps the pivot still while scaling: with pivot x 100, scale 0.5 and an unscaled parent, the
    // offset is 50 and 50 + 0.5 * 100 is 100 again.
    out.offset = parent.offset + parent.scale * pivotAt * (Vec2{1, 1} - k);
    Vec2 a = out.offset + out.scale * layoutRect.min();
    Vec2 b = out.offset + out.scale * layoutRect.max();
    // A mirroring (negative) scale still gives a rectangle with its lower-left corner first.
    Vec2 low = glm::min(a, b), high = glm::max(a, b);
    out.rect = {low.x, low.y, high.x - low.x, high.y - low.y};
    return out;
}

UiRect RectTransform::canvasRectOf(GameObject& object, Vec2 screenSize) {
    std::vector<GameObject*> chain; // the object up to (not including) its canvas
    Canvas* canvas = nullptr;
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        // The nearest canvas ends the walk; with none, the result is a default rectangle.
        if ((canvas = t->gameObject().getComponent<Canvas>())) break;
        chain.push_back(&t->gameObject());
    }
    if (!canvas) return {};
    Placement placement = canvasPlacement(canvas->canvasRect(screenSize));
    // Runs from the outermost ancestor inwards, since each placement needs its parent's.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) placement = place(**it, placement);
    return placement.rect;
}

} // namespace zf
