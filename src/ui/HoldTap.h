#pragma once
#include "platform/core/Component.h"

namespace zf {

/// Press-and-hold state of a button: longTap is true from press to release.
class HoldTap : public Component {
    ZF_COMPONENT(HoldTap)
public:
    /// The button is held: true from press to release.
    bool longTap = false;

    void declareFields(FieldVisitor& f) override;
    void OnPointerDownButton() { longTap = true; }
    void OnPointerUpButton() { longTap = false; }
};

} // namespace zf
