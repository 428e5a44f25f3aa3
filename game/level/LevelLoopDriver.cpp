#include "game/level/LevelLoopDriver.h"

#include "engine/core/SceneManager.h"
#include "game/level/GameManager.h"

namespace game {

void LevelLoopDriver::OnFrame() {
  GameManager* manager = gameManager.Get();
  if (!manager) return;
  if (!completed_ && ml::SceneManager::Get().time().sceneTime >= completeAfter) {
    completed_ = true;
    manager->LevelCompleted();
  }
  ml::SceneObject* panel = victoryPanel.Get();
  if (completed_ && !advanced_ && panel && panel->activeInHierarchy()) {
    advanced_ = true;
    manager->NextLevel();
  }
}

}  // namespace game
