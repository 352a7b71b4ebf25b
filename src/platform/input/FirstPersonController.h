#pragma once
#include "platform/core/Component.h"

namespace zf {

/// The player's movement controller of the first-person kit. The game reads whether the player
/// runs and switches control off and on (panels, death); disabling the component stops it.
class FirstPersonController : public Component {
    ZF_COMPONENT(FirstPersonController)
public:
    float walkSpeed = 4;
    float runSpeed = 7;
    float jumpSpeed = 5;
    bool isRunning = false;     ///< the player runs this frame
    bool controlEnabled = true; ///< input moves the player

    void declareFields(FieldVisitor& f) override;
};

} // namespace zf
