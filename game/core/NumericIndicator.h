#pragma once
// The number that floats above the runner. Gates add to it, enemies compare their
// power with it and change it, and in the duel it sizes the boss's blows and drops with
// each of them. It never shows below 0; every change also shows a DamageText.
#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/UiText.h"
#include "game/core/DamageText.h"
#include "game/core/GameClass.h"

namespace game {

class NumericIndicator : public GameClass {
 public:
  ml::Ref<ml::UiText> valueText;
  ml::Ref<ml::Transform> target;  // the point the number floats above
  ml::Ref<DamageText> damageText;
  float offset = 0.5f;
  int initValue = 100;
  ml::Ref<ml::Transform> camera;
  int indicatorValue = 0;

  int IndicatorValue() const { return indicatorValue; }
  void IndicatorValue(int value);
  // Changes the number (never below 0) and returns the unraised sum.
  int AddValue(int value);
  // "Center" for gains; "Left" or "Right" at random for losses and zero changes.
  static std::string Placement(int value);
  // a + b held to the range of int: a huge gain or loss stops at the largest or
  // smallest number instead of wrapping around to the other sign.
  static int SaturatingSum(int a, int b);

  static void Reflect(ml::TypeBuilder<NumericIndicator>& t);

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  void ShowValue();
  void AddValueMethod(int value) { AddValue(value); }
};

}  // namespace game
