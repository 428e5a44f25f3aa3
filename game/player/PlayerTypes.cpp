/*
 * Ties each type to a string equal to its class name, in one function that has to run before those
 * names are looked up. PlayerBodyParts is a plain record, registered as well because Player keeps
 * a list of them.
 */
#include "game/player/PlayerTypes.h"

#include "game/player/CameraShake.h"
#include "game/player/Feedback.h"
#include "game/player/Feet.h"
#include "game/player/Player.h"
#include "game/player/PlayerBodyParts.h"
#include "game/player/PlayerTrigger.h"
#include "game/player/Ragdoll.h"
#include "game/player/ShakeTest.h"
#include "game/player/TouchInput.h"

namespace game {

void RegisterPlayerTypes() {
  ml::Register<CameraShake>("CameraShake");
  ml::Register<ShakeTest>("ShakeTest");
  ml::Register<PlayerBodyParts>("PlayerBodyParts");
  ml::Register<Feedback>("Feedback");
  ml::Register<Feet>("Feet");
  ml::Register<Ragdoll>("Ragdoll");
  ml::Register<PlayerTrigger>("PlayerTrigger");
  ml::Register<TouchInput>("TouchInput");
  ml::Register<Player>("Player");
}

}  // namespace game
