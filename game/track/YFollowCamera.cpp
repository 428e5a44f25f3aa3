/*
 * Turns the rig's height following on at a hit; without a rig, nothing happens.
 */
#include "game/track/YFollowCamera.h"

#include "game/core/Follower.h"

namespace game {

void YFollowCamera::Action(const ml::ControllerHit&) {
  if (Follower* rig = follower.Get()) rig->FollowY(true);
}

}  // namespace game
