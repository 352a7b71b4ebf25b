#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

class PlayerInput;

/// The pad's aim assist, on the player's camera: while the player has it switched on
/// (PlayerSettings' AimAssist, off by default) and turns the view with the pad's stick, the turn
/// slows down while the middle of the view is on a target, so a stick can hold its aim. Mouse
/// and touch look are never slowed.
class AimAssist : public Component {
    ZF_COMPONENT(AimAssist)
public:
    int32_t targetLayers = 1 << 9; ///< layer mask of what counts as a target (bits of layers 0..31)
    float range = 40;              ///< metres the view is searched along [Limit: > 0]
    float radius = 0.35f;          ///< metres around the middle of the view that still count [Limit: >= 0]
    float slowdown = 0.45f;        ///< share of the stick's turn kept over a target [Limit: 0 to 1]

    void declareFields(FieldVisitor& f) override;
    void start() override;
    void onDestroy() override;

    /// The look of a frame after the assist: look as it came unless the pad turns over a target.
    Vec2 assisted(Vec2 look, bool padLook);
    /// Whether the middle of the view is on a target now.
    bool onTarget();

private:
    PlayerInput* input_ = nullptr;
};

} // namespace zf
