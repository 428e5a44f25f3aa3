#include "engine/audio/AudioTypes.h"

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"

namespace ml {

void RegisterAudioTypes() {
  Register<SynthLayer>("SynthLayer");
  Register<AudioClip>("AudioClip");
  Register<AudioSource>("AudioSource");
}

void InstallAudio(int outputRate) {
  SceneManager& manager = SceneManager::Get();
  if (manager.GetSystem<AudioMixer>()) return;
  manager.AddSystem(std::make_unique<AudioMixer>(outputRate));
}

}  // namespace ml
