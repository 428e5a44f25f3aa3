/*
 * Puts Stepper and Boss into the type registry by name.
 */
#include "game/boss/BossTypes.h"

#include "game/boss/Boss.h"
#include "game/boss/Stepper.h"

namespace game {

void RegisterBossTypes() {
  ml::Register<Stepper>("Stepper");
  ml::Register<Boss>("Boss");
}

}  // namespace game
