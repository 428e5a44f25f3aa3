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

}  // namespace ml
