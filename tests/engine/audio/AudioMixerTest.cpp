/*
 * Drives the mixer without an audio device by posting commands and then calling Mix, which applies
 * them and fills a buffer. Constant clips make the expected sums easy to work out, and ramp clips
 * make each output value tell the position it was read from. Every Mix call moves the voices on,
 * so the order and length of the calls are part of each expectation. The last test runs Mix on a
 * second thread while commands are still being posted.
 */
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"

namespace {

constexpr int kRate = 44100;
using Samples = std::shared_ptr<const std::vector<float>>;

Samples Constant(size_t frames, float value) {
  return std::make_shared<const std::vector<float>>(frames, value);
}

// Sample i holds i / 1000, so an output of 0.05 at full volume means that frame 50 was read.
Samples Ramp(size_t frames) {
  std::vector<float> s(frames);
  for (size_t i = 0; i < frames; ++i) s[i] = static_cast<float>(i) / 1000.0f;
  return std::make_shared<const std::vector<float>>(std::move(s));
}

// The buffer starts at 99, far outside the output range, so a frame that Mix left unwritten or
// merely added to would show.
std::vector<float> MixMono(ml::AudioMixer& mixer, int frames) {
  std::vector<float> out(static_cast<size_t>(frames), 99.0f);  // every frame is overwritten
  mixer.Mix(out.data(), frames, 1);
  return out;
}

// The first sum is 0.25 · 1 + 0.5 · 0.5 = 0.5, and a master volume of 0.5 halves it. Raising voice
// 2 to full volume gives (0.25 + 0.5) · 0.5 = 0.375.
TEST(AudioMixer, SumsSourcesWithTheirVolumesAndTheMasterVolume) {
  ml::AudioMixer mixer(kRate);
  mixer.PostPlay(1, Constant(1000, 0.25f), kRate, 1.0f, 1.0f, false);
  mixer.PostPlay(2, Constant(1000, 0.5f), kRate, 0.5f, 1.0f, false);
  std::vector<float> stereo(2 * 64);
  mixer.Mix(stereo.data(), 64, 2);
  for (float v : stereo) EXPECT_FLOAT_EQ(v, 0.5f);
  EXPECT_EQ(mixer.activeVoiceCount(), 2);

  mixer.SetMasterVolume(0.5f);
  for (float v : MixMono(mixer, 64)) EXPECT_FLOAT_EQ(v, 0.25f);
  mixer.PostVolume(2, 1.0f);
  for (float v : MixMono(mixer, 64)) EXPECT_FLOAT_EQ(v, 0.375f);
}

// The limit applies to the finished sum, not along the way: three voices reach 1.5 before the
// fourth brings them to 0.6, and clipping early would give 0.1. Afterwards 0.5 − 0.9 · 3 = −2.2 is
// held at −1.
TEST(AudioMixer, OutputIsLimitedToFullScale) {
  ml::AudioMixer mixer(kRate);
  for (uint64_t v = 1; v <= 3; ++v) mixer.PostPlay(v, Constant(100, 0.5f), kRate, 1, 1, false);
  mixer.PostPlay(4, Constant(100, -0.9f), kRate, 1, 1, false);
  for (float v : MixMono(mixer, 10)) EXPECT_FLOAT_EQ(v, 0.6f);
  mixer.PostStop(1);
  mixer.PostStop(2);
  mixer.PostVolume(4, 3.0f);
  for (float v : MixMono(mixer, 10)) EXPECT_FLOAT_EQ(v, -1.0f);
}

TEST(AudioMixer, MuteSilencesWithoutHoldingSoundsBack) {
  ml::AudioMixer mixer(kRate);
  mixer.PostPlay(1, Ramp(200), kRate, 1, 1, false);
  mixer.SetMuted(true);
  for (float v : MixMono(mixer, 50)) EXPECT_EQ(v, 0.0f);
  mixer.SetMuted(false);
  EXPECT_FLOAT_EQ(MixMono(mixer, 1)[0], 0.05f);  // frame 50 of the ramp
}

TEST(AudioMixer, ASoundEndsWithItsClipUnlessItLoops) {
  ml::AudioMixer mixer(kRate);
  mixer.PostPlay(1, Ramp(100), kRate, 1, 1, false);
  mixer.PostPlay(2, Ramp(100), kRate, 1, 1, true);
  // The volume command follows the play command in the queue and takes effect in the same Mix, so
  // the first buffer carries voice 1 alone.
  mixer.PostVolume(2, 0.0f);  // silent: only its life counts here
  auto out = MixMono(mixer, 150);
  for (int f = 0; f < 100; ++f) EXPECT_FLOAT_EQ(out[f], static_cast<float>(f) / 1000.0f);
  for (int f = 100; f < 150; ++f) EXPECT_EQ(out[f], 0.0f);
  EXPECT_EQ(mixer.activeVoiceCount(), 1);

  mixer.PostVolume(2, 1.0f);
  out = MixMono(mixer, 250);  // loop position 150..399
  // Voice 2 kept moving while silent: after 150 frames of a 100-frame loop it stands at frame 50,
  // so the first value here is 0.05.
  for (int f = 0; f < 250; ++f)
    EXPECT_FLOAT_EQ(out[f], static_cast<float>((150 + f) % 100) / 1000.0f) << f;
}

// The step is pitch · clip rate / output rate, so a 44100 Hz clip on a 22050 Hz output moves two
// samples a frame. With a step of 0.5 every other frame falls between two samples, and the
// tolerance accepts only an interpolated value: frame 1 gives 0.0005.
TEST(AudioMixer, PitchAndOutputRateSetTheStepThroughTheClip) {
  struct Case {
    float pitch;
    int clipRate;
    int outputRate;
    float step;
  };
  const Case cases[] = {{2, kRate, kRate, 2},
                        {0.5f, kRate, kRate, 0.5f},
                        {1, kRate, 22050, 2},
                        {1, 22050, kRate, 0.5f}};
  for (const Case& c : cases) {
    ml::AudioMixer mixer(c.outputRate);
    mixer.PostPlay(1, Ramp(400), c.clipRate, 1, c.pitch, false);
    const auto out = MixMono(mixer, 100);
    for (int f = 0; f < 100; ++f) {
      const float at = static_cast<float>(f) * c.step;
      const float expected = at < 399 ? at / 1000.0f : 0.0f;
      ASSERT_NEAR(out[f], expected, 1e-5) << "pitch " << c.pitch << " frame " << f;
    }
  }
}

TEST(AudioMixer, StopAndReplayActOnTheNamedVoiceOnly) {
  ml::AudioMixer mixer(kRate);
  mixer.PostPlay(1, Ramp(1000), kRate, 1, 1, false);
  mixer.PostPlay(2, Constant(1000, 0.5f), kRate, 1, 1, false);
  MixMono(mixer, 100);
  mixer.PostPlay(1, Ramp(1000), kRate, 1, 1, false);  // from the start again, not a second copy
  // Voice 1 restarts at ramp value 0, leaving only the 0.5 of voice 2. Had the old copy gone on,
  // its frame 100 would add 0.1.
  EXPECT_FLOAT_EQ(MixMono(mixer, 1)[0], 0.5f);
  EXPECT_EQ(mixer.activeVoiceCount(), 2);
  mixer.PostStop(2);
  EXPECT_FLOAT_EQ(MixMono(mixer, 1)[0], 0.001f);
  mixer.PostStopAll();
  EXPECT_EQ(MixMono(mixer, 1)[0], 0.0f);
  EXPECT_EQ(mixer.activeVoiceCount(), 0);
}

// Posts one voice more than the mixer holds. The first is the loud one, so the sum shows which
// voice gave way: had it stayed, 0.5 would be in the total. The quiet voices must add up to no
// more than 1, or limiting would hide the difference.
TEST(AudioMixer, WhenEveryVoiceIsBusyTheOldestGivesWay) {
  ml::AudioMixer mixer(kRate);
  for (int i = 0; i <= ml::AudioMixer::kMaxVoices; ++i) {
    mixer.PostPlay(static_cast<uint64_t>(i + 1), Constant(100, i == 0 ? 0.5f : 0.01f), kRate, 1, 1,
                   false);
  }
  EXPECT_NEAR(MixMono(mixer, 1)[0], 0.01f * ml::AudioMixer::kMaxVoices, 1e-5);
  EXPECT_EQ(mixer.activeVoiceCount(), ml::AudioMixer::kMaxVoices);
}

// Full scale is 32767 in both directions: 0.25 · 32767 = 8191.75 rounds to 8192. The second voice
// makes the sum 0.25 − 2 = −1.75, which is limited to −1 and becomes −32767.
TEST(AudioMixer, Int16OutputIsScaledAndInterleaved) {
  ml::AudioMixer mixer(kRate);
  mixer.PostPlay(1, Constant(5000, 0.25f), kRate, 1, 1, false);
  std::vector<int16_t> out(2 * 3000);
  mixer.MixInt16(out.data(), 3000, 2);  // longer than the mixer's working buffer
  for (int16_t v : out) EXPECT_EQ(v, 8192);
  mixer.PostPlay(2, Constant(5000, -2.0f), kRate, 1, 1, false);
  mixer.MixInt16(out.data(), 10, 1);
  EXPECT_EQ(out[0], -32767);
}

// Nothing calls Mix during the loop, so commands pile up: the queue takes kMaxCommands of them and
// counts the other 44 as dropped.
TEST(AudioMixer, WithNoDeviceTheQueueStaysBounded) {
  ml::AudioMixer mixer(kRate);
  const auto clip = Constant(10, 0.1f);
  for (int i = 0; i < ml::AudioMixer::kMaxCommands + 44; ++i) {
    mixer.PostPlay(static_cast<uint64_t>(i % 8 + 1), clip, kRate, 1, 1, false);
  }
  EXPECT_EQ(mixer.droppedCommands(), 44);
  mixer.PostStopAll();  // makes what waits moot, so it always gets in
  EXPECT_EQ(MixMono(mixer, 1)[0], 0.0f);
  EXPECT_EQ(mixer.droppedCommands(), 44);
}

// Two threads share the mixer: this one posts plays and stops for 40 voices, the other mixes
// without pause. What sounds meanwhile depends on timing, so only the state after a final, known
// pair of commands is checked.
TEST(AudioMixer, AMixingThreadTakesEveryCommandPostedFromTheMainThread) {
  ml::AudioMixer mixer(kRate);
  std::atomic<bool> done{false};
  std::atomic<int> buffers{0};
  std::thread device([&] {
    std::vector<float> out(2 * 256);
    while (!done.load()) {
      mixer.Mix(out.data(), 256, 2);
      buffers.fetch_add(1);
    }
  });
  const auto clip = Ramp(2000);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t voice = static_cast<uint64_t>(i % 40 + 1);
    if (i % 3 == 2) {
      mixer.PostStop(voice);
    } else {
      mixer.PostPlay(voice, clip, kRate, 0.1f, 1.0f + static_cast<float>(i % 5) * 0.1f, i % 7 == 0);
    }
    if (i % 64 == 0) std::this_thread::yield();
  }
  // A final state: one known voice alone. Wait until the device has mixed it twice.
  mixer.PostStopAll();
  mixer.PostPlay(99, Constant(1u << 20, 0.3f), kRate, 1, 1, false);
  // Bounded: a mixer that stops taking buffers fails here instead of hanging the run.
  const int seen = buffers.load();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Waits for three buffers because the one under way when the count was read may have begun
  // before the last commands were posted; the two after it began later.
  while (buffers.load() < seen + 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  // The thread is joined before the assertion, since a fatal failure returns from the test and
  // destroying a joinable std::thread ends the process. After the join this thread may call Mix
  // itself.
  done.store(true);
  device.join();
  ASSERT_GE(buffers.load(), seen + 3) << "the device thread stopped mixing";
  EXPECT_EQ(mixer.activeVoiceCount(), 1);
  EXPECT_FLOAT_EQ(MixMono(mixer, 4)[3], 0.3f);
}

}  // namespace
