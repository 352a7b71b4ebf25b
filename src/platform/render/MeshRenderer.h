#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// Draws its object's shape: a box, sphere, capsule or cylinder of the given size (object space,
/// centred on center). Disabling the component hides it.
class MeshRenderer final : public Component {
    ZF_COMPONENT(MeshRenderer)
public:
    std::string shape = "box";
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    Color color = Color::white();

    void declareFields(FieldVisitor& f) override;

    /// Whether any enabled camera sees it (enabled, object active, inside a view frustum).
    bool isVisible() const;
    /// A sphere around the drawn shape, in world space.
    void boundingSphere(Vec3& centre, float& radius) const;
};

} // namespace zf
