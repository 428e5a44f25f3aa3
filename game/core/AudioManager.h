#pragma once
// Plays the game's named sounds, honouring the sound switch. Animation events and
// controls call Play and Stop by name.
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"
#include "game/core/Sound.h"

namespace game {

class AudioManager : public GameClass {
 public:
  float swordWhooshSpeed = 10.0f;
  std::vector<Sound> sounds;

  // Starts the first sound of that name from its beginning, if sound is on.
  void Play(const std::string& name);
  // Stops the first sound of that name, whatever the switch says.
  void Stop(const std::string& name);
  void EnableSound(bool status) { soundEnabled = status; }

  static void Reflect(ml::TypeBuilder<AudioManager>& t);

 protected:
  void OnCreate() override;

 private:
  ml::AudioSource* Find(const std::string& name) const;
};

}  // namespace game
