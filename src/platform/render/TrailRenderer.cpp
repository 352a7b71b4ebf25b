/*
 * Records where the object has been as a list of ageing points and derives the ribbon's colour and
 * width from a point's age. lateUpdate passes the game clock's delta to step, which checks the
 * settings, then ages, expires and lays points.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace zf {

ZF_REGISTER_COMPONENT(TrailRenderer);

void TrailRenderer::declareFields(FieldVisitor& f) {
    f.field("time", time);
    f.field("width", width);
    f.field("color", color);
    f.field("minVertexDistance", minVertexDistance);
}

void TrailRenderer::onEnable() { points_.clear(); }

void TrailRenderer::onDisable() { points_.clear(); }

void TrailRenderer::lateUpdate() { step(world().clock().deltaTime()); }

// Runs on every step because the fields are public and can change at any time; only the first bad
// setting is logged. A time of zero would otherwise be a divisor in colorOf and widthOf.
void TrailRenderer::sanitize() {
    auto finite = [](float v) { return std::isfinite(v); };
    const bool badTime = !finite(time) || time <= 0;
    const bool badWidth = !finite(width) || width < 0;
    const bool badDistance = !finite(minVertexDistance) || minVertexDistance < 0;
    if (!badTime && !badWidth && !badDistance) return;
    if (!reported_) {
        reported_ = true;
        Log::error("trail of " + gameObject().path() +
                   ": bad settings (time must be > 0, width and minVertexDistance >= 0); the bad ones are reset");
    }
    if (badTime) time = 0.2f;
    if (badWidth) width = 0;
    if (badDistance) minVertexDistance = 0;
}

void TrailRenderer::step(float dt) {
    if (!(dt > 0)) return; // paused: the trail holds still
    sanitize();
    for (Point& p : points_) p.age += dt;
    std::erase_if(points_, [&](const Point& p) { return p.age >= time; });
    const Vec3 here = transform().position();
    // Standing still moves the head instead of piling points on it, so a resting trail dies out.
    const size_t n = points_.size();
    // From two points on, distance is measured from the point before the head, so slow steps add
    // up: with a limit of 0.01, a head 0.008 away moves and one 0.012 away lays a new point.
    if (n > 0 && glm::distance(points_[n >= 2 ? n - 2 : 0].position, here) < minVertexDistance)
        points_.back() = {here, 0};
    else
        points_.push_back({here, 0});
    if (points_.size() > kMaxPoints) points_.erase(points_.begin(), points_.end() - kMaxPoints);
}

Color TrailRenderer::colorOf(const Point& p) const {
    Color c = color;
    c.a *= std::clamp(1 - p.age / time, 0.0f, 1.0f);
    return c;
}

// Shrinks linearly with age: at 0.05 s of 0.2 s, three quarters of the width remain.
float TrailRenderer::widthOf(const Point& p) const { return width * std::clamp(1 - p.age / time, 0.0f, 1.0f); }

} // namespace zf
