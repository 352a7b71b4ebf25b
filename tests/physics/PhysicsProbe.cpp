/*
 * Turns physics callbacks into text lines in a journal the test owns, and builds named boxes, with
 * or without a body, returning the component by reference for further setup.
 */
#include "PhysicsProbe.h"

#include "platform/physics/Collider.h"

namespace zf::test {

// A default-constructed probe has no journal, so nothing is written here, though its collisions
// are still collected.
void PhysicsProbe::put(const char* what, Collider& other) {
    if (journal_) journal_->push_back(label_ + "." + what + ":" + other.gameObject().name);
}

BoxCollider& addBox(World& world, const std::string& name, const Vec3& position, const Vec3& size, int layer) {
    GameObject& o = world.createObject(name);
    o.layer = layer;
    o.transform().setPosition(position);
    auto& box = o.addComponent<BoxCollider>();
    box.size = size;
    return box;
}

Rigidbody& addBodyBox(World& world, const std::string& name, const Vec3& position, const Vec3& size, bool kinematic) {
    GameObject& o = world.createObject(name);
    o.transform().setPosition(position);
    auto& body = o.addComponent<Rigidbody>();
    body.isKinematic = kinematic;
    o.addComponent<BoxCollider>().size = size;
    return body;
}

} // namespace zf::test
