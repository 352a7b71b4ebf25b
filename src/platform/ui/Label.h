#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// A text label of the interface: text, colour, size, alignment. Disabling the component hides it.
class Label : public Component {
    ZF_COMPONENT(Label)
public:
    enum Alignment { Left = 0, Center = 1, Right = 2 };

    std::string text;
    Color color = Color::white();
    int32_t fontSize = 24;
    int32_t alignment = Center;
    bool wrap = true;

    void declareFields(FieldVisitor& f) override;
};

} // namespace zf
