#pragma once
// Lets the clips of an animator play the game's named sounds: a clip event
// "PlaySound" with the sound's name as its argument asks the scene's audio manager,
// which stays quiet while the sound switch is off. Sits on the animator's object.
#include <string>

#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"

namespace game {

class SoundEvents : public GameClass {
 public:
  void PlaySound(const std::string& name);

  static void Reflect(ml::TypeBuilder<SoundEvents>& t) {
    t.Base<GameClass>().Method("PlaySound", &SoundEvents::PlaySound);
  }
};

}  // namespace game
