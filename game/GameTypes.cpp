#include "game/GameTypes.h"

#include "game/boss/BossTypes.h"
#include "game/core/CoreTypes.h"
#include "game/core/SettingsView.h"
#include "game/level/LevelTypes.h"
#include "game/lobby/LobbyTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/track/GateTypes.h"
#include "game/track/ObstacleTypes.h"
#include "game/track/TrackHelperTypes.h"

namespace game {

void RegisterGameTypes() {
  RegisterCoreTypes();
  RegisterLevelTypes();
  RegisterPlayerTypes();
  RegisterBossTypes();
  RegisterGateTypes();
  RegisterSettingsTypes();
  RegisterTrackHelperTypes();
  RegisterLobbyTypes();
  RegisterObstacleTypes();
}

}  // namespace game
