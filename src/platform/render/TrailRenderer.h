#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

/// A ribbon through the positions its object held over the last `time` seconds (melee swings,
/// tracers): recorded once a frame on game time, so a paused game freezes it, and drawn facing
/// the camera, fading from its colour at the object to clear at the tail. Switching it off or
/// on starts it afresh, so a new swing does not join the last one.
class TrailRenderer : public Component {
    ZF_COMPONENT(TrailRenderer)
public:
    struct Point {
        Vec3 position; ///< world space
        float age = 0; ///< seconds since it was laid
    };

    float time = 0.2f;              ///< seconds a point lasts [Limit: > 0]
    float width = 0.05f;            ///< metres across at the object [Limit: >= 0]
    Color color = Color::white();   ///< at the object; the tail fades to clear
    float minVertexDistance = 0.01f; ///< metres moved before a new point is laid [Limit: >= 0]

    /// More points than this drop the oldest: a long trail at a high frame rate stays bounded.
    static constexpr size_t kMaxPoints = 128;

    void declareFields(FieldVisitor& f) override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

    /// Ages the points by dt seconds of game time, drops the expired ones and lays the object's
    /// position; nothing changes when dt is not positive.
    void step(float dt);
    /// Oldest first; the last is at the object.
    const std::vector<Point>& points() const { return points_; }
    /// The ribbon's colour and width at a point, by its age.
    Color colorOf(const Point& p) const;
    float widthOf(const Point& p) const;

private:
    void sanitize();

    std::vector<Point> points_;
    bool reported_ = false;
};

} // namespace zf
