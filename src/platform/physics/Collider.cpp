/*
 * Ties a component's life to the physics world and answers where its shape sits. Enabling
 * registers the collider; disabling or destroying removes it, with physics_ telling whether there
 * is anything to remove. Subclasses supply the shape and its triangles, which the bounds and the
 * static geometry are derived from.
 */
#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace zf {

Collider::Collider() = default;

// Only the settings are copied. The Bullet shape, object and registration stay at their defaults,
// so the copy must enter the physics world by itself.
Collider::Collider(const Collider& other)
    : Component(other), StaticGeometryProvider(other), isTrigger(other.isTrigger), center(other.center),
      friction(other.friction), rollingFriction(other.rollingFriction), restitution(other.restitution) {}

Collider::~Collider() {
    if (physics_) physics_->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

const std::string& Collider::tag() const { return gameObject().tag; }
int Collider::layer() const { return gameObject().layer; }

// A shape alone is not enough: it must sit in its own object or in a body's compound.
bool Collider::isInPhysicsWorld() const { return physics_ && shape_ && (objectInWorld_ || body_); }

void Collider::worldFrame(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    position = t.transformPoint(center);
    // The identity rotation keeps code-moved capsules upright.
    rotation = isMovedByCode() ? Quat(1, 0, 0, 0) : t.rotation();
}

Bounds Collider::bounds() const {
    Vec3 p;
    Quat q;
    worldFrame(p, q);
    if (!shape_) return {p, Vec3(0, 0, 0)};
    btVector3 lo, hi;
    shape_->getAabb(toBt(p, q), lo, hi);
    const Vec3 a = toVec3(lo), b = toVec3(hi);
    return {(a + b) * 0.5f, (b - a) * 0.5f};
}

std::optional<Bounds> Collider::shapeBounds() const {
    std::string problem;
    // The built shape is thrown away; it only proves the values valid. The absolute scale lets
    // mirrored objects pass.
    if (!buildShape(glm::abs(transform().lossyScale()), problem)) return std::nullopt;
    TriangleSoup soup;
    appendLocalGeometry(soup, transform().localToWorldMatrix());
    // Vertices are a flat list of x, y, z, so fewer than three floats means no point at all.
    if (soup.vertices.size() < 3) return std::nullopt;
    Vec3 lo(soup.vertices[0], soup.vertices[1], soup.vertices[2]), hi = lo;
    for (size_t i = 3; i + 2 < soup.vertices.size(); i += 3) {
        const Vec3 v(soup.vertices[i], soup.vertices[i + 1], soup.vertices[i + 2]);
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Bounds hold a centre and half extents: corners at 1 and 5 give 3 and 2.
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Collider::declareFields(FieldVisitor& f) {
    f.field("isTrigger", isTrigger);
    f.field("center", center);
    f.field("friction", friction, FieldLimits::atLeast(0));
    f.field("rollingFriction", rollingFriction, FieldLimits::atLeast(0));
    f.field("restitution", restitution, FieldLimits::between(0, 1));
}

void Collider::onEnable() { world().system<PhysicsWorld>().addCollider(*this); }

void Collider::onDisable() {
    if (physics_) physics_->removeCollider(*this);
}

void Collider::onDestroy() {
    if (physics_) physics_->removeCollider(*this);
}

void Collider::appendStaticGeometry(TriangleSoup& out) const {
    // Triggers block nothing, and objects not marked static may move, so neither belongs in fixed
    // geometry.
    if (isTrigger || !isActiveAndEnabled() || !gameObject().isStatic) return;
    // The same checks as the physics shape: bad values add nothing.
    std::string problem;
    if (!buildShape(glm::abs(transform().lossyScale()), problem)) return;
    appendLocalGeometry(out, transform().localToWorldMatrix());
}

} // namespace zf
