#pragma once
// Plays an AudioClip through the AudioMixer. Play and Stop are main-thread calls;
// they post commands that the mixer applies on its own (audio) thread. Whether a
// source is playing is worked out on the main thread from the time it started, so
// it is the same in every run, with or without an audio device.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ml {

class AudioSource final : public Component {
 public:
  AssetRef<AudioClip> clip;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback speed; 2 is an octave up
  bool loop = false;
  bool playOnAwake = false;  // plays whenever it becomes active

  static void Reflect(TypeBuilder<AudioSource>& t);

  // Plays the clip from its start (again, if it is playing). Writes a "sound"
  // trace event with the clip's name. Nothing happens without a clip.
  void Play();
  void Stop();
  bool isPlaying() const;
  // Changes the volume, also of the sound now playing.
  void SetVolume(float newVolume);

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  uint64_t VoiceId() const;

  bool playing_ = false;
  double startedAt_ = 0.0;  // unscaled seconds
  float playLength_ = 0.0f;
};

}  // namespace ml
