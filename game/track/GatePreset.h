#pragma once
// Level-template aid until the lobby sets the gates up: at its first frame it sets up
// the first gate below it (and so its partner) as an obstacle would, with an authored
// parameter and values. Remove it from a template once the lobby configures the gates,
// or they would be set up twice.
#include <string>

#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"

namespace game {

class GatePreset : public GameClass {
 public:
  std::string paramName;
  float secondaryVal = 0.42f;      // the obstacles' bound: 0.6 × the default 0.7
  float mainVal = GameClass::NaN;  // NaN: a secondary pair with drawn values

  static void Reflect(ml::TypeBuilder<GatePreset>& t);

 protected:
  void OnFirstFrame() override;
};

}  // namespace game
