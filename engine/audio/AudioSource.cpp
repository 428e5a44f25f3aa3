/*
 * Starts and stops a clip by posting to the mixer, while keeping its own record of the start time
 * and length. isPlaying answers from that record alone, so nothing comes back from the mixing
 * thread and a missing mixer changes only what is heard.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/core/SceneManager.h"

namespace ml {

namespace {
// The lower limit also keeps Play from dividing the clip's length by zero or a negative pitch.
constexpr float kLowestPitch = 0.05f;
constexpr float kHighestPitch = 8.0f;
}  // namespace

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

uint64_t AudioSource::VoiceId() const {
  const ObjectHandle h = Handle();
  // Generation in the high half, index in the low: generation 3, index 5 gives 12884901893.
  return (static_cast<uint64_t>(h.generation) << 32) | h.index;
}

void AudioSource::Play() {
  if (!clip) return;
  SceneManager& manager = SceneManager::Get();
  const float speed = std::clamp(pitch, kLowestPitch, kHighestPitch);
  playing_ = true;
  startedAt_ = manager.time().unscaledTime;
  // A 2 second clip at speed 2 lasts 1 second.
  playLength_ = clip->length() / speed;
  if (AudioMixer* mixer = AudioMixer::Find()) {
    clip->PrepareToPlay();
    mixer->PostPlay(VoiceId(), clip->sharedSamples(), AudioClip::kSampleRate, volume, speed, loop);
  }
  if (EventTrace& trace = manager.trace(); trace.active())
    trace.Emit("sound", {{"clip", clip->name()}});
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  if (AudioMixer* mixer = AudioMixer::Find()) mixer->PostStop(VoiceId());
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  if (loop) return true;
  // `playing_` stays set when a sound runs out; the elapsed time decides.
  return SceneManager::Get().time().unscaledTime - startedAt_ < playLength_;
}

void AudioSource::SetVolume(float newVolume) {
  volume = newVolume;
  if (!isPlaying()) return;
  if (AudioMixer* mixer = AudioMixer::Find()) mixer->PostVolume(VoiceId(), volume);
}

void AudioSource::OnActivate() {
  if (playOnAwake) Play();
}

void AudioSource::OnDeactivate() {
  Stop();
}

}  // namespace ml
