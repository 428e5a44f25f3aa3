/*
 * Ties the gate and obstacle types to the names they are registered under, with GameClass first
 * because types such as Gate and Modifier name it as their base when they describe their fields.
 */
#include "game/track/GateTypes.h"

#include "game/track/Booster.h"
#include "game/track/Gate.h"
#include "game/track/Modifier.h"
#include "game/track/ModifierParameters.h"
#include "game/track/NegativeGate.h"
#include "game/track/Obstacle.h"
#include "game/track/PassingMorphing.h"

namespace game {

void RegisterGateTypes() {
  ml::Register<GameClass>("GameClass");
  ml::Register<ModifierParameters>("ModifierParameters");
  ml::Register<PassingMorphing>("PassingMorphing");
  ml::Register<NegativeGate>("NegativeGate");
  ml::Register<Modifier>("Modifier");
  ml::Register<Gate>("Gate");
  ml::Register<Booster>("Booster");
  ml::Register<Obstacle>("Obstacle");
}

}  // namespace game
