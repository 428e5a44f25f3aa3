/*
 * Carries play, stop and volume commands from the main thread to the mixing thread and sums the
 * active voices into an output buffer. Post fills one vector under the lock; TakeCommands swaps it
 * with a second one and applies the commands in posting order. Mix and Advance both take commands
 * first and then move every voice on, but only Mix reads samples. A voice with id 0 is free, and
 * resetting a voice to its defaults is how it ends.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneManager.h"

namespace ml {

namespace {
constexpr int kScratchFrames = 1024;
}

AudioMixer::AudioMixer(int outputRate) : System(kPlace, {}), outputRate_(outputRate) {
  // Both vectors get full capacity because they trade places at each hand-over, and Post never
  // goes beyond it, so posting does not reallocate.
  posted_.reserve(kMaxCommands);
  applying_.reserve(kMaxCommands);
  scratch_.resize(static_cast<size_t>(kScratchFrames) * 2);
}

AudioMixer* AudioMixer::Find() {
  return SceneManager::Get().FindSystem<AudioMixer>();
}

void AudioMixer::PostPlay(uint64_t voice, std::shared_ptr<const ClipSamples> samples,
                          int sampleRate, float volume, float pitch, bool loop) {
  Post({CommandKind::Play, voice, std::move(samples), sampleRate, volume, pitch, loop});
}

void AudioMixer::PostPlay(uint64_t voice, const std::shared_ptr<const std::vector<float>>& samples,
                          int sampleRate, float volume, float pitch, bool loop) {
  // The vector is copied, so later changes to the caller's samples are not heard.
  PostPlay(voice, std::make_shared<const ClipSamples>(*samples), sampleRate, volume, pitch, loop);
}

void AudioMixer::PostStop(uint64_t voice) {
  Post({CommandKind::Stop, voice, {}, 0, 0, 0, false});
}

void AudioMixer::PostVolume(uint64_t voice, float volume) {
  Post({CommandKind::Volume, voice, {}, 0, volume, 0, false});
}

void AudioMixer::PostStopAll() {
  Post({CommandKind::StopAll, 0, {}, 0, 0, 0, false});
}

void AudioMixer::Post(Command command) {
  std::lock_guard guard(lock_);
  // Whatever was posted before a stop-all would be undone by it anyway.
  if (command.kind == CommandKind::StopAll) posted_.clear();
  // Tested after the clearing above, so a stop-all finds room even when the queue was full.
  if (posted_.size() >= static_cast<size_t>(kMaxCommands)) {
    dropped_.fetch_add(1);
    return;
  }
  posted_.push_back(std::move(command));
}

void AudioMixer::TakeCommands() {
  {
    std::unique_lock guard(lock_, std::try_to_lock);
    if (!guard.owns_lock()) return;  // the main thread is posting; take them next time
    // The lock is held only for the exchange. `applying_` was emptied after the last round, so the
    // main thread gets an empty vector back.
    std::swap(posted_, applying_);
  }
  for (Command& command : applying_) Apply(command);
  applying_.clear();
}

void AudioMixer::Apply(Command& command) {
  auto named = [&]() -> Voice* {
    for (Voice& v : voices_) {
      if (v.id == command.voice) return &v;
    }
    return nullptr;
  };
  switch (command.kind) {
    case CommandKind::Play: {
      // A voice with the same id is reused, so playing again restarts that sound instead of
      // layering a second one.
      Voice* voice = named();
      if (!voice) voice = &FreeVoice();
      voice->id = command.voice;
      voice->samples = std::move(command.samples);
      voice->position = 0.0;
      // Combines pitch with rate conversion: pitch 2 with 44100 Hz samples on a 48000 Hz output
      // steps 1.8375 samples per frame.
      voice->step = static_cast<double>(command.pitch) * command.sampleRate / outputRate_;
      voice->volume = command.volume;
      voice->loop = command.loop;
      voice->started = ++playCounter_;
      break;
    }
    case CommandKind::Stop:
      // Nothing happens if the sound has already ended or its voice was taken by another.
      if (Voice* voice = named()) *voice = Voice();
      break;
    case CommandKind::Volume:
      if (Voice* voice = named()) voice->volume = command.volume;
      break;
    case CommandKind::StopAll:
      for (Voice& v : voices_) v = Voice();
      break;
  }
}

AudioMixer::Voice& AudioMixer::FreeVoice() {
  Voice* oldest = &voices_[0];
  for (Voice& v : voices_) {
    if (v.id == 0) return v;
    if (v.started < oldest->started) oldest = &v;
  }
  return *oldest;  // every voice is busy: the sound started longest ago gives way
}

void AudioMixer::MixVoice(Voice& voice, float* out, int frames, int channels) {
  // Samples not rendered yet are rendered here, on the mixing thread. The reference lives only as
  // long as the voice holds its samples, hence the return right after the reset below.
  const std::vector<float>& s = voice.samples->Get();
  const double n = static_cast<double>(s.size());
  for (int f = 0; f < frames; ++f) {
    if (voice.position >= n) {
      // An empty looping sound has to end too, since the remainder of a division by zero is not a
      // usable position.
      if (!voice.loop || s.empty()) {
        voice = Voice();
        return;
      }
      // Keeps the overshoot, so the loop stays in time: position 101.5 of 100 samples becomes 1.5.
      voice.position = std::fmod(voice.position, n);
    }
    const size_t i = static_cast<size_t>(voice.position);
    const float frac = static_cast<float>(voice.position - static_cast<double>(i));
    const float a = s[i];
    // After the last sample a loop blends into its first one, and a single play blends into
    // silence. With a = 0.4, b = 0.8 and frac = 0.25 the value is 0.5 before volume.
    const float b = i + 1 < s.size() ? s[i + 1] : (voice.loop ? s[0] : 0.0f);
    const float v = (a + (b - a) * frac) * voice.volume;
    for (int c = 0; c < channels; ++c) out[f * channels + c] += v;
    voice.position += voice.step;
  }
}

void AudioMixer::Mix(float* out, int frames, int channels) {
  TakeCommands();
  channels = std::clamp(channels, 1, 2);
  const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
  std::fill(out, out + count, 0.0f);
  int active = 0;
  for (Voice& voice : voices_) {
    if (voice.id == 0) continue;
    MixVoice(voice, out, frames, channels);
    // MixVoice clears the id of a voice that ended in this buffer, so it is tested again.
    if (voice.id != 0) ++active;
  }
  // Muted voices still advance, so a sound comes back at the point it has reached.
  const float gain = muted_.load() ? 0.0f : masterVolume_.load();
  // Clamping waits until all voices are summed, so loud voices of opposite sign can still cancel
  // out.
  for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i] * gain, -1.0f, 1.0f);
  activeVoices_.store(active);
  if (tap_) tap_(out, frames, channels);
}

// MixVoice's walk through the samples without reading them: the same positions, the
// same end and the same loops, frame by frame.
void AudioMixer::AdvanceVoice(Voice& voice, int frames) {
  // The frame count is known without rendering, and Get brings rendered samples to that same
  // length, so both walks end alike.
  const double n = static_cast<double>(voice.samples->frameCount());
  for (int f = 0; f < frames; ++f) {
    if (voice.position >= n) {
      if (!voice.loop || n == 0.0) {
        voice = Voice();
        return;
      }
      voice.position = std::fmod(voice.position, n);
    }
    voice.position += voice.step;
  }
}

void AudioMixer::Advance(int frames) {
  TakeCommands();
  int active = 0;
  for (Voice& voice : voices_) {
    if (voice.id == 0) continue;
    AdvanceVoice(voice, frames);
    if (voice.id != 0) ++active;
  }
  activeVoices_.store(active);
}

void AudioMixer::MixInt16(int16_t* out, int frames, int channels) {
  // Clamped here as well as in Mix, because the chunk size divides by it: 2048 floats hold 2048
  // mono or 1024 stereo frames.
  channels = std::clamp(channels, 1, 2);
  const int chunk = static_cast<int>(scratch_.size()) / channels;
  for (int done = 0; done < frames; done += chunk) {
    const int now = std::min(chunk, frames - done);
    Mix(scratch_.data(), now, channels);
    int16_t* dst = out + static_cast<size_t>(done) * static_cast<size_t>(channels);
    for (int i = 0; i < now * channels; ++i) {
      // Mix keeps values within [-1, 1], so the result stays within -32767 to 32767 and cannot
      // overflow.
      dst[i] = static_cast<int16_t>(std::lrint(scratch_[static_cast<size_t>(i)] * 32767.0f));
    }
  }
}

}  // namespace ml
