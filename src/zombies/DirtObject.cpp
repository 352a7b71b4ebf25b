/*
 * Raises a flag when a collider tagged "Player" enters; nothing here lowers it when the collider
 * leaves.
 */
#include "zombies/DirtObject.h"

#include "platform/core/FieldVisitor.h"
#include "platform/physics/Collider.h"

namespace zf {

ZF_REGISTER_COMPONENT(DirtObject);

void DirtObject::declareFields(FieldVisitor& f) { f.field("isCollision", isCollision); }

void DirtObject::onTriggerEnter(Collider& other) {
    if (other.tag() == "Player") isCollision = true;
}

} // namespace zf
