#include "platform/render/HitMarker.h"

#include <algorithm>

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(HitMarker);

void HitMarker::declareFields(FieldVisitor& f) { f.field("showTime", showTime); }

void HitMarker::Show(Kind kind) {
    kind_ = kind;
    alpha_ = 1;
}

void HitMarker::update() {
    if (alpha_ <= 0) return;
    // A zero, negative or NaN show time shows the mark for one frame.
    const float step = showTime > 0 ? world().clock().deltaTime() / showTime : 1.0f;
    alpha_ = std::max(alpha_ - step, 0.0f);
}

} // namespace zf
