/*
 * Once touched, steers the runner toward x = 0 every frame until it is inside the dead band, then
 * goes idle again.
 */
#include "game/track/Aligner.h"

#include <cmath>

#include "game/player/Player.h"
#include "game/player/TouchInput.h"

namespace game {

void Aligner::OnFirstFrame() {
  // Idle until the runner touches it.
  SetEnabled(false);
}

void Aligner::Action(const ml::ControllerHit&) {
  if (TouchInput* touch = touchInput.Get()) touch->IgnoreInput(true);
  if (Player* runner = player.Get()) runner->ResetHorizontalMovement();
  SetEnabled(true);
}

void Aligner::OnFrame() {
  Player* runner = player.Get();
  if (!runner) return;
  const float x = runner->transform().position().x;
  if (std::abs(x) < shift) {
    SetEnabled(false);
    return;
  }
  // Repeated each frame because Player clears its steering after use. With shift 0.5, x = -2 gives
  // +0.5.
  runner->MoveHorizontal(x < 0.0f ? shift : -shift);
}

}  // namespace game
