#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace zf {
namespace {

// One clock for all transforms, so a stamp anywhere up the chain is newer than any seen before.
// Transforms are changed on the game thread only; an atomic here costs a fence per bone write.
uint64_t lastStamp = 0;

uint64_t nextStamp() { return ++lastStamp; }

// translate * rotate * scale and parent * local written out for placements (last row 0 0 0 1):
// the same sums as the full 4x4 products without their terms that are exactly zero.
Mat4 localMatrix(const Vec3& p, const Quat& q, const Vec3& s) {
    const glm::mat3 r = glm::mat3_cast(q);
    return Mat4(Vec4(r[0] * s.x, 0), Vec4(r[1] * s.y, 0), Vec4(r[2] * s.z, 0), Vec4(p, 1));
}

Mat4 placementProduct(const Mat4& a, const Mat4& b) {
    // Whole columns at a time, each sum in the 3x3 product's order. The last row comes out 0 0 0 1:
    // adding 0 turns the -0 that 0 * x can leave into 0 (whole columns: no partial writes).
    const Vec4 zero(0);
    return Mat4(a[0] * b[0].x + a[1] * b[0].y + a[2] * b[0].z + zero, a[0] * b[1].x + a[1] * b[1].y + a[2] * b[1].z + zero,
                a[0] * b[2].x + a[1] * b[2].y + a[2] * b[2].z + zero, a[0] * b[3].x + a[1] * b[3].y + a[2] * b[3].z + a[3]);
}

} // namespace

Transform::Transform(GameObject& owner) : owner_(&owner), stamp_(nextStamp()) {}

void Transform::markDirty() { stamp_ = nextStamp(); }

uint64_t Transform::version() const {
    // A move of any ancestor moves this one: the newest stamp up the chain.
    uint64_t v = stamp_;
    for (const Transform* t = this; t; t = t->parent_) {
        if (t->checkedAt_ == lastStamp) return std::max(v, t->worldBuiltAt_);
        v = std::max(v, t->stamp_);
    }
    return v;
}

uint64_t Transform::worldPlacement(Vec3& position, Quat& rotation) const {
    const uint64_t v = refreshWorld();
    position = Vec3(world_[3]);
    rotation = worldRotation_;
    return v;
}

uint64_t Transform::refreshWorld() const {
    if (checkedAt_ == lastStamp) return worldBuiltAt_;
    uint64_t v = stamp_;
    if (parent_) v = std::max(v, parent_->refreshWorld());
    if (v != worldBuiltAt_) {
        const Mat4 local = localMatrix(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? placementProduct(parent_->world_, local) : local;
        worldRotation_ = parent_ ? parent_->worldRotation_ * localRotation_ : localRotation_;
        worldBuiltAt_ = v;
    }
    checkedAt_ = lastStamp;
    return v;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->isChildOf(*this))) return; // no cycles
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            const Vec3 ps = parent_->lossyScale();
            localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z};
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            localPosition_ = parent_->inverseTransformPoint(wp);
        } else {
            localScale_ = ws;
            localRotation_ = wr;
            localPosition_ = wp;
        }
    }
    markDirty();
    owner_->onParentChanged();
}

Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::findDeep(std::string_view name) {
    if (owner_->name == name) return this;
    for (Transform* c : children_)
        if (Transform* t = c->findDeep(name)) return t;
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::restoreLocalRotation(const Quat& q) {
    localRotation_ = q;
    markDirty();
}
void Transform::setLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    refreshWorld();
    return world_;
}

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

void Transform::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
    refreshWorld();
    return worldRotation_;
}

void Transform::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    // As setPosition then setRotation (both read only the parent), with one stamp.
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    markDirty();
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
    return s;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(world, 1.0f));
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    setRotation(lookRotation(target - position(), up));
}

} // namespace zf
