/*
 * Registers the audio layer's reflected types under the names given here as strings.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace ml {

void RegisterAudioTypes() {
  Register<SynthLayer>("SynthLayer");
  Register<AudioClip>("AudioClip");
  Register<AudioSource>("AudioSource");
}

}  // namespace ml
