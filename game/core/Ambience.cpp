#include "game/core/Ambience.h"

#include "game/core/AudioManager.h"

namespace game {

std::string Ambience::SoundFor(int location) const {
  if (locationSounds.empty() || location < 0) return "";
  return locationSounds[static_cast<size_t>(location) % locationSounds.size()];
}

void Ambience::OnFirstFrame() {
  // The level manager has picked the level, and so its location, by now.
  sound_ = SoundFor(locationN);
}

void Ambience::OnFrame() {
  // A switch turned off stops the loop (a playing sound would go on otherwise), and
  // turned on again starts it.
  const bool wanted = soundEnabled && !sound_.empty();
  AudioManager* audio = audioManager.Get();
  if (wanted == playing_ || !audio) return;
  if (wanted) {
    audio->Play(sound_);
  } else {
    audio->Stop(sound_);
  }
  playing_ = wanted;
}

}  // namespace game
