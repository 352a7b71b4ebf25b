#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// A picture of the interface filling its rectangle: a procedural icon named by sprite
/// (ProceduralIcons), or a plain colour when sprite is empty. colour tints the icon.
/// With raycastTarget it takes touches (they stop here and do not reach the look pad).
class Image : public Component {
    ZF_COMPONENT(Image)
public:
    std::string sprite;
    Color color = Color::white();
    bool raycastTarget = true;

    void declareFields(FieldVisitor& f) override;
};

} // namespace zf
