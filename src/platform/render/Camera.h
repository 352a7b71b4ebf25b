#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zf {

class World;

/// A view into the scene: its object's placement looks along +z. Decides what is visible, with
/// or without a window (headless runs use the same frustum test).
class Camera : public Component {
    ZF_COMPONENT(Camera)
public:
    float fieldOfView = 60;     ///< vertical, degrees [Limit: 1 to 179]
    float nearClipPlane = 0.1f; ///< metres [Limit: > 0]
    float farClipPlane = 1000;  ///< metres [Limit: > nearClipPlane]
    float aspect = 16.0f / 9.0f; ///< width over height; the window sets it
    float depth = 0;            ///< drawing order: higher draws later (over lower)
    /// The crosshair is drawn in the middle of this camera's picture while it is the main one;
    /// the game turns it off while a panel covers the view.
    bool showCrosshair = true;

    void declareFields(FieldVisitor& f) override;
    void onEnable() override;
    void onDisable() override;

    /// The ray from the camera through a point of the screen (pixels from the top left of a
    /// screen of the given size): origin at the camera, unit direction.
    void screenPointToRay(Vec2 point, Vec2 screenSize, Vec3& origin, Vec3& direction) const;
    /// Whether a sphere in world space is at least partly inside the view.
    bool seesSphere(const Vec3& centre, float radius) const;
    /// The enabled camera on an object tagged "MainCamera", or nullptr.
    static Camera* main(const World& world);
};

} // namespace zf
