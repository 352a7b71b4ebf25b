#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// A light at its object's position that fades to nothing at range (muzzle flashes, fires,
/// explosions). The renderer lights with the few nearest the main camera.
class PointLight final : public Component {
    ZF_COMPONENT(PointLight)
public:
    Color color = Color::white();
    float intensity = 1; ///< [Limit: >= 0]
    float range = 5;     ///< metres [Limit: > 0]

    void declareFields(FieldVisitor& f) override;
};

} // namespace zf
