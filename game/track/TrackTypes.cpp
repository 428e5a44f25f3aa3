/*
 * Registers the track types under their class names in one call. It covers the names that
 * RegisterObstacleTypes and RegisterTrackHelperTypes enter, apart from GameClass, and adds the
 * gates, the marker for negative pairs and the obstacle rule with its entries. A type that belongs
 * to one of those smaller sets as well therefore has a line in both places.
 */
#include "game/track/TrackTypes.h"

#include "game/track/Aligner.h"
#include "game/track/Booster.h"
#include "game/track/Break.h"
#include "game/track/BreakWall.h"
#include "game/track/DistanceAlpha.h"
#include "game/track/Enemy.h"
#include "game/track/Finish.h"
#include "game/track/Gate.h"
#include "game/track/Moat.h"
#include "game/track/Modifier.h"
#include "game/track/ModifierParameters.h"
#include "game/track/MorphingTest.h"
#include "game/track/Mover.h"
#include "game/track/Mud.h"
#include "game/track/NegativeGate.h"
#include "game/track/Obstacle.h"
#include "game/track/PassingMorphing.h"
#include "game/track/Trampoline.h"
#include "game/track/YFollowCamera.h"

namespace game {

void RegisterTrackTypes() {
  // Gates and their records (a record before the types that hold it).
  ml::Register<ModifierParameters>("ModifierParameters");
  // The passingMorphings field of Obstacle is a list of this record, which is why it goes in ahead
  // of Obstacle.
  ml::Register<PassingMorphing>("PassingMorphing");
  ml::Register<NegativeGate>("NegativeGate");
  ml::Register<Modifier>("Modifier");
  ml::Register<Gate>("Gate");
  ml::Register<Booster>("Booster");
  // The obstacles and enemies.
  ml::Register<Obstacle>("Obstacle");
  ml::Register<BreakWall>("BreakWall");
  ml::Register<Break>("Break");
  ml::Register<MorphingTest>("MorphingTest");
  ml::Register<Moat>("Moat");
  ml::Register<Mud>("Mud");
  ml::Register<Trampoline>("Trampoline");
  ml::Register<Enemy>("Enemy");
  // The track helpers.
  ml::Register<Aligner>("Aligner");
  ml::Register<YFollowCamera>("YFollowCamera");
  ml::Register<Mover>("Mover");
  ml::Register<DistanceAlpha>("DistanceAlpha");
  ml::Register<Finish>("Finish");
}

}  // namespace game
