#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Routine.h"

namespace zf {

class Collider;
class FieldVisitor;
class GameObject;
class Transform;
class World;
struct Collision;
struct ReferenceSlots;

/// Behaviour attached to a game object. The World calls the steps in the frame order:
/// awake (creation: when the object is first active in a scene), onEnable, start (before the
/// first frame step), fixedUpdate (each 0.02 s physics step), update, lateUpdate, onDisable,
/// onDestroy (when the object is removed at the end of a frame).
///
/// Every concrete component puts ZF_COMPONENT(ClassName) first in its class body and registers
/// itself in its source file with ZF_REGISTER_COMPONENT(ClassName), so scene files can name it.
class Component {
public:
    virtual ~Component();
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    /// The name this component has in scene files.
    virtual const char* typeName() const = 0;
    /// A copy for a template copy; references are remapped by the World afterwards.
    virtual std::unique_ptr<Component> clone() const = 0;
    /// Declares every field a scene file may set, by its game name; used by the loader,
    /// the scene dump and template copies.
    virtual void declareFields(FieldVisitor& fields) {}

    /// Which of fixedUpdate, update and lateUpdate the type overrides (FrameStep bits), made by
    /// ZF_COMPONENT: each frame loop then visits only the components it has work for (physics
    /// bodies, colliders and joints, of which a scene holds thousands, are in none).
    enum FrameStep : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
    virtual unsigned frameSteps() const { return kFixedUpdate | kUpdate | kLateUpdate; }

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}

    /// Starts a timed sequence owned by this component: it runs at once up to its first wait and
    /// stops when the component is removed or its object deactivated.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    /// The number of this component's class among the component classes (see ComponentTypes).
    uint32_t classIndex() const {
        if (classIndex_ == kNoClassIndex) classIndex_ = classIndexOf(*this);
        return classIndex_;
    }

protected:
    Component();
    Component(const Component& other);

private:
    friend class World;
    friend class GameObject;
    static constexpr uint32_t kNoClassIndex = ~uint32_t(0);
    static uint32_t classIndexOf(const Component& c);
    mutable uint32_t classIndex_ = kNoClassIndex;
    GameObject* owner_ = nullptr;
    static constexpr uint64_t kUntracked = ~uint64_t(0);
    uint64_t serial_ = kUntracked; // creation order among the World's live components
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // onEnable ran and onDisable has not
    bool destroyed_ = false;
    /// Where the declared fields can refer to objects, found at the first removal that asks.
    std::unique_ptr<ReferenceSlots> references_;
};

/// Whether a component is of a type, answered without a cast chain: type lookups run every frame
/// (a spawn point counting zombies, a renderer finding its camera). Each component class and each
/// type asked for get a small number; whether the one is the other is worked out by a cast the
/// first time the pair meets and read from a table after that.
class ComponentTypes {
public:
    template <class T>
    static uint32_t queryIndex() {
        static const uint32_t index = newQueryIndex();
        return index;
    }
    static bool is(const Component& c, uint32_t query, bool (*test)(const Component*)) {
        return is(c.classIndex(), c, query, test);
    }
    /// The same, for a component whose class index the caller keeps (c is read only the first time).
    static bool is(uint32_t cls, const Component& c, uint32_t query, bool (*test)(const Component*)) {
        if (cls < answers_.size() && query < answers_[cls].size()) {
            const int8_t known = answers_[cls][query];
            if (known >= 0) return known != 0;
        }
        return learn(c, cls, query, test);
    }

private:
    static uint32_t newQueryIndex();
    static bool learn(const Component& c, uint32_t cls, uint32_t query, bool (*test)(const Component*));
    // answers_[class][query]: 1 is, 0 is not, -1 not asked yet.
    static inline std::vector<std::vector<int8_t>> answers_;
};

/// The component as a T, or nullptr: a table read for component types, a cast for other
/// interfaces a component may have.
template <class T>
bool isComponentOf(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}
/// Whether a component is a T, answered as componentAs does (key-frame events ask it per frame).
template <class T>
bool isComponentType(const Component& c) {
    if constexpr (std::is_base_of_v<Component, T>)
        return ComponentTypes::is(c, ComponentTypes::queryIndex<T>(), &isComponentOf<T>);
    else
        return dynamic_cast<const T*>(&c) != nullptr;
}
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        return ComponentTypes::is(*c, ComponentTypes::queryIndex<T>(), &isComponentOf<T>) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

} // namespace zf

/// Names a component type for scene files and gives it its copy for template copies.
#define ZF_COMPONENT(Type)                                                                    \
public:                                                                                       \
    static constexpr const char* kTypeName = #Type;                                           \
    const char* typeName() const override { return kTypeName; }                               \
    std::unique_ptr<::zf::Component> clone() const override { return std::make_unique<Type>(*this); } \
    unsigned frameSteps() const override {                                                    \
        using Base = void (::zf::Component::*)();                                             \
        return (std::is_same_v<decltype(&Type::fixedUpdate), Base> ? 0u : kFixedUpdate) |      \
               (std::is_same_v<decltype(&Type::update), Base> ? 0u : kUpdate) |                \
               (std::is_same_v<decltype(&Type::lateUpdate), Base> ? 0u : kLateUpdate);         \
    }

/// Registers a component type under its class name so scene files can create it.
#define ZF_REGISTER_COMPONENT(Type)                                                           \
    static const bool zfRegistered_##Type [[maybe_unused]] =                                  \
        ::zf::ComponentRegistry::add(#Type, [] { return std::unique_ptr<::zf::Component>(std::make_unique<Type>()); })
