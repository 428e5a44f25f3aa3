#pragma once
// A trigger across the track that takes steering away and pulls the runner back to
// the centre line. Steering stays off afterwards: what follows (the duel) needs none.
#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"
#include "game/player/IAction.h"

namespace game {

class Aligner : public GameClass, public IAction {
 public:
  // Both the dead band around the centre line and the sideways push per frame.
  float shift = 0.5f;

  void Action(const ml::ControllerHit& hit) override;

  static void Reflect(ml::TypeBuilder<Aligner>& t) {
    t.Base<GameClass>().Field("shift", &Aligner::shift);
  }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace game
