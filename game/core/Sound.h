#pragma once
// One named sound of the audio manager.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"

namespace game {

struct Sound {
  std::string soundName;  // what Play and Stop are given
  ml::AssetRef<ml::AudioClip> clip;
  ml::Ref<ml::AudioSource> source;  // made by the manager at its creation step
  float volume = 1.0f;
  bool loop = false;  // plays round until stopped (the ambience)

  static void Reflect(ml::TypeBuilder<Sound>& t) {
    t.Field("soundName", &Sound::soundName)
        .Field("clip", &Sound::clip)
        .Field("source", &Sound::source)
        .Field("volume", &Sound::volume)
        .Field("loop", &Sound::loop);
  }
};

}  // namespace game
