/*
 * Checks audio clips from their JSON recipe to the samples they render. The shipped sounds are
 * loaded from the content folder and measured, while small recipes written to a temporary folder
 * test validation and volume. The last tests build clips in memory to check when rendering happens
 * and who owns the result. The synthesis mode and the queue of clips waiting to be rendered are
 * shared by the whole process, so a test that touches them has to put them in a known state first.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/assets/ContentLibrary.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/Synthesizer.h"
#include "tests/support/CaseName.h"

namespace {

// Each parameter is a file name without its extension, which the test also expects as the clip's
// name.
class GameSounds : public testing::TestWithParam<const char*> {
 protected:
  // Comes before any Load, which needs the audio types to be known to the library.
  void SetUp() override { ml::RegisterAudioTypes(); }
};

// Bounds length and loudness and looks at both ends: a sound that starts at zero and finishes
// within 0.001 of it begins and stops without a click. Taking absolute values makes a negative
// peak count too.
TEST_P(GameSounds, LoadsShortCleanAndAudible) {
  ml::ContentLibrary library(ML_CONTENT_DIR);
  const std::string path = std::string("audio/") + GetParam() + ".json";
  const auto& clip = library.Load<ml::AudioClip>(path);
  EXPECT_EQ(clip.name(), GetParam());
  EXPECT_GT(clip.length(), 0.02f);
  EXPECT_LT(clip.length(), 2.0f);
  const auto& s = clip.samples();
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  EXPECT_GT(peak, 0.25f);
  EXPECT_LE(peak, ml::Synthesizer::kHeadroom);
  EXPECT_EQ(s.front(), 0.0f);
  EXPECT_LT(std::abs(s.back()), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Recipes, GameSounds,
                         testing::Values("punch", "whoosh", "gate", "wallBreak", "splash", "jump",
                                         "win", "lose", "click", "step", "boing", "hit"),
                         [](const testing::TestParamInfo<const char*>& sound) {
                           return testcase::NamePart(sound.param);
                         });

class ClipFiles : public testing::Test {
 protected:
  // The folder carries the running test's name, so tests of this fixture do not write into each
  // other's files.
  void SetUp() override {
    ml::RegisterAudioTypes();
    root_ =
        std::filesystem::temp_directory_path() /
        (std::string("ml_clip_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "audio");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::filesystem::path root_;
};

// An author finds a mistake by its file and JSON path, so both are compared exactly. The second
// case has a valid layer first, to show that the index is the faulty layer's. Delay and duration
// are wrong only together, so that error names the layer and no single field.
TEST_F(ClipFiles, BadParametersNameTheFileAndField) {
  struct Case {
    const char* layers;
    const char* jsonPath;
  };
  const Case cases[] = {
      {R"([{"duration": 0}])", "/layers/0/duration"},
      {R"([{}, {"sustain": 1.5}])", "/layers/1/sustain"},
      {R"([{"frequency": 30000}])", "/layers/0/frequency"},
      {R"([{"frequencyEnd": -5}])", "/layers/0/frequencyEnd"},
      {R"([{"release": -0.1}])", "/layers/0/release"},
      {R"([{"dutyCycle": 1}])", "/layers/0/dutyCycle"},
      {R"([{"resonance": 0}])", "/layers/0/resonance"},
      {R"([{"waveform": "piano"}])", "/layers/0/waveform"},
      {R"([{"filter": "comb"}])", "/layers/0/filter"},
      {R"([{"pitch": 2}])", "/layers/0/pitch"},
      {R"([{"delay": 9.9, "duration": 0.5}])", "/layers/0"},
      {R"([])", "/layers"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string path = "audio/bad" + std::to_string(i) + ".json";
    std::ofstream(root_ / path) << R"({"type": "AudioClip", "layers": )" << cases[i].layers << "}";
    ml::ContentLibrary library(root_);
    try {
      library.Load<ml::AudioClip>(path);
      // Reached only if Load did not throw. ADD_FAILURE records the failure and lets the remaining
      // cases run.
      ADD_FAILURE() << cases[i].layers << " loaded";
    } catch (const ml::ContentError& e) {
      EXPECT_EQ(e.file(), path);
      EXPECT_EQ(e.jsonPath(), cases[i].jsonPath) << e.what();
    }
  }
}

// The clip's volume multiplies the layer's: 0.5 · 0.8 gives the peak of 0.4. The negative volume
// fails first, and the same library must still load the good file afterwards.
TEST_F(ClipFiles, ClipVolumeIsCheckedAndApplied) {
  std::ofstream(root_ / "audio/loud.json")
      << R"({"type": "AudioClip", "volume": -1, "layers": [{}]})";
  std::ofstream(root_ / "audio/half.json")
      << R"({"type": "AudioClip", "volume": 0.5, "layers": [{"sustain": 1, "volume": 0.8}]})";
  ml::ContentLibrary library(root_);
  EXPECT_THROW(library.Load<ml::AudioClip>("audio/loud.json"), ml::ContentError);
  const auto& half = library.Load<ml::AudioClip>("audio/half.json");
  float peak = 0;
  for (float v : half.samples()) peak = std::max(peak, std::abs(v));
  EXPECT_NEAR(peak, 0.4f, 0.01f);
}

// Rendering again must give the clip a new buffer and leave the old one alone, because a voice may
// still be reading it. The shared pointer keeps the old samples alive, and their unchanged size
// shows they were not overwritten.
TEST(AudioClip, SamplesHandedOutStayValidWhenTheClipIsRenderedAgain) {
  ml::AudioClip clip;
  clip.layers = {ml::SynthLayer{}};
  clip.Synthesize();
  auto held = clip.sharedSamples();  // what a playing voice keeps
  const size_t before = held->Get().size();
  clip.layers[0].duration = 1.0f;
  clip.Synthesize();
  EXPECT_EQ(held->Get().size(), before);
  EXPECT_GT(clip.frameCount(), static_cast<int>(before));
}

// The browser loads its clips lazily and renders them while the page is idle; a clip
// played before its turn is rendered by the mixer. Either way each renders once, and
// to the samples a clip rendered at load has.
TEST(AudioClip, LazyClipsRenderOnceWhenTheirTurnComesOrWhenFirstUsed) {
  // The mode holds for the whole process, so the destructor restores it however the test ends;
  // otherwise later tests would load their clips lazily.
  struct LazyWhileHere {
    LazyWhileHere() { ml::AudioClip::SetSynthesis(ml::AudioClip::Synthesis::OnFirstPlay); }
    ~LazyWhileHere() { ml::AudioClip::SetSynthesis(ml::AudioClip::Synthesis::AtLoad); }
  };
  ml::SynthLayer note;
  note.waveform = ml::Waveform::Noise;
  note.filter = ml::FilterKind::Lowpass;
  note.duration = 0.3f;
  ml::AudioClip eager;
  eager.layers = {note};
  eager.Synthesize();
  // Empties the queue of clips left by earlier tests, so that the results of RenderWaitingClip
  // below speak of this test's clips alone.
  while (ml::AudioClip::RenderWaitingClip()) {
  }

  LazyWhileHere lazy;
  ml::AudioClip first, second;
  first.layers = second.layers = {note};
  first.OnLoaded();
  second.OnLoaded();
  {
    // Destroyed while still waiting for its turn; the queue must not render it or count it
    // afterwards.
    ml::AudioClip gone;
    gone.layers = {note};
    gone.OnLoaded();
  }
  EXPECT_FALSE(first.sharedSamples()->rendered());
  EXPECT_EQ(first.frameCount(), eager.frameCount());  // known before rendering
  // Asking for samples renders the clip on the spot. The recipe uses noise, so equality with the
  // eager clip also shows that the noise repeats exactly from one render to the next.
  EXPECT_EQ(second.samples(), eager.samples());       // played first: the mixer renders it
  EXPECT_TRUE(second.sharedSamples()->rendered());

  EXPECT_TRUE(ml::AudioClip::RenderWaitingClip());  // the first clip's turn
  EXPECT_TRUE(first.sharedSamples()->rendered());
  EXPECT_FALSE(ml::AudioClip::RenderWaitingClip());  // the second is done, the third gone
  EXPECT_EQ(first.samples(), eager.samples());
}

}  // namespace
