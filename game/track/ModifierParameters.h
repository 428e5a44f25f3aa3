#pragma once
// A morph layer with an amount in percent: what an enemy does to the runner's body.
#include <string>

#include "engine/core/Reflection.h"

namespace game {

struct ModifierParameters {
  std::string morphing;  // a layer name as spelled in MorphingNames
  int value = 0;         // percent, as Player::SetShape takes it in add mode

  static void Reflect(ml::TypeBuilder<ModifierParameters>& t) {
    t.Field("morphing", &ModifierParameters::morphing).Field("value", &ModifierParameters::value);
  }
};

}  // namespace game
