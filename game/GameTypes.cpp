#include "game/GameTypes.h"

#include "game/boss/BossTypes.h"
#include "game/core/CoreTypes.h"
#include "game/level/LevelTypes.h"
#include "game/lobby/LobbyTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/track/TrackTypes.h"

namespace game {

// Each folder registers its own types, in the folders' order (a folder's records may be
// fields of the folders above it).
void RegisterGameTypes() {
  RegisterCoreTypes();
  RegisterPlayerTypes();
  RegisterTrackTypes();
  RegisterBossTypes();
  RegisterLobbyTypes();
  RegisterLevelTypes();
}

}  // namespace game
