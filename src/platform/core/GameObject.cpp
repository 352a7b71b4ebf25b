/*
 * Forwards changes to an object's tag, active flag, parent and components to the World. A new tag
 * or flag is stored before the World is told, so it sees the object already changed; setting the
 * value already held returns early without telling it.
 */
#include "platform/core/GameObject.h"

#include <ostream>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace zf {

ObjectTag& ObjectTag::operator=(std::string value) {
    if (value == value_) return *this;
    value_ = std::move(value);
    owner_->world().relist(*owner_);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const ObjectTag& tag) { return out << tag.value_; }

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world), transform_(*this) {}

GameObject::~GameObject() {
    // Removal takes objects out of their tag's list first; this covers one dropped without it.
    if (tagList_) {
        // The slot is emptied, not erased, so the tagSlot_ indexes of other listed objects stay
        // right.
        tagList_->objects[tagSlot_] = nullptr;
        ++tagList_->holes;
    }
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // activeInHierarchy_ still holds the state from before this change.
    world_->onActiveChanged(*this, activeInHierarchy_);
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    // Kept in step with components_, since getComponent pairs the two by index.
    componentClasses_.push_back(c.classIndex());
    world_->registerComponent(c);
    return c;
}

std::string GameObject::path() const {
    std::string p = name;
    // Walks upwards, prepending each name: Lock under Gate under Arena gives Arena/Gate/Lock.
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

void GameObject::onParentChanged() { world_->onActiveChanged(*this, activeInHierarchy_); }

} // namespace zf
