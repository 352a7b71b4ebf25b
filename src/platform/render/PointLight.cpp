/*
 * Registers the point light as a component and names its three fields for a visitor.
 */
#include "platform/render/PointLight.h"

#include "platform/core/FieldVisitor.h"

namespace zf {

ZF_REGISTER_COMPONENT(PointLight);

void PointLight::declareFields(FieldVisitor& f) {
    f.field("color", color);
    f.field("intensity", intensity);
    f.field("range", range);
}

} // namespace zf
