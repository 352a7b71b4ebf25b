#include "platform/services/OffScreenIndicator.h"

#include <algorithm>

namespace zf {

ZF_REGISTER_COMPONENT(OffScreenIndicator);

void OffScreenIndicator::AddIndicator(Transform* target, int style) {
    if (!target) return;
    for (auto& i : indicators_)
        if (i.target == target) return;
    indicators_.push_back({target, style});
}

void OffScreenIndicator::RemoveIndicator(Transform* target) {
    std::erase_if(indicators_, [target](const Indicator& i) { return i.target == target; });
}

} // namespace zf
