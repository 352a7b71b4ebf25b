/*
 * Registers the sprite component and lists its fields for a visitor.
 */
#include "platform/render/Sprite.h"

#include "platform/core/FieldVisitor.h"

namespace zf {

ZF_REGISTER_COMPONENT(Sprite);

void Sprite::declareFields(FieldVisitor& f) {
    f.field("color", color);
    f.field("size", size);
}

} // namespace zf
