#pragma once
#include "platform/core/Component.h"

namespace zf {

/// The dirt clod a throwing zombie hurls. It only notices that it reached the player; the zombie
/// that threw it reads and clears the flag, deals the damage and removes the clod.
class DirtObject : public Component {
    ZF_COMPONENT(DirtObject)
public:
    /// Set when a collider tagged "Player" enters the clod's trigger volume.
    bool isCollision = false;

    void declareFields(FieldVisitor& f) override;
    void onTriggerEnter(Collider& other) override;
};

} // namespace zf
