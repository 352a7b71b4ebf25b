#pragma once
// Test helpers for the physics suite: a component that writes the physics callbacks it receives
// into a list, and small builders for colliders and bodies.
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace zf::test {

/// Writes "label.enter:Other", "label.stay:Other", "label.exit:Other" and "label.collision:Other".
class PhysicsProbe : public Component {
    ZF_COMPONENT(PhysicsProbe)
public:
    PhysicsProbe() = default;
    PhysicsProbe(std::vector<std::string>& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

    std::vector<Collision> collisions;

    void onTriggerEnter(Collider& other) override { put("enter", other); }
    void onTriggerStay(Collider& other) override { put("stay", other); }
    void onTriggerExit(Collider& other) override { put("exit", other); }
    void onCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        put("collision", *c.collider);
    }

private:
    void put(const char* what, Collider& other);
    std::vector<std::string>* journal_ = nullptr;
    std::string label_;
};

/// A fixed box at position with the given full size.
BoxCollider& addBox(World& world, const std::string& name, const Vec3& position, const Vec3& size, int layer = 0);
/// A box with a body of mass 1.
Rigidbody& addBodyBox(World& world, const std::string& name, const Vec3& position, const Vec3& size,
                      bool kinematic = false);

} // namespace zf::test
