/*
 * On start it asks the world to remove its object once the given seconds have passed.
 */
#include "platform/core/TimedRemoval.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(TimedRemoval);

void TimedRemoval::declareFields(FieldVisitor& f) { f.field("seconds", seconds); }

void TimedRemoval::start() { world().destroy(gameObject(), seconds); }

} // namespace zf
