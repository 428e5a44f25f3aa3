#pragma once
// Registration of the audio layer's types. The platform finds the mixer with
// AudioMixer::Find() and drives Mix from its audio callback.

namespace ml {

// AudioClip (and its layer record), AudioSource.
void RegisterAudioTypes();

}  // namespace ml
