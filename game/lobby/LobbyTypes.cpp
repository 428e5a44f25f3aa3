/*
 * Registers the lobby's component classes under fixed string names, one call for each class, so
 * they are known to the engine by those names.
 */
#include "game/lobby/LobbyTypes.h"

#include "game/lobby/Lobby.h"
#include "game/lobby/ModifierButton.h"
#include "game/lobby/ObstacleAlarm.h"
#include "game/lobby/ObstacleIndicator.h"

namespace game {

void RegisterLobbyTypes() {
  ml::Register<Lobby>("Lobby");
  ml::Register<ModifierButton>("ModifierButton");
  ml::Register<ObstacleIndicator>("ObstacleIndicator");
  ml::Register<ObstacleAlarm>("ObstacleAlarm");
}

}  // namespace game
