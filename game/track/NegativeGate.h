#pragma once
// Marks the gates below it (normally the two gates of a pair) as a negative pair:
// both of them reduce. A gate reads the nearest marker at its creation step.
#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"

namespace game {

class NegativeGate : public GameClass {
 public:
  bool isNegative = false;

  static void Reflect(ml::TypeBuilder<NegativeGate>& t) {
    t.Base<GameClass>().Field("isNegative", &NegativeGate::isNegative);
  }
};

}  // namespace game
