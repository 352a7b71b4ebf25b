#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// Fading on-screen markers that point from the player toward whatever hurt them. One marker per
/// attacker: a new hit from the same object refreshes it instead of adding another. The marker
/// keeps the attacker's position at the moment of the hit, so it stays valid when the attacker
/// moves on or is removed, and turns with the player as they look around.
class DamageIndicator : public Component {
    ZF_COMPONENT(DamageIndicator)
public:
    struct Marker {
        const GameObject* source = nullptr; ///< identity only, never read through
        Vec3 sourcePosition{0, 0, 0};       ///< where the source stood when it hit
        /// Horizontal direction toward the source, in degrees relative to the player's facing:
        /// 0 ahead, positive to the right, negative to the left, +-180 behind. [Range: -180..180]
        float angle = 0;
        float alpha = 1; ///< 1 at the hit, falling to 0 over fadeTime
    };

    /// The object whose position and facing the markers are measured from; the object tagged
    /// "Player" when left empty.
    GameObject* player = nullptr;
    /// Seconds of game time a marker takes to fade out. [Limit: > 0]
    float fadeTime = 2;

    void declareFields(FieldVisitor& f) override;
    void awake() override;
    void update() override;

    /// Adds a full-strength marker toward source, or refreshes the one it already has.
    void Mark(GameObject& source);
    const std::vector<Marker>& markers() const { return markers_; }

private:
    float angleToward(const Vec3& position) const;

    std::vector<Marker> markers_;
};

} // namespace zf
