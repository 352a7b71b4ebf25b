#pragma once
#include "platform/core/Component.h"

namespace zf {

/// For test and sandbox scenes started directly (zedfence --scene Arena): sets up the saved
/// progress before the game manager reads it, so the scene starts where the designer wants.
/// Put it first in the scene so that its creation step runs before the others.
class SandboxSetup : public Component {
    ZF_COMPONENT(SandboxSetup)
public:
    /// Mark the tutorial done, so the Arena starts straight in the wave cycle.
    bool skipTutorial = true;
    int32_t startLevel = 1; ///< area the player starts in (0 = hub) [Limit: >= 0]
    int32_t startWave = -1; ///< -1 keeps the saved wave

    void declareFields(FieldVisitor& f) override;
    void awake() override;
};

} // namespace zf
