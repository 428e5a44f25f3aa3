/*
 * Passes the event's sound name on to the audio manager, and does nothing without one.
 */
#include "game/core/SoundEvents.h"

#include "game/core/AudioManager.h"

namespace game {

void SoundEvents::PlaySound(const std::string& name) {
  if (AudioManager* audio = audioManager.Get()) audio->Play(name);
}

}  // namespace game
