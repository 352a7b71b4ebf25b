#include "platform/input/FirstPersonController.h"

#include "platform/core/FieldVisitor.h"

namespace zf {

ZF_REGISTER_COMPONENT(FirstPersonController);

void FirstPersonController::declareFields(FieldVisitor& f) {
    f.field("walkSpeed", walkSpeed);
    f.field("runSpeed", runSpeed);
    f.field("jumpSpeed", jumpSpeed);
    f.field("isRunning", isRunning);
    f.field("controlEnabled", controlEnabled);
}

} // namespace zf
