#include "game/boss/BossTypes.h"

#include "game/boss/Boss.h"

namespace game {

void RegisterBossTypes() {
  ml::Register<Boss>("Boss");
}

}  // namespace game
