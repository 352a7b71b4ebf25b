#pragma once
#include "platform/core/Component.h"

namespace zf {

/// The mark over the crosshair that tells the player a shot or a blow hurt a zombie: four short
/// strokes on the diagonals, white for the body, larger and red for the head. It fades out over
/// showTime; a new hit restarts it.
class HitMarker final : public Component {
    ZF_COMPONENT(HitMarker)
public:
    enum class Kind { Body, Head };

    /// Seconds of game time a mark takes to fade out. [Limit: > 0]
    float showTime = 0.3f;

    void declareFields(FieldVisitor& f) override;
    void update() override;

    /// Shows a full-strength mark of that kind.
    void Show(Kind kind);
    bool visible() const { return alpha_ > 0; }
    /// 1 at the hit, falling to 0.
    float alpha() const { return alpha_; }
    Kind kind() const { return kind_; }

private:
    float alpha_ = 0;
    Kind kind_ = Kind::Body;
};

} // namespace zf
