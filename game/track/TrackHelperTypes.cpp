/*
 * Registers the track helpers under their class names, with GameClass at the front because Mover,
 * for one, names it as its base in Reflect.
 */
#include "game/track/TrackHelperTypes.h"

#include "game/track/Aligner.h"
#include "game/track/DistanceAlpha.h"
#include "game/track/Finish.h"
#include "game/track/Mover.h"
#include "game/track/YFollowCamera.h"

namespace game {

void RegisterTrackHelperTypes() {
  ml::Register<GameClass>("GameClass");
  ml::Register<Aligner>("Aligner");
  ml::Register<YFollowCamera>("YFollowCamera");
  ml::Register<Mover>("Mover");
  ml::Register<DistanceAlpha>("DistanceAlpha");
  ml::Register<Finish>("Finish");
}

}  // namespace game
