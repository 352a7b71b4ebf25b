/*
 * Keeps one animator's parameter values and tests transitions against them. reset() copies the
 * defaults in the controller's order, so one parameterIndex fits both lists. holds() only reads,
 * while consumeTriggers() clears the tested trigger flags and belongs after the transition is
 * taken.
 */
#include "platform/animation/AnimatorParameters.h"

#include <algorithm>
#include <cmath>

namespace zf {

void AnimatorParameters::reset(const AnimatorController* controller) {
    controller_ = controller;
    values_.clear();
    if (!controller) return;
    for (const auto& p : controller->parameters()) values_.push_back(p.defaultValue);
}

bool AnimatorParameters::holds(const AnimatorTransition& transition) const {
    // With no conditions this is true at once, as all_of is for an empty list.
    return std::all_of(transition.conditions.begin(), transition.conditions.end(),
                       [this](const TransitionCondition& c) { return holds(c); });
}

bool AnimatorParameters::holds(const TransitionCondition& c) const {
    const ParameterValue& v = at(c.parameterIndex);
    const bool isInt =
        controller_->parameters()[static_cast<size_t>(c.parameterIndex)].type == AnimatorParameterType::Int;
    const float number = isInt ? static_cast<float>(v.integer) : v.number;
    switch (c.mode) {
    case ConditionMode::IsTrue:
    case ConditionMode::Set: return v.flag;
    case ConditionMode::IsFalse: return !v.flag;
    case ConditionMode::Greater: return number > c.threshold;
    case ConditionMode::Less: return number < c.threshold;
    // Compares integers with the rounded threshold: 2.6 matches 3. Greater and Less use the
    // unrounded threshold, so 3 is still greater than 2.6.
    case ConditionMode::Equals: return v.integer == static_cast<int>(std::lround(c.threshold));
    case ConditionMode::NotEqual: return v.integer != static_cast<int>(std::lround(c.threshold));
    }
    return false;
}

void AnimatorParameters::consumeTriggers(const AnimatorTransition& transition) {
    for (const auto& c : transition.conditions)
        if (c.mode == ConditionMode::Set) at(c.parameterIndex).flag = false;
}

} // namespace zf
