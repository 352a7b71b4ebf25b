/*
 * Registers the image component and passes its three fields by name to a visitor.
 */
#include "platform/ui/Image.h"

#include "platform/core/FieldVisitor.h"

namespace zf {

ZF_REGISTER_COMPONENT(Image);

void Image::declareFields(FieldVisitor& f) {
    f.field("sprite", sprite);
    f.field("color", color);
    f.field("raycastTarget", raycastTarget);
}

} // namespace zf
