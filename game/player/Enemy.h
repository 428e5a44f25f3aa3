#pragma once
// An enemy on the track. So far only what the runner's contact handler needs: the
// punch it delivers a moment after the runner touches the enemy's collider.
#include "game/core/GameClass.h"

namespace game {

class Enemy : public GameClass {
 public:
  // Called by the runner's contact handler `pushDelay` seconds after the touch.
  virtual void Punch() {}
};

}  // namespace game
