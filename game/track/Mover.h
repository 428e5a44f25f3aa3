#pragma once
// Moves a track object (a gate, say) there and back for ever, from its first frame
// until a touch stops it where it is.
#include <glm/glm.hpp>

#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"

namespace game {

class Mover : public GameClass {
 public:
  glm::vec3 moveTo{1.0f, 0.0f, 0.0f};  // from the starting local position to the far end
  float moveTime = 1.0f;               // seconds one way
  float startDelay = 0.0f;
  int tween = 0;  // the running movement; 0 before the first frame

  // Final: the object stays where it is and never moves again.
  void StopMoving();

  static void Reflect(ml::TypeBuilder<Mover>& t) {
    t.Base<GameClass>()
        .Field("moveTo", &Mover::moveTo)
        .Field("moveTime", &Mover::moveTime)
        .Field("startDelay", &Mover::startDelay)
        .Method("StopMoving", &Mover::StopMoving);
  }

 protected:
  void OnFirstFrame() override;
};

}  // namespace game
