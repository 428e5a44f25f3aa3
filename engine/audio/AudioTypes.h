#pragma once
// Registration of the audio layer's types and installation of its mixer.

namespace ml {

// AudioClip (and its layer record), AudioSource.
void RegisterAudioTypes();
// Adds the AudioMixer to the scene manager (once). The platform finds it with
// AudioMixer::Find() and drives Mix from its audio callback.
void InstallAudio(int outputRate = 44100);

}  // namespace ml
