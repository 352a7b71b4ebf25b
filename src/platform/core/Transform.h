#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace zf {

class GameObject;

/// Position, rotation and scale of a game object relative to its parent, and the hierarchy.
/// World values are derived from the local ones and cached until something above changes.
/// Main thread only.
class Transform {
public:
    explicit Transform(GameObject& owner);
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Hierarchy
    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world placement is kept, otherwise the local one.
    void setParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const { return children_.at(static_cast<size_t>(index)); }
    /// Descendant by a "/"-separated path of names, relative to this transform (nullptr if absent).
    Transform* find(std::string_view path) const;
    /// Deep search of the whole subtree by name (this transform included).
    Transform* findDeep(std::string_view name);
    Transform& root();
    bool isChildOf(const Transform& ancestor) const;
    int siblingIndex() const;

    // Local placement
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    /// Puts back a value read from localRotation() bit for bit (setLocalRotation normalizes it
    /// again, which may move the last bit): for a pose laid over a bone for one picture only.
    void restoreLocalRotation(const Quat& q);
    /// Both local values at once: what an animated bone writes each frame.
    void setLocalPositionAndRotation(const Vec3& p, const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

    // World placement
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 lossyScale() const;
    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    void translate(const Vec3& worldOffset) { setPosition(position() + worldOffset); }
    /// Rotates by Euler angles in degrees about the local axes.
    void rotate(const Vec3& degrees) { setLocalRotation(localRotation_ * quatFromEuler(degrees)); }
    void lookAt(const Vec3& target, const Vec3& up = kUp);

    /// Grows whenever this transform's world placement may have changed; for systems that mirror it.
    uint64_t version() const;
    /// The world position and rotation at once, and the version() they belong to: a mirror that
    /// finds the version unchanged keeps what it has, in one walk of the parent chain.
    uint64_t worldPlacement(Vec3& position, Quat& rotation) const;

private:
    friend class GameObject;
    friend class World;
    /// Stamps this transform's own change: O(1), the subtree sees it through version().
    void markDirty();
    /// Brings the cached world matrix up to date along the parent chain; returns version().
    uint64_t refreshWorld() const;

    // In the order a physics step or an animated bone reads them: the chain and its stamps first,
    // then the local values, then the world placement, the children last.
    GameObject* owner_;
    Transform* parent_ = nullptr;
    /// Global stamp of the last change of this transform's own local values or parent.
    uint64_t stamp_;
    /// The newest stamp of all when world_ was last found current: until any transform changes,
    /// it is still current and worldBuiltAt_ is still version() (a render pass reads each once).
    mutable uint64_t checkedAt_ = 0;
    mutable uint64_t worldBuiltAt_ = 0; ///< version() world_ was built at; 0 = never
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localPosition_{0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Quat worldRotation_{1, 0, 0, 0}; ///< built with world_
    mutable Mat4 world_{1.0f};
    std::vector<Transform*> children_;
};

} // namespace zf
