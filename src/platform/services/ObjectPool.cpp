/*
 * Fills its pools once in awake() and afterwards only switches their copies on and off. Take()
 * finds the pool by name, lets pick() choose a copy, places it and switches it on; Despawn()
 * switches it off again. A copy's own active flag is the only record of whether it is free, so
 * switching one off by other means also frees it. The counter takes_ orders the takes, which tells
 * pick() the oldest.
 */
#include "platform/services/ObjectPool.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace zf {

ZF_REGISTER_COMPONENT(ObjectPool);

void ObjectPool::pool::declareFields(FieldVisitor& f) {
    f.field("poolName", poolName);
    f.field("objectTemplate", objectTemplate);
    f.field("size", size);
}

void ObjectPool::declareFields(FieldVisitor& f) { f.field("pools", pools); }

void ObjectPool::awake() {
    for (const pool& settings : pools) fill(settings);
}

void ObjectPool::fill(const pool& settings) {
    if (!settings.objectTemplate || settings.size < 1) {
        reportOnce("pool \"" + settings.poolName + "\" has no template or no size");
        return;
    }
    // The first pool of a name wins; a later one is reported and makes no copies.
    if (filledNamed(settings.poolName)) {
        reportOnce("pool \"" + settings.poolName + "\" is named twice");
        return;
    }
    // Copies are made under a switched-off holder, so none of them runs a creation step yet.
    World& w = world();
    GameObject& holder = w.createObject(gameObject().name + " (filling)", &transform());
    holder.setActive(false);
    Filled filled{settings.poolName, {}};
    for (int32_t i = 0; i < settings.size; ++i) {
        GameObject& copy = w.instantiate(*settings.objectTemplate, &holder.transform());
        // Each copy is switched off itself before it leaves the holder, since after that no
        // switched-off parent keeps it inactive.
        copy.setActive(false);
        copy.transform().setParent(nullptr);
        filled.copies.push_back({&copy, 0});
    }
    // Destroyed only after the loop has moved every copy out from under it.
    w.destroy(holder);
    filled_.push_back(std::move(filled));
}

GameObject* ObjectPool::Take(const std::string& poolName, const Vec3& position, const Quat& rotation) {
    Filled* filled = filledNamed(poolName);
    if (!filled || filled->copies.empty()) {
        reportOnce("has no pool named \"" + poolName + "\"");
        return nullptr;
    }
    Copy& copy = pick(*filled);
    // Counting starts at 1, so 0 stays reserved for copies never taken.
    copy.takenAt = ++takes_;
    GameObject& object = *copy.object;
    object.setActive(false); // a copy still out starts over at its new place
    object.transform().setPositionAndRotation(position, rotation);
    object.setActive(true);
    // A reused body may still carry the speed of its last use.
    for (Rigidbody* body : object.getComponentsInChildren<Rigidbody>()) {
        body->setVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
    }
    return &object;
}

// Returns the first switched-off copy, else the one with the lowest takenAt: with all out at 4, 2
// and 3, the second is chosen. The pool must not be empty, which Take() checks beforehand.
ObjectPool::Copy& ObjectPool::pick(Filled& filled) {
    Copy* oldest = &filled.copies.front();
    for (Copy& c : filled.copies) {
        if (!c.object->activeSelf()) return c;
        if (c.takenAt < oldest->takenAt) oldest = &c;
    }
    return *oldest;
}

int ObjectPool::capacity(const std::string& poolName) const {
    const Filled* filled = filledNamed(poolName);
    return filled ? static_cast<int>(filled->copies.size()) : 0;
}

bool ObjectPool::owns(const GameObject& object) const {
    for (const Filled& filled : filled_)
        for (const Copy& c : filled.copies)
            if (c.object == &object) return true;
    return false;
}

void ObjectPool::Despawn(GameObject& object) {
    // Every pool component found is asked, so callers need not know where the object came from.
    for (ObjectPool* pools : object.world().findObjectsOfType<ObjectPool>(true))
        if (pools->owns(object)) {
            object.setActive(false);
            return;
        }
    object.world().destroy(object);
}

ObjectPool::Filled* ObjectPool::filledNamed(const std::string& poolName) {
    for (Filled& filled : filled_)
        if (filled.poolName == poolName) return &filled;
    return nullptr;
}

const ObjectPool::Filled* ObjectPool::filledNamed(const std::string& poolName) const {
    for (const Filled& filled : filled_)
        if (filled.poolName == poolName) return &filled;
    return nullptr;
}

void ObjectPool::reportOnce(const std::string& problem) {
    // insert() reports success only for a new text, so each distinct problem is logged once per
    // component.
    if (reported_.insert(problem).second) Log::error(gameObject().path() + ": object pool " + problem);
}

GameObject* ObjectPool::TakeAt(Component& asker, const std::string& poolName, bool& reportedMissing) {
    if (auto* pools = asker.world().findObjectOfType<ObjectPool>())
        return pools->Take(poolName, asker.transform().position(), asker.transform().rotation());
    // The flag belongs to the caller and covers only a missing component; an unknown pool name is
    // reported by Take().
    if (!reportedMissing) Log::error(asker.gameObject().path() + ": no object pool in the scene");
    reportedMissing = true;
    return nullptr;
}

} // namespace zf
