#include "game/core/CoreTypes.h"

#include "game/core/GameClass.h"
#include "game/core/GameSettings.h"
#include "game/core/MorphingSettings.h"
#include "game/core/PlayerParams.h"
#include "game/lobby/ObstacleIcon.h"

namespace game {

void RegisterCoreTypes() {
  ml::Register<GameClass>("GameClass");
  ml::Register<GameSettings>("GameSettings");
  ml::Register<MorphingSetting>("MorphingSetting");
  ml::Register<MorphingSettings>("MorphingSettings");
  ml::Register<ParamMorphing>("ParamMorphing");
  ml::Register<PlayerParam>("PlayerParam");
  ml::Register<PlayerParams>("PlayerParams");
  ml::Register<ObstacleIcon>("ObstacleIcon");
}

}  // namespace game
