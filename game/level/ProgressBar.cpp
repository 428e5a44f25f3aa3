#include "game/level/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "game/player/Player.h"

namespace game {

float ProgressBar::Progress(float startZ, float endZ, float z) {
  const float length = endZ - startZ;
  if (!(length > 0.0f)) return 0.0f;
  return std::clamp((z - startZ) / length, 0.0f, 1.0f);
}

void ProgressBar::OnFrame() {
  const Player* runner = player.Get();
  ml::UiImage* image = fill.Get();
  if (!runner || !image) return;
  const float z = runner->transform().position().z;
  // The bar belongs to the run: hidden in the lobby, it shows from the first stride on,
  // and where the runner stood then is the start line.
  if (!started_) {
    startZ_ = z;
    started_ = runner->isMoving;
    for (ml::SceneObject* part : sceneObject().children()) part->SetActive(started_);
    if (!started_) return;
  }
  image->fillAmount = Progress(startZ_, finishZ, z);
  // Past the finish the bar has said all it can; the duel's numbers need the room.
  if (image->fillAmount >= 1.0f) sceneObject().SetActive(false);
}

}  // namespace game
