/*
 * Maps between canvas units and screen pixels. Each conversion derives its scale afresh from the
 * window size passed in, so a resize leaves no stale state, but both directions must be given the
 * same size to undo each other.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FieldVisitor.h"

namespace zf {

ZF_REGISTER_COMPONENT(Canvas);

void Canvas::declareFields(FieldVisitor& f) {
    f.record("referenceResolution", [this](FieldVisitor& r) {
        r.field("x", referenceResolution.x);
        r.field("y", referenceResolution.y);
    });
    f.field("matchWidthOrHeight", matchWidthOrHeight);
    f.field("expand", expand);
    f.field("sortOrder", sortOrder);
}

float Canvas::scaleFactor(Vec2 screenSize) const {
    // Keeps the divisions and logarithms below defined, and the scale above zero for callers that
    // divide by it.
    if (screenSize.x <= 0 || screenSize.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1;
    if (expand) return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
    // Blending the logarithms keeps 2x wider and 2x taller symmetric around the reference.
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float widthLog = std::log2(screenSize.x / referenceResolution.x);
    float heightLog = std::log2(screenSize.y / referenceResolution.y);
    // A 3840x1080 window on a 1920x1080 reference has logs 1 and 0; a match of 0.5 gives 2^0.5,
    // about 1.41.
    return std::exp2(widthLog + (heightLog - widthLog) * match);
}

UiRect Canvas::canvasRect(Vec2 screenSize) const {
    float scale = scaleFactor(screenSize);
    Vec2 size = screenSize.x > 0 && screenSize.y > 0 ? screenSize / scale : referenceResolution;
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

Vec2 Canvas::toScreen(Vec2 canvasPoint, Vec2 screenSize) const {
    float scale = scaleFactor(screenSize);
    return {screenSize.x * 0.5f + canvasPoint.x * scale, screenSize.y * 0.5f - canvasPoint.y * scale};
}

Vec2 Canvas::toCanvas(Vec2 screenPoint, Vec2 screenSize) const {
    float scale = scaleFactor(screenSize);
    return {(screenPoint.x - screenSize.x * 0.5f) / scale, (screenSize.y * 0.5f - screenPoint.y) / scale};
}

UiRect Canvas::toScreen(const UiRect& rect, Vec2 screenSize) const {
    float scale = scaleFactor(screenSize);
    // A canvas rectangle's y is its bottom edge, so the top edge, y + height, becomes the smaller
    // y on screen.
    Vec2 topLeft = toScreen(Vec2{rect.x, rect.y + rect.height}, screenSize);
    return {topLeft.x, topLeft.y, rect.width * scale, rect.height * scale};
}

} // namespace zf
