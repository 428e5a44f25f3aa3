#pragma once
// Tuning of the run and of the gates' values.
#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"

namespace game {

class GameSettings : public ml::Asset {
 public:
  float playerSpeed = 5.0f;            // forward speed when the player's own speed is unset
  float playerHorizontalSpeed = 5.0f;  // sideways shift of a frame -> sideways speed
  float mainGatesCoeff = 1.5f;         // threshold factor for the main parameter's gates
  float secondaryGatesCoeff = 0.7f;    // factor for the other picked parameters' gates
  float wallBoxingTime = 1.0f;         // seconds of boxing at a wall that holds

  static void Reflect(ml::TypeBuilder<GameSettings>& t) {
    t.Field("playerSpeed", &GameSettings::playerSpeed)
        .Field("playerHorizontalSpeed", &GameSettings::playerHorizontalSpeed)
        .Field("mainGatesCoeff", &GameSettings::mainGatesCoeff)
        .Field("secondaryGatesCoeff", &GameSettings::secondaryGatesCoeff)
        .Field("wallBoxingTime", &GameSettings::wallBoxingTime);
  }
};

}  // namespace game
