#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace zf {

class GameObject;
class Scene;
class World;
struct TagList;

/// An object's tag: reads as the text it holds; setting it tells the World, which keeps each
/// tag's active objects listed for finding by tag.
class ObjectTag {
public:
    explicit ObjectTag(GameObject& owner) : owner_(&owner) {}
    ObjectTag(const ObjectTag&) = delete;
    ObjectTag& operator=(const ObjectTag& other) { return *this = other.value_; }
    ObjectTag& operator=(std::string value);

    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    operator std::string_view() const { return value_; }
    const char* c_str() const { return value_.c_str(); }
    bool empty() const { return value_.empty(); }
    bool operator==(std::string_view other) const { return value_ == other; }
    bool operator==(const ObjectTag& other) const { return value_ == other.value_; }
    friend std::string operator+(std::string_view a, const ObjectTag& b) { return std::string(a) + b.value_; }
    friend std::string operator+(const ObjectTag& a, std::string_view b) { return a.value_ + std::string(b); }
    friend std::ostream& operator<<(std::ostream& out, const ObjectTag& tag);

private:
    GameObject* owner_;
    std::string value_ = "Untagged";
};

/// A thing in a scene: a name, a tag, a physics layer, an active flag, a transform and the
/// components that give it behaviour. Objects are made and removed through the World.
class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    ObjectTag tag{*this};
    int layer = 0;
    /// Part of the level's fixed geometry (walkable surfaces and walls for the navigation mesh).
    bool isStatic = false;

    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool compareTag(std::string_view t) const { return tag == t; }
    /// A template (prefab) lives outside every scene and never runs.
    bool isTemplate() const { return isTemplate_; }
    bool destroyRequested() const { return destroyRequested_; }

    /// Adds a component; its creation step runs at once when the object is active in a scene.
    Component& addComponent(std::unique_ptr<Component> component);
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        if constexpr (std::is_base_of_v<Component, T>) {
            // Reads the class numbers kept here, not the components themselves.
            const uint32_t query = ComponentTypes::queryIndex<T>();
            for (size_t i = 0; i < componentClasses_.size(); ++i)
                if (ComponentTypes::is(componentClasses_[i], *components_[i], query, &isComponentOf<T>))
                    return static_cast<T*>(components_[i].get());
            return nullptr;
        } else {
            for (auto& c : components_)
                if (auto* t = componentAs<T>(c.get())) return t;
            return nullptr;
        }
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    /// First component of type T on this object or its descendants (depth first).
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (auto* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    /// First component of type T on this object or its ancestors.
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }

    /// "/"-separated path of names from the root of the hierarchy.
    std::string path() const;

private:
    friend class World;
    friend class Transform;
    friend class ObjectTag;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        for (Transform* c : transform_.children())
            c->gameObject().collectInChildren<T>(out, includeInactive);
    }
    void onParentChanged();
    void refreshActiveInHierarchy(bool parentActive);

    World* world_;
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<uint32_t> componentClasses_; // each one's class index, in the same order
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // false until placed in a scene
    bool isTemplate_ = false;
    bool destroyRequested_ = false;
    // Where the World lists it under its tag while it is active (nullptr: not listed).
    TagList* tagList_ = nullptr;
    size_t tagSlot_ = 0;
    uint64_t sceneSerial_ = 0; // when it joined its scene's object list: the order lookups keep
};

} // namespace zf
