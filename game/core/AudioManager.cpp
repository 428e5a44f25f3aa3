/*
 * Gives each listed sound an audio source of its own on this object, then plays and stops them by
 * name.
 */
#include "game/core/AudioManager.h"

namespace game {

void AudioManager::Reflect(ml::TypeBuilder<AudioManager>& t) {
  t.Base<GameClass>()
      .Field("swordWhooshSpeed", &AudioManager::swordWhooshSpeed)
      .Field("sounds", &AudioManager::sounds)
      .Method("Play", &AudioManager::Play)
      .Method("Stop", &AudioManager::Stop)
      .Method("EnableSound", &AudioManager::EnableSound);
}

void AudioManager::OnCreate() {
  audioManager = this;
  for (Sound& sound : sounds) {
    auto& source = sceneObject().AddComponent<ml::AudioSource>();
    source.clip = sound.clip;
    source.volume = sound.volume;
    source.loop = sound.loop;
    sound.source = &source;
  }
}

// The first entry wins when names repeat; an unknown name gives null, which Play and Stop ignore.
ml::AudioSource* AudioManager::Find(const std::string& name) const {
  for (const Sound& sound : sounds) {
    if (sound.soundName == name) return sound.source.Get();
  }
  return nullptr;
}

void AudioManager::Play(const std::string& name) {
  if (!soundEnabled) return;
  if (ml::AudioSource* source = Find(name)) source->Play();
}

// Unlike Play, this ignores soundEnabled: Ambience stops its loop after the switch is already off.
void AudioManager::Stop(const std::string& name) {
  if (ml::AudioSource* source = Find(name)) source->Stop();
}

}  // namespace game
