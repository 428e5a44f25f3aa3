#pragma once
// Every track object that reacts to the runner (gates, wall, moat, mud, trampoline,
// aligner, the height switch, the boss) implements this. The runner's contact handler
// calls it once per touch, with the collider it ran into and that collider's object.
#include "engine/physics/ControllerHit.h"

namespace game {

class IAction {
 public:
  virtual ~IAction() = default;
  virtual void Action(const ml::ControllerHit& hit) = 0;
};

}  // namespace game
