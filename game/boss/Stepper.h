#pragma once
// Receives the animation events of the runner's clips: the footsteps, and the moment
// from which the player may strike the boss again. Sits on the animator's object.
#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"

namespace game {

class Stepper : public GameClass {
 public:
  void LeftStep();
  void RightStep();
  void EnableHit();
  void Hit() {}

  static void Reflect(ml::TypeBuilder<Stepper>& t) {
    t.Base<GameClass>()
        .Method("LeftStep", &Stepper::LeftStep)
        .Method("RightStep", &Stepper::RightStep)
        .Method("EnableHit", &Stepper::EnableHit)
        .Method("Hit", &Stepper::Hit);
  }
};

}  // namespace game
