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
  // The runner stands still until its run starts, so its first place is the start line.
  if (!started_) {
    startZ_ = z;
    started_ = true;
  }
  image->fillAmount = Progress(startZ_, finishZ, z);
  // Past the finish the bar has said all it can; the duel's numbers need the room.
  if (image->fillAmount >= 1.0f) sceneObject().SetActive(false);
}

}  // namespace game
