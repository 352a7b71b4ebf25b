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

UiRect RectTransform::rectIn(const UiRect& parent) const {
    Vec2 anchorLow = parent.min() + anchorMin * parent.size();
    Vec2 anchorHigh = parent.min() + anchorMax * parent.size();
    Vec2 size = anchorHigh - anchorLow + sizeDelta;
    Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    Vec2 low = pivotAt - size * pivot;
    return {low.x, low.y, size.x, size.y};
}

void RectTransform::place(GameObject& object, const UiRect& parentArea, UiRect& rect, UiRect& childArea) {
    if (auto* own = object.getComponent<RectTransform>()) {
        rect = own->rectIn(parentArea);
        childArea = rect;
        return;
    }
    Vec3 local = object.transform().localPosition();
    childArea = {parentArea.x + local.x, parentArea.y + local.y, parentArea.width, parentArea.height};
    Vec2 centre = childArea.center();
    rect = {centre.x - kLegacySize.x * 0.5f, centre.y - kLegacySize.y * 0.5f, kLegacySize.x, kLegacySize.y};
}

UiRect RectTransform::canvasRectOf(GameObject& object, Vec2 screenSize) {
    std::vector<GameObject*> chain; // the object up to (not including) its canvas
    Canvas* canvas = nullptr;
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        if ((canvas = t->gameObject().getComponent<Canvas>())) break;
        chain.push_back(&t->gameObject());
    }
    if (!canvas) return {};
    UiRect area = canvas->canvasRect(screenSize);
    UiRect rect = area;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        UiRect childArea;
        place(**it, area, rect, childArea);
        area = childArea;
    }
    return rect;
}

} // namespace zf
