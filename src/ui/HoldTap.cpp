#include "ui/HoldTap.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/MessageRegistry.h"

namespace zf {

ZF_REGISTER_COMPONENT(HoldTap);
ZF_REGISTER_MESSAGE(HoldTap, OnPointerDownButton);
ZF_REGISTER_MESSAGE(HoldTap, OnPointerUpButton);

void HoldTap::declareFields(FieldVisitor& f) { f.field("longTap", longTap); }

} // namespace zf
