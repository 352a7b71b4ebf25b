/*
 * Keeps a list of hit markers that fade over game time. Mark adds or refreshes one, and update
 * lowers its alpha, turns it to the viewer's current facing and removes it once faded.
 */
#include "platform/services/DamageIndicator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(DamageIndicator);

void DamageIndicator::declareFields(FieldVisitor& f) {
    f.field("player", player);
    f.field("fadeTime", fadeTime);
}

void DamageIndicator::awake() {
    // The lookup runs only here; while player is null, angles are measured from this component's
    // own transform.
    if (!player) player = world().findWithTag("Player");
}

void DamageIndicator::Mark(GameObject& source) {
    const Vec3 at = source.transform().position();
    auto it = std::find_if(markers_.begin(), markers_.end(),
                           [&source](const Marker& m) { return m.source == &source; });
    if (it == markers_.end()) it = markers_.insert(markers_.end(), Marker{&source});
    it->sourcePosition = at;
    it->angle = angleToward(at);
    it->alpha = 1;
}

void DamageIndicator::update() {
    // A zero or negative fade time would never fade; treat it as an instant one.
    const float step = fadeTime > 0 ? world().clock().deltaTime() / fadeTime : 1.0f;
    for (Marker& m : markers_) {
        // With a fadeTime of 2 and a frame of 0.5 s, alpha drops by 0.25.
        m.alpha -= step;
        m.angle = angleToward(m.sourcePosition);
    }
    std::erase_if(markers_, [](const Marker& m) { return m.alpha <= 0; });
}

float DamageIndicator::angleToward(const Vec3& position) const {
    const Transform& viewer = player ? player->transform() : transform();
    Vec3 forward = viewer.forward();
    forward.y = 0;
    Vec3 toward = position - viewer.position();
    toward.y = 0;
    // Looking straight up or down, or a source directly overhead, leaves no horizontal direction,
    // so the marker points ahead.
    if (glm::length(forward) < 1e-6f || glm::length(toward) < 1e-6f) return 0;
    forward = glm::normalize(forward);
    // Right of forward on the ground plane (x right, z forward).
    const Vec3 right{forward.z, 0, -forward.x};
    // Facing +z, right is +x, so a source at +x gives atan2(1, 0), which is 90 degrees.
    return glm::degrees(std::atan2(glm::dot(toward, right), glm::dot(toward, forward)));
}

} // namespace zf
