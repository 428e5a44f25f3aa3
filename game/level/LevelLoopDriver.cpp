/*
 * Checks on each frame whether the level is over, reports that to the level manager once, and
 * later asks it for the next level. The two flags are never cleared here, so one component
 * completes and advances at most once.
 */
#include "game/level/LevelLoopDriver.h"

#include <cmath>

#include "engine/core/SceneManager.h"
#include "game/level/GameManager.h"
#include "game/player/Player.h"

namespace game {

bool LevelLoopDriver::Finished() const {
  // NaN is the "no line set" mark, which leaves scene time to decide.
  if (std::isnan(completeAtZ)) return ml::SceneManager::Get().time().sceneTime >= completeAfter;
  return player && player->transform().position().z >= completeAtZ;
}

void LevelLoopDriver::OnFrame() {
  GameManager* manager = GameManager::Current();
  if (!manager) return;
  if (completes && !completed_ && Finished()) {
    completed_ = true;
    if (player) player->Move(false, false);
    manager->LevelCompleted();
  }
  // LevelCompleted shows this panel only after a delay, so the advance normally happens on a later
  // frame than the completion.
  ml::SceneObject* panel = victoryPanel.Get();
  if (autoNext && completed_ && !advanced_ && panel && panel->activeInHierarchy()) {
    advanced_ = true;
    manager->NextLevel();
  }
}

}  // namespace game
