#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// Text drawn in the 3-D world (price signs over doors).
class TextMesh : public Component {
    ZF_COMPONENT(TextMesh)
public:
    std::string text;
    Color color = Color::white();
    float characterSize = 0.1f;

    void declareFields(FieldVisitor& f) override;
};

} // namespace zf
