#pragma once
// The sound of the place the level is in, looped under the game's own sounds while
// the sound switch is on. It names one of the audio manager's sounds per location, in
// the order of the location list; past the end of its list the list starts again.
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "game/core/GameClass.h"

namespace game {

class Ambience : public GameClass {
 public:
  std::vector<std::string> locationSounds;

  // The sound for a zero-based location, or "" when there is none.
  std::string SoundFor(int location) const;

  static void Reflect(ml::TypeBuilder<Ambience>& t) {
    t.Base<GameClass>().Field("locationSounds", &Ambience::locationSounds);
  }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  std::string sound_;
  bool playing_ = false;
};

}  // namespace game
