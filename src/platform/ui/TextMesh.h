#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// Text drawn in the 3-D world (price signs over doors): at its object's position, facing the
/// viewer, characterSize x 5 metres tall.
class TextMesh : public Component {
    ZF_COMPONENT(TextMesh)
public:
    std::string text;
    Color color = Color::white();
    float characterSize = 0.1f;

    void declareFields(FieldVisitor& f) override;
    /// Height of its letters in metres.
    float worldHeight() const { return characterSize * 5; }
};

} // namespace zf
