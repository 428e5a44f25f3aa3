#pragma once
// What the runner, the duel and the lobby's buttons ask of the level that runs them: its
// hints, its end and its lobby. The level's manager (game/level) is the one LevelFlow and
// fills GameClass::gameManager with itself; the folders below the level call it through
// this face without seeing the level's own types.
#include "game/core/GameClass.h"

namespace game {

class Lobby;

class LevelFlow : public GameClass {
 public:
  // The hint "touch to start" on the menu panel, shown while the runner waits.
  virtual void ShowControlHint() = 0;
  virtual void HideHint() = 0;
  virtual void ShowBossHint(bool status) = 0;
  virtual void LevelCompleted() = 0;
  virtual void LevelFailed() = 0;
  // The lobby on the level's HUD, or null.
  virtual Lobby* lobby() const = 0;
};

}  // namespace game
