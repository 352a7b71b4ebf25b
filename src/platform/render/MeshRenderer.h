#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// Draws its object's shape. Disabling the component hides it.
class MeshRenderer : public Component {
    ZF_COMPONENT(MeshRenderer)
public:
    Color color = Color::white();

    void declareFields(FieldVisitor& f) override;
};

} // namespace zf
