#pragma once
// The end of the track: publishes where the finish line is and lets the confetti fly
// a moment after the boss is beaten.
#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"

namespace game {

class Finish : public GameClass {
 public:
  ml::Ref<ml::SceneObject> confetti;  // inactive in the level template
  float confettiDelay = 0.5f;

  static void Reflect(ml::TypeBuilder<Finish>& t) {
    t.Base<GameClass>()
        .Field("confetti", &Finish::confetti)
        .Field("confettiDelay", &Finish::confettiDelay);
  }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  void ShowConfetti();
};

}  // namespace game
