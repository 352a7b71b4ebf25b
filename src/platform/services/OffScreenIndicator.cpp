/*
 * Keeps a list of indicators in the order they were added, at most one per target, with targets
 * compared by pointer.
 */
#include "platform/services/OffScreenIndicator.h"

#include <algorithm>

namespace zf {

ZF_REGISTER_COMPONENT(OffScreenIndicator);

void OffScreenIndicator::AddIndicator(Transform* target, int style, bool edgeOnly) {
    if (!target || HasIndicator(target)) return;
    indicators_.push_back({target, style, edgeOnly, {}});
}

void OffScreenIndicator::RemoveIndicator(Transform* target) {
    // A target without an indicator, or a null one, leaves the list unchanged.
    std::erase_if(indicators_, [target](const Indicator& i) { return i.target == target; });
}

bool OffScreenIndicator::HasIndicator(const Transform* target) const {
    return std::any_of(indicators_.begin(), indicators_.end(),
                       [target](const Indicator& i) { return i.target == target; });
}

void OffScreenIndicator::SetLabel(const Transform* target, std::string label) {
    for (Indicator& i : indicators_)
        if (i.target == target) {
            i.label = std::move(label);
            // Stopping here is enough, because AddIndicator() never lists a target twice.
            return;
        }
}

} // namespace zf
