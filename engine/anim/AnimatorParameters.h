#pragma once
// The run-time values of a controller's parameters for one animator.
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace ml {

class AnimatorParameters {
 public:
  // Every parameter back to its authored default; triggers unset.
  void Reset(const AnimatorController& controller);

  bool GetFlag(int index) const { return values_[static_cast<size_t>(index)].flag; }
  float GetFloat(int index) const { return values_[static_cast<size_t>(index)].number; }
  int GetInt(int index) const { return values_[static_cast<size_t>(index)].whole; }
  void SetFlag(int index, bool value) { values_[static_cast<size_t>(index)].flag = value; }
  void SetFloat(int index, float value) { values_[static_cast<size_t>(index)].number = value; }
  void SetInt(int index, int value) { values_[static_cast<size_t>(index)].whole = value; }

  bool Holds(const AnimatorCondition& condition) const;
  bool HoldAll(const AnimatorTransition& transition) const;
  // Unsets the triggers a fired transition tested.
  void ConsumeTriggers(const AnimatorTransition& transition);

 private:
  struct Value {
    bool flag = false;  // bools and triggers
    float number = 0.0f;
    int whole = 0;
  };
  std::vector<Value> values_;
};

}  // namespace ml
