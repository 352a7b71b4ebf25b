/*
 * Registers the label component and passes its five fields by name to a visitor.
 */
#include "platform/ui/Label.h"

#include "platform/core/FieldVisitor.h"

namespace zf {

ZF_REGISTER_COMPONENT(Label);

void Label::declareFields(FieldVisitor& f) {
    f.field("text", text);
    f.field("color", color);
    f.field("fontSize", fontSize);
    f.field("alignment", alignment);
    f.field("wrap", wrap);
}

} // namespace zf
