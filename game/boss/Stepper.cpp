/*
 * Passes the runner's animation events on through the player: steps to the matching foot,
 * EnableHit to the boss; a missing link drops the event.
 */
#include "game/boss/Stepper.h"

#include "game/boss/Boss.h"
#include "game/player/Feet.h"
#include "game/player/Player.h"

namespace game {

void Stepper::LeftStep() {
  Player* p = player.Get();
  if (Feet* foot = p ? p->leftFeet.Get() : nullptr) foot->Step();
}

void Stepper::RightStep() {
  Player* p = player.Get();
  if (Feet* foot = p ? p->rightFeet.Get() : nullptr) foot->Step();
}

void Stepper::EnableHit() {
  Player* p = player.Get();
  if (Boss* b = p ? p->boss.Get() : nullptr) b->playerAllowed = true;
}

}  // namespace game
