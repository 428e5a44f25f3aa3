/*
 * Checks ml::Synthesizer by measuring what it renders: a test builds layers, renders them to
 * samples and judges length, peak, pitch or brightness with small helpers. Most layers start from
 * Tone, whose flat envelope holds the peak at the layer's volume, and then change the few fields
 * the test is about. Envelope is also called directly, without rendering, to pin its level at
 * chosen times.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/Synthesizer.h"

namespace {

constexpr int kRate = ml::AudioClip::kSampleRate;

// With no decay and full sustain the level reaches 1 after 10 ms, stays there until the duration
// ends, then falls over 50 ms. A 0.2 s tone is therefore about 0.25 s long.
ml::SynthLayer Tone(float frequency, float duration) {
  ml::SynthLayer l;
  l.frequency = frequency;
  l.duration = duration;
  l.attack = 0.01f;
  l.decay = 0.0f;
  l.sustain = 1.0f;
  l.release = 0.05f;
  return l;
}

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

// Upward zero crossings in [from, to) seconds: the frequency times the span.
int Crossings(const std::vector<float>& s, float from, float to) {
  int n = 0;
  // Starting one sample after from keeps s[i - 1] in range when from is 0. The end is not compared
  // with the clip's size, so callers stay inside it: 0.54 s fits a 0.5 s tone with its 0.05 s
  // release.
  for (size_t i = static_cast<size_t>(from * kRate) + 1; i < static_cast<size_t>(to * kRate); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) ++n;
  }
  return n;
}

TEST(Synthesizer, LengthCoversTheLatestLayerWithItsRelease) {
  struct Case {
    std::vector<std::pair<float, float>> delayAndDuration;  // release 0.1 each
    size_t frames;
  };
  // The last case lists the latest layer first: it ends at 0.5 + 0.1 + 0.1 = 0.7 s and the other
  // at 0.2 s, so the order of layers must not matter.
  const Case cases[] = {
      {{{0.0f, 0.2f}}, static_cast<size_t>(std::ceil(0.3 * kRate))},
      {{{0.0f, 0.1f}, {0.25f, 0.05f}}, static_cast<size_t>(std::ceil(0.4 * kRate))},
      {{{0.5f, 0.1f}, {0.0f, 0.1f}}, static_cast<size_t>(std::ceil(0.7 * kRate))},
  };
  for (const Case& c : cases) {
    std::vector<ml::SynthLayer> layers;
    for (auto [delay, duration] : c.delayAndDuration) {
      ml::SynthLayer l = Tone(440, duration);
      l.delay = delay;
      l.release = 0.1f;
      layers.push_back(l);
    }
    EXPECT_NEAR(static_cast<double>(ml::Synthesizer().Render(layers, 1).size()),
                static_cast<double>(c.frames), 1.0);
  }
}

TEST(Synthesizer, EnvelopeRisesDecaysHoldsAndReleases) {
  ml::SynthLayer l;
  l.attack = 0.01f;
  l.decay = 0.02f;
  l.sustain = 0.5f;
  l.duration = 0.1f;
  l.release = 0.1f;
  // The release falls with the square of the time left: at 0.15 s half of it remains, which gives
  // 0.5 * 0.5 * 0.5 = 0.125, where a straight line would give 0.25.
  const std::pair<float, float> cases[] = {
      {-0.1f, 0.0f}, {0.0f, 0.0f}, {0.005f, 0.5f},  {0.01f, 1.0f}, {0.03f, 0.5f},
      {0.08f, 0.5f}, {0.1f, 0.5f}, {0.15f, 0.125f}, {0.2f, 0.0f},  {0.5f, 0.0f},
  };
  for (auto [t, level] : cases) {
    EXPECT_NEAR(ml::Synthesizer::Envelope(l, t), level, 1e-4) << "at " << t;
  }
  // Decay falls monotonically toward the sustain level.
  EXPECT_GT(ml::Synthesizer::Envelope(l, 0.015f), ml::Synthesizer::Envelope(l, 0.025f));
}

TEST(Synthesizer, ReleaseStartsFromWhereANoteCutShortHadGot) {
  ml::SynthLayer l;
  l.attack = 0.2f;  // longer than the note
  l.duration = 0.1f;
  l.release = 0.1f;
  // Half of the 0.2 s attack has run when the note ends, so the release starts from 0.5 and not
  // from the sustain level.
  EXPECT_NEAR(ml::Synthesizer::Envelope(l, 0.1f), 0.5f, 1e-4);
  EXPECT_NEAR(ml::Synthesizer::Envelope(l, 0.15f), 0.125f, 1e-4);
}

TEST(Synthesizer, ToneStartsAndEndsSilentAndPeaksAtItsVolume) {
  ml::SynthLayer l = Tone(440, 0.2f);
  l.volume = 0.6f;
  const auto s = ml::Synthesizer().Render({l}, 1);
  EXPECT_EQ(s.front(), 0.0f);
  for (size_t i = s.size() - 10; i < s.size(); ++i) EXPECT_LT(std::abs(s[i]), 1e-3);
  EXPECT_NEAR(Peak(s), 0.6f, 0.01f);
  // The first 5 ms are still in the attack, well below the peak.
  const std::vector<float> start(s.begin(), s.begin() + kRate / 200);
  // The envelope is at most 0.5 here, half way up the 10 ms attack, so the samples stay under 0.6
  // * 0.5 = 0.3.
  EXPECT_LT(Peak(start), 0.35f);
}

TEST(Synthesizer, PitchFollowsFrequencySweepAndVibrato) {
  const auto steady = ml::Synthesizer().Render({Tone(441, 0.5f)}, 1);
  EXPECT_NEAR(Crossings(steady, 0.1f, 0.4f), 441 * 0.3, 2);

  ml::SynthLayer sweep = Tone(200, 0.5f);
  sweep.frequencyEnd = 800;
  const auto s = ml::Synthesizer().Render({sweep}, 1);
  // Even in pitch: 200 Hz to 800 Hz passes 400 Hz half way.
  EXPECT_NEAR(Crossings(s, 0.24f, 0.26f), 400 * 0.02, 2);
  // The pitch still climbs from about 757 Hz to 800 Hz in this window, so its mean is a little
  // under 800; the 0.98 allows for that.
  EXPECT_NEAR(Crossings(s, 0.48f, 0.5f), 800 * 0.02 * 0.98, 2);
  EXPECT_NEAR(Crossings(s, 0.5f, 0.54f), 800 * 0.04, 2);  // the release keeps the end pitch

  ml::SynthLayer wobble = Tone(441, 0.5f);
  // At 5 Hz one vibrato period lasts 0.2 s: 0.4 s holds two whole ones, and the first two
  // stretches of 0.1 s are the raised and the lowered half.
  wobble.vibratoRate = 5;
  wobble.vibratoDepth = 2;
  const auto w = ml::Synthesizer().Render({wobble}, 1);
  // Over whole vibrato periods the pitch averages out; the upper half wave is higher
  // (about 47 crossings against 41).
  EXPECT_NEAR(Crossings(w, 0.0f, 0.4f), 441 * 0.4, 4);
  EXPECT_GT(Crossings(w, 0.0f, 0.1f), Crossings(w, 0.1f, 0.2f) + 4);
}

TEST(Synthesizer, LoudMixesAreScaledDownInsteadOfClipping) {
  std::vector<ml::SynthLayer> layers;
  for (int i = 0; i < 5; ++i) {
    ml::SynthLayer l = Tone(110.0f * static_cast<float>(i + 1), 0.2f);
    l.waveform = ml::Waveform::Square;
    layers.push_back(l);
  }
  // Five square waves that sound together, doubled, add up to more than the limit, so the peak
  // must land on kHeadroom itself.
  const auto loud = ml::Synthesizer().Render(layers, 2.0f);
  EXPECT_NEAR(Peak(loud), ml::Synthesizer::kHeadroom, 1e-5);

  ml::SynthLayer quiet = Tone(440, 0.2f);
  quiet.volume = 0.3f;
  EXPECT_NEAR(Peak(ml::Synthesizer().Render({quiet}, 1.0f)), 0.3f, 0.01f);  // not raised
}

TEST(Synthesizer, WaveformsStayCentredAndInRange) {
  for (ml::Waveform w : {ml::Waveform::Sine, ml::Waveform::Square, ml::Waveform::Triangle,
                         ml::Waveform::Saw, ml::Waveform::Noise}) {
    ml::SynthLayer l = Tone(300, 0.3f);
    l.waveform = w;
    // At a quarter duty a plain square wave would average (0.25 - 0.75) * 0.5 = -0.25, far outside
    // the 0.02 allowed below, so this also tests that the offset is taken out.
    l.dutyCycle = 0.25f;
    l.volume = 0.5f;
    const auto s = ml::Synthesizer().Render({l}, 1);
    double sum = 0;
    for (float v : s) sum += v;
    EXPECT_NEAR(sum / static_cast<double>(s.size()), 0.0, 0.02) << static_cast<int>(w);
    EXPECT_GT(Peak(s), 0.3f) << static_cast<int>(w);
    EXPECT_LE(Peak(s), 0.98f) << static_cast<int>(w);
  }
}

// Mean squared step between samples over mean square: high for bright sounds.
double Brightness(const std::vector<float>& s) {
  double steps = 0, power = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    steps += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    power += s[i] * s[i];
  }
  // White noise gives about 2, as neighbouring samples are unrelated; slow waves give values near
  // 0. The signal must not be silent, or this divides zero by zero.
  return steps / power;
}

TEST(Synthesizer, FiltersShapeTheNoise) {
  ml::SynthLayer noise = Tone(1, 0.3f);
  noise.waveform = ml::Waveform::Noise;
  const double plain = Brightness(ml::Synthesizer().Render({noise}, 1));
  noise.filter = ml::FilterKind::Lowpass;
  noise.cutoff = 500;
  const double low = Brightness(ml::Synthesizer().Render({noise}, 1));
  noise.filter = ml::FilterKind::Highpass;
  noise.cutoff = 8000;
  const double high = Brightness(ml::Synthesizer().Render({noise}, 1));
  EXPECT_LT(low, plain / 20);
  EXPECT_GT(high, plain);
}

TEST(Synthesizer, NoiseIsTheSameForTheSameSeed) {
  ml::SynthLayer noise = Tone(1, 0.05f);
  noise.waveform = ml::Waveform::Noise;
  const auto a = ml::Synthesizer().Render({noise}, 1);
  const auto b = ml::Synthesizer().Render({noise}, 1);
  // The first two renders keep the default seed and come from separate synthesizers, so their
  // equality shows that no random state carries over.
  noise.seed = 2;
  const auto c = ml::Synthesizer().Render({noise}, 1);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

}  // namespace
