#pragma once
#include "platform/core/Component.h"

namespace zf {

class InputFeed;

/// Press-and-hold state of a button: longTap is true from press to release.
class HoldTap : public Component {
    ZF_COMPONENT(HoldTap)
public:
    /// The button is held: true from press to release.
    bool longTap = false;

    void declareFields(FieldVisitor& f) override;
    void OnPointerDownButton() { longTap = true; }
    void OnPointerUpButton() { longTap = false; }

    /// The nail control (the E key, a pad button, the siege bot) holds the scene's on-screen
    /// "NailButton" from then on, as a finger on it would.
    static void holdNailButtonWith(InputFeed& feed);
};

} // namespace zf
