/*
 * Numbers component classes, switches components on and off and passes their timed sequences to
 * the World. A class gets its number when first seen, and learn() stores cast results under it for
 * the inline lookups in ComponentTypes to read. setEnabled() runs callbacks only while the object
 * is active in its hierarchy and the component is not destroyed; otherwise just the flag changes.
 */
#include "platform/core/Component.h"

#include <typeindex>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ReferenceSlots.h"
#include "platform/core/World.h"

namespace zf {

Component::Component() = default;
// Only the enabled flag is copied; owner, serial and lifecycle flags start fresh, so a clone
// begins unattached and not yet awoken.
Component::Component(const Component& other) : enabled_(other.enabled_) {}
Component::~Component() = default;

uint32_t Component::classIndexOf(const Component& c) {
    static std::unordered_map<std::type_index, uint32_t> classes;
    // size() is read before the insertion, so the first class gets 0 and the next 1; a known class
    // keeps its number.
    return classes.try_emplace(std::type_index(typeid(c)), static_cast<uint32_t>(classes.size())).first->second;
}

uint32_t ComponentTypes::newQueryIndex() {
    static uint32_t next = 0;
    return next++;
}

bool ComponentTypes::learn(const Component& c, uint32_t cls, uint32_t query, bool (*test)(const Component*)) {
    if (answers_.size() <= cls) answers_.resize(cls + 1);
    std::vector<int8_t>& row = answers_[cls];
    // New cells are -1, so a lookup can tell a question not yet asked from a stored no.
    if (row.size() <= query) row.resize(query + 1, -1);
    const bool answer = test(&c);
    row[query] = answer ? 1 : 0;
    return answer;
}

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) return;
    if (enabled && !enabledCalled_) {
        // Set before the callback, so an onEnable that disables its own component still gets
        // onDisable.
        enabledCalled_ = true;
        onEnable();
        if (!started_) world().pendingStart_.push_back(this);
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        onDisable();
    }
}

RoutineId Component::startRoutine(Routine routine) {
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) {
        Log::error(std::string("a timed sequence cannot start on the inactive object \"") +
                   (owner_ ? owner_->path() : std::string("?")) + "\"; activate it first");
        return 0;
    }
    return world().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    if (owner_) world().routines().stop(id);
}

void Component::stopAllRoutines() {
    if (owner_) world().routines().stopAllOf(this);
}

} // namespace zf
