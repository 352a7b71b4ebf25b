/*
 * Registers TextMesh as a component and hands its fields to visitors by name.
 */
#include "platform/ui/TextMesh.h"

#include "platform/core/FieldVisitor.h"

namespace zf {

ZF_REGISTER_COMPONENT(TextMesh);

void TextMesh::declareFields(FieldVisitor& f) {
    f.field("text", text);
    f.field("color", color);
    f.field("characterSize", characterSize);
}

} // namespace zf
