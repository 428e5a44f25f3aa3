#include "game/track/DistanceAlpha.h"

#include "engine/tween/Tween.h"
#include "game/player/Player.h"

namespace game {

bool DistanceAlpha::CloseEnough() const {
  const Player* runner = player.Get();
  return runner && transform().position().z - runner->transform().position().z < distance;
}

void DistanceAlpha::OnFirstFrame() {
  // Without a runner (a test scene) the object simply stays where it was placed.
  if (!player || CloseEnough()) {
    SetEnabled(false);
    return;
  }
  AddPosition(transform(), NaN, bottomPos, NaN);
}

void DistanceAlpha::OnFrame() {
  if (!CloseEnough()) return;
  SetEnabled(false);
  ml::Tween::MoveY(sceneObject(), transform().position().y - bottomPos, animTime)
      .SetEase(ml::Ease::Linear);
}

}  // namespace game
