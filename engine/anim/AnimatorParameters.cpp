/*
 * Keeps one animator's parameter values and tests transition conditions against them. Values sit
 * in the controller's parameter order, so the index stored in a condition finds its value
 * directly. A caller tests with HoldAll and calls ConsumeTriggers only once the transition really
 * fires, since testing changes nothing.
 */
#include "engine/anim/AnimatorParameters.h"

namespace ml {

void AnimatorParameters::Reset(const AnimatorController& controller) {
  values_.resize(controller.parameters.size());
  for (size_t i = 0; i < values_.size(); ++i) {
    const AnimatorParameter& p = controller.parameters[i];
    // A trigger starts unset even if `defaultBool` was authored for it.
    values_[i] =
        Value{p.type == AnimatorParameterType::Bool && p.defaultBool, p.defaultFloat, p.defaultInt};
  }
}

bool AnimatorParameters::Holds(const AnimatorCondition& c) const {
  const Value& v = values_[static_cast<size_t>(c.parameterIndex)];
  const bool isFloat = c.parameterType == AnimatorParameterType::Float;
  // Whole numbers compare exactly.
  const double number = isFloat ? static_cast<double>(v.number) : static_cast<double>(v.whole);
  // Double holds every int and float exactly: 16777217 stays greater than a threshold of 16777216,
  // where float would make them equal.
  const double threshold = c.threshold;
  switch (c.mode) {
    case AnimatorConditionMode::If:
      return v.flag;
    case AnimatorConditionMode::IfNot:
      return !v.flag;
    case AnimatorConditionMode::Greater:
      return number > threshold;
    case AnimatorConditionMode::Less:
      return number < threshold;
    case AnimatorConditionMode::Equals:
      return number == threshold;
    case AnimatorConditionMode::NotEqual:
      return number != threshold;
  }
  return false;
}

bool AnimatorParameters::HoldAll(const AnimatorTransition& transition) const {
  // A transition without conditions holds at once, leaving only its exit time to wait for.
  for (const AnimatorCondition& c : transition.conditions) {
    if (!Holds(c)) return false;
  }
  return true;
}

void AnimatorParameters::ConsumeTriggers(const AnimatorTransition& transition) {
  for (const AnimatorCondition& c : transition.conditions) {
    const auto index = static_cast<size_t>(c.parameterIndex);
    // Bools keep their value, so they go on holding for later transitions.
    if (c.parameterType == AnimatorParameterType::Trigger) {
      values_[index].flag = false;
    }
  }
}

}  // namespace ml
