#pragma once
// The boss at the end of the track. So far only what the runner's side needs: the flag
// that lets the player's next tap start a blow, which the character's animation events
// set again through Stepper::EnableHit.
#include "game/core/GameClass.h"

namespace game {

class Boss : public GameClass {
 public:
  bool playerAllowed = true;
};

}  // namespace game
