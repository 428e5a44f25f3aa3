#pragma once
// What the runner has left well behind lies behind every camera of the run (the run's
// sits 6.8 units behind the runner, the duel's 4) and is never seen again before the
// level ends: a brick or a knocked-out enemy there may rest where it is, and the
// physics stops spending its steps on it.
#include "engine/physics/Rigidbody.h"
#include "game/core/GameClass.h"
#include "game/player/Player.h"

namespace game {

constexpr float kLeftBehindDistance = 10.0f;

// Puts the body to sleep where it is once it lies that far behind the runner.
inline void RestIfLeftBehind(ml::Rigidbody& body) {
  if (body.isKinematic || body.IsSleeping()) return;
  const Player* runner = GameClass::player.Get();
  if (!runner) return;
  const float behind = runner->transform().position().z - body.transform().position().z;
  if (behind > kLeftBehindDistance) body.Sleep();
}

}  // namespace game
