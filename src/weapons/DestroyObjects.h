#pragma once
#include "platform/core/Component.h"

namespace zf {

class MeshRenderer;

/// Removes its prop once no camera sees it and it lies more than 30 units from the player.
class DestroyObjects : public Component {
    ZF_COMPONENT(DestroyObjects)
public:
    /// Distance from the player beyond which the object is removed. [Unit: m]
    static constexpr float kRemoveDistance = 30;

    GameObject* player = nullptr;  ///< the object tagged "Player"
    MeshRenderer* render = nullptr; ///< the first renderer on the object or its children

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void start() override;
    void update() override;
};

} // namespace zf
