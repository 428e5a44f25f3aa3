/*
 * Registers the obstacles, their test aid and the enemy under their class names, with GameClass
 * ahead of types such as Mud and MorphingTest, which name it as their base in Reflect.
 */
#include "game/track/ObstacleTypes.h"

#include "game/player/Enemy.h"
#include "game/track/Break.h"
#include "game/track/BreakWall.h"
#include "game/track/Moat.h"
#include "game/track/MorphingTest.h"
#include "game/track/Mud.h"
#include "game/track/Trampoline.h"

namespace game {

void RegisterObstacleTypes() {
  ml::Register<GameClass>("GameClass");
  ml::Register<ModifierParameters>("ModifierParameters");
  ml::Register<BreakWall>("BreakWall");
  ml::Register<Break>("Break");
  ml::Register<MorphingTest>("MorphingTest");
  ml::Register<Moat>("Moat");
  ml::Register<Mud>("Mud");
  ml::Register<Trampoline>("Trampoline");
  ml::Register<Enemy>("Enemy");
}

}  // namespace game
