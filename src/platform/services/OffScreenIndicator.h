#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zf {

class Transform;

/// Arrows at the screen edge toward targets (the tutorial points the way with them, the siege
/// alerts toward doorways under attack and unseen attackers).
class OffScreenIndicator : public Component {
    ZF_COMPONENT(OffScreenIndicator)
public:
    struct Indicator {
        Transform* target = nullptr;
        int style = 0;
        /// Only an arrow at the edge: nothing while the target is in view.
        bool edgeOnly = false;
        /// A short text shown with the arrow; empty for none.
        std::string label;
    };

    /// Adds an arrow toward the target; a target that already has one keeps it as it was.
    void AddIndicator(Transform* target, int style, bool edgeOnly = false);
    void RemoveIndicator(Transform* target);
    /// The target has an arrow.
    bool HasIndicator(const Transform* target) const;
    /// Sets the text of the target's arrow; nothing when the target has none.
    void SetLabel(const Transform* target, std::string label);
    const std::vector<Indicator>& indicators() const { return indicators_; }

private:
    std::vector<Indicator> indicators_;
};

} // namespace zf
