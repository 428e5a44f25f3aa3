/*
 * Registers the level list's data types and the level scene's components, each under a text name.
 * The names are literals, so renaming a class leaves its registered name as it was, while changing
 * a literal changes the name the type is known by.
 */
#include "game/level/LevelTypes.h"

#include "game/level/CanvasManager.h"
#include "game/level/GameManager.h"
#include "game/level/LevelLoopDriver.h"
#include "game/level/LevelsList.h"
#include "game/level/ProgressBar.h"
#include "game/level/SocialStuff.h"

namespace game {

void RegisterLevelTypes() {
  ml::Register<LocationSettings>("LocationSettings");
  ml::Register<LocationSettingsList>("LocationSettingsList");
  ml::Register<LocationsWithLevels>("LocationsWithLevels");
  ml::Register<LevelsList>("LevelsList");
  ml::Register<CanvasManager>("CanvasManager");
  ml::Register<GameManager>("GameManager");
  ml::Register<SocialStuff>("SocialStuff");
  ml::Register<LevelLoopDriver>("LevelLoopDriver");
  ml::Register<ProgressBar>("ProgressBar");
}

}  // namespace game
