#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// A text label of the interface: text, colour, size, alignment. Disabling the component hides it.
/// The text sits in the middle of the object's rectangle, each line aligned on its own; fontSize
/// is in canvas units (it scales with the window and the object's local scale).
class Label : public Component {
    ZF_COMPONENT(Label)
public:
    enum Alignment { Left = 0, Center = 1, Right = 2 };

    std::string text;
    Color color = Color::white();
    int32_t fontSize = 24;
    int32_t alignment = Center;
    bool wrap = true; ///< break lines at the rectangle's width (needs a RectTransform to have one)

    void declareFields(FieldVisitor& f) override;
};

} // namespace zf
