#pragma once
#include <vector>

#include "platform/animation/AnimatorController.h"

namespace zf {

/// The parameter values of one animator, indexed like its controller's parameters, and the
/// tests transitions make on them.
class AnimatorParameters {
public:
    /// Back to the controller's defaults (no controller: no parameters).
    void reset(const AnimatorController* controller);

    size_t size() const { return values_.size(); }
    ParameterValue& at(int index) { return values_[static_cast<size_t>(index)]; }
    const ParameterValue& at(int index) const { return values_[static_cast<size_t>(index)]; }

    /// Whether every condition of the transition holds now.
    bool holds(const AnimatorTransition& transition) const;
    /// The transition was taken: the triggers it tested are used up.
    void consumeTriggers(const AnimatorTransition& transition);

private:
    bool holds(const TransitionCondition& condition) const;

    const AnimatorController* controller_ = nullptr;
    std::vector<ParameterValue> values_;
};

} // namespace zf
