#pragma once
// An enemy on the track. So far only what the runner's contact handler needs: the
// punch it delivers a moment after the runner touches the enemy's collider.
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/GameClass.h"

namespace game {

class Modifier;

class Enemy : public GameClass {
 public:
  // Every gate of the level, copied by the lobby's play button before the obstacles take
  // theirs; none when the level has no gates.
  static std::optional<std::vector<ml::Ref<Modifier>>> modifiersListCopy;

  // Called by the runner's contact handler `pushDelay` seconds after the touch.
  virtual void Punch() {}
};

}  // namespace game
