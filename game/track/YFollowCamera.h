#pragma once
// A trigger that makes the camera rig follow the runner's height again, placed after
// the trampoline's landing zone (a short jump switches the height following off).
#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"
#include "game/player/IAction.h"

namespace game {

class YFollowCamera : public GameClass, public IAction {
 public:
  void Action(const ml::ControllerHit& hit) override;

  static void Reflect(ml::TypeBuilder<YFollowCamera>& t) { t.Base<GameClass>(); }
};

}  // namespace game
