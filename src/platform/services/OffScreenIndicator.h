#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace zf {

class Transform;

/// Arrows at the screen edge toward targets (the tutorial points the way with them).
class OffScreenIndicator : public Component {
    ZF_COMPONENT(OffScreenIndicator)
public:
    struct Indicator {
        Transform* target = nullptr;
        int style = 0;
    };

    void AddIndicator(Transform* target, int style);
    void RemoveIndicator(Transform* target);
    const std::vector<Indicator>& indicators() const { return indicators_; }

private:
    std::vector<Indicator> indicators_;
};

} // namespace zf
