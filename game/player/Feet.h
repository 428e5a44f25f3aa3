#pragma once
// One foot of the runner. While the mud has it switched on, every footstep of the run
// animation leaves a step effect on the ground beside it.
#include "engine/assets/Template.h"
#include "engine/core/Reflection.h"
#include "engine/fx/EffectPool.h"
#include "game/core/GameClass.h"

namespace game {

class Feet : public GameClass {
 public:
  bool isLeft = false;
  ml::AssetRef<ml::Template> effectTemplate;  // the step effect; given by Activate
  bool isActive = false;
  float playerDamage = GameClass::NaN;  // written by the mud; nothing reads it

  // `marks`: copies of the effect to show (the mud's, made while loading); without
  // them each step makes a new copy of the template.
  void Activate(bool status, ml::AssetRef<ml::Template> effectTemplate_,
                ml::EffectPool* marks = nullptr);
  // Leaves one step effect, if switched on and given one.
  void Step();

  static void Reflect(ml::TypeBuilder<Feet>& t);

 protected:
  void OnFirstFrame() override;

 private:
  ml::EffectPool* marks_ = nullptr;
};

}  // namespace game
