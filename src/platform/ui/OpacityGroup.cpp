/*
 * Works out the opacity and flags acting on an object by walking from it up through its ancestors.
 * Nothing is cached, so a changed group counts at the next query.
 */
#include "platform/ui/OpacityGroup.h"

#include <algorithm>

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"

namespace zf {

ZF_REGISTER_COMPONENT(OpacityGroup);

void OpacityGroup::declareFields(FieldVisitor& f) {
    f.field("alpha", alpha);
    f.field("blocksRaycasts", blocksRaycasts);
    f.field("interactable", interactable);
    f.field("ignoreParentGroups", ignoreParentGroups);
}

namespace {
// A disabled group is skipped together with its ignoreParentGroups. An enabled one that ignores
// its parents still applies itself before the walk stops.
template <class Fn>
void forEachGroup(GameObject& object, Fn&& fn) {
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        auto* g = t->gameObject().getComponent<OpacityGroup>();
        if (!g || !g->enabled()) continue;
        fn(*g);
        if (g->ignoreParentGroups) return;
    }
}
} // namespace

void OpacityGroup::setAlpha(float value) { alpha = std::clamp(value, 0.0f, 1.0f); }

float OpacityGroup::effectiveAlpha(GameObject& object) {
    float a = 1;
    // Clamped again because alpha can be set without setAlpha; groups of 0.5 and 0.8 give 0.4.
    forEachGroup(object, [&](OpacityGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return a;
}

bool OpacityGroup::effectiveInteractable(GameObject& object) {
    bool on = true;
    forEachGroup(object, [&](OpacityGroup& g) { on = on && g.interactable; });
    return on;
}

bool OpacityGroup::effectiveBlocksRaycasts(GameObject& object) {
    bool on = true;
    forEachGroup(object, [&](OpacityGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

} // namespace zf
