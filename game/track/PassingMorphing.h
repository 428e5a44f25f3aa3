#pragma once
// One entry of an obstacle's passing rule. A threshold of 0 or above asks for a layer
// bigger than it; a negative one asks for a layer smaller than its magnitude.
#include "engine/core/Reflection.h"
#include "game/core/MorphingNames.h"

namespace game {

struct PassingMorphing {
  MorphingNames passingMorphing = MorphingNames::Neck;
  float minValue = 0.0f;

  static void Reflect(ml::TypeBuilder<PassingMorphing>& t) {
    t.Field("passingMorphing", &PassingMorphing::passingMorphing)
        .Field("minValue", &PassingMorphing::minValue);
  }
};

}  // namespace game
