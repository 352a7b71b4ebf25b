#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// A scene's physics set-up, on one object of the scene: the gravity and the layer pairs whose
/// colliders pass through each other (every other pair collides). Applied to the physics world
/// when the object wakes; a scene without one keeps the set-up of the scene before.
class PhysicsSettings : public Component {
    ZF_COMPONENT(PhysicsSettings)
public:
    struct LayerPair {
        int32_t layerA = 0; ///< [Limit: 0 .. 31]
        int32_t layerB = 0; ///< [Limit: 0 .. 31]
        void declareFields(FieldVisitor& fields);
    };

    Vec3 gravity{0, -9.81f, 0};
    std::vector<LayerPair> ignoredLayerPairs;

    void declareFields(FieldVisitor& fields) override;
    void awake() override;
};

} // namespace zf
