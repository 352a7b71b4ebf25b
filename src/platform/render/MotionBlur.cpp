/*
 * Registers the motion blur component with its one field; the setter holds amounts to 0..1, so 1.4
 * becomes 1.
 */
#include "platform/render/MotionBlur.h"

#include <algorithm>

#include "platform/core/FieldVisitor.h"

namespace zf {

ZF_REGISTER_COMPONENT(MotionBlur);

void MotionBlur::declareFields(FieldVisitor& f) { f.field("blurAmount", blurAmount); }

void MotionBlur::setBlurAmount(float amount) { blurAmount = std::clamp(amount, 0.0f, 1.0f); }

} // namespace zf
