/*
 * Starts one endless ping-pong tween and keeps its id, which is the handle that a later stop
 * cancels it by.
 */
#include "game/track/Mover.h"

#include "engine/tween/Tween.h"

namespace game {

void Mover::OnFirstFrame() {
  tween = ml::Tween::MoveLocal(sceneObject(), transform().localPosition() + moveTo, moveTime)
              .SetDelay(startDelay)
              .SetEase(ml::Ease::InOutSine)
              .SetLoopPingPong()
              .id();
}

void Mover::StopMoving() {
  CancelTweening(tween);
}

}  // namespace game
