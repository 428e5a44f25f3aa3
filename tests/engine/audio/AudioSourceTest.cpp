/*
 * Checks the component that plays a clip from a scene object, from three sides: its own playing
 * state, the sound level at the mixer and the trace line each play writes. Playing time follows
 * the engine's frames, while the mixer moves only when a test takes a sample from it, so the two
 * can be tested apart. A last test leaves the mixer out altogether.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/SceneManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TraceCapture.h"

namespace {

// Adds a mixer to the engine fixture, along with a trace capture and a clip of constant level 0.5,
// so one source at full volume reads as 0.5.
class AudioSourceTest : public support::EngineFixture {
 protected:
  void InstallSystems() override { Engine().InstallSystems<ml::AudioMixer>(); }
  void SetUp() override {
    ml::RegisterAudioTypes();
    EngineFixture::SetUp();
    clip.SetName("punch");
    clip.SetSamples(std::vector<float>(22050, 0.5f));  // half a second
  }

  // Passing false leaves the object inactive, so that a test can set fields which are read on
  // activation, such as playOnAwake.
  ml::AudioSource& MakeSource(bool activate = true) {
    ml::SceneObject& o = scene->CreateObject("Speaker");
    auto& s = o.AddComponent<ml::AudioSource>();
    s.clip = &clip;
    if (activate) scene->Activate(o);
    return s;
  }
  // Mixes a single stereo frame and returns its left channel. This applies the commands waiting in
  // the mixer and moves each voice on by a frame. It needs the installed mixer.
  static float Level() {
    float out[2];
    ml::AudioMixer::Find()->Mix(out, 1, 2);
    return out[0];
  }

  support::TraceCapture trace;
  ml::AudioClip clip;
};

TEST_F(AudioSourceTest, PlayReachesTheMixerAndTracesTheClip) {
  ml::AudioSource& s = MakeSource();
  s.volume = 0.5f;
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  // The clip's 0.5 at a source volume of 0.5.
  EXPECT_FLOAT_EQ(Level(), 0.25f);
  ASSERT_EQ(trace.Lines().size(), 1u);
  EXPECT_EQ(trace.Lines()[0]["event"], "sound") << trace.Lines()[0];
  EXPECT_EQ(trace.Lines()[0]["clip"], "punch") << trace.Lines()[0];
}

// The audio device's thread must never render a clip: in a window the first play
// renders it on the thread that plays it; headless, only what a listener hears renders.
TEST_F(AudioSourceTest, AClipRendersAtLoadAtItsFirstPlayOrWhenHeard) {
  using Synthesis = ml::AudioClip::Synthesis;
  // The mode, and whether the clip should be rendered after loading and then after its first play.
  struct Case {
    Synthesis when;
    bool atLoad;
    bool afterPlay;
  };
  const std::vector<Case> cases = {{Synthesis::AtLoad, true, true},
                                   {Synthesis::OnFirstPlay, false, true},
                                   {Synthesis::WhenHeard, false, false}};
  for (const Case& c : cases) {
    ml::AudioClip::SetSynthesis(c.when);
    ml::AudioClip made;
    made.layers = {ml::SynthLayer{}};
    made.OnLoaded();
    // The mode matters twice, in OnLoaded and in Play. It is set just around each call, so a
    // failed expectation cannot leave it changed for later tests.
    ml::AudioClip::SetSynthesis(Synthesis::AtLoad);  // the process-wide default again
    EXPECT_EQ(made.sharedSamples()->rendered(), c.atLoad) << static_cast<int>(c.when);
    ml::AudioSource& s = MakeSource();
    s.clip = &made;
    ml::AudioClip::SetSynthesis(c.when);
    s.Play();
    ml::AudioClip::SetSynthesis(Synthesis::AtLoad);
    EXPECT_EQ(made.sharedSamples()->rendered(), c.afterPlay) << static_cast<int>(c.when);
    // Holds in the WhenHeard case too, where nothing has been rendered: the length is known from
    // the recipe.
    EXPECT_EQ(made.frameCount(), made.sharedSamples()->frameCount());
    s.Stop();
  }
}

// Half a second is 30 frames, which pitch 2 shortens to 15 and pitch 0.5 stretches to 60. Each
// case looks one frame before the end and one after it. Nothing is mixed here, so the end comes
// from the source's own timekeeping. The looping source runs for 120 frames, four times the clip's
// length.
TEST_F(AudioSourceTest, PlayingLastsTheClipsLengthAtItsPitch) {
  struct Case {
    float pitch;
    bool loop;
    int framesStillPlaying;  // at 60 frames a second
  };
  for (const Case c : {Case{1, false, 29}, Case{2, false, 14}, Case{0.5f, false, 59}}) {
    ml::AudioSource& s = MakeSource();
    s.pitch = c.pitch;
    s.loop = c.loop;
    s.Play();
    Step(c.framesStillPlaying);
    EXPECT_TRUE(s.isPlaying()) << c.pitch;
    Step(2);
    EXPECT_FALSE(s.isPlaying()) << c.pitch;
  }
  ml::AudioSource& looping = MakeSource();
  looping.loop = true;
  looping.Play();
  Step(120);
  EXPECT_TRUE(looping.isPlaying());
}

// Two sources at 0.5 add up to 1.0, so each one that falls silent takes away exactly its share.
// Deactivating the object must act like Stop, both on the playing state and on the mixer.
TEST_F(AudioSourceTest, StopAndDeactivationSilenceTheSource) {
  ml::AudioSource& a = MakeSource();
  ml::AudioSource& b = MakeSource();
  a.Play();
  b.Play();
  EXPECT_FLOAT_EQ(Level(), 1.0f);
  a.Stop();
  EXPECT_FALSE(a.isPlaying());
  EXPECT_FLOAT_EQ(Level(), 0.5f);
  b.sceneObject().SetActive(false);
  EXPECT_FALSE(b.isPlaying());
  EXPECT_FLOAT_EQ(Level(), 0.0f);
}

// The 40 frames in all are more than the clip's 30, so the source can still be playing only if the
// second Play started its time afresh. The new volume then gives 0.5 · 0.2 = 0.1.
TEST_F(AudioSourceTest, PlayAgainRestartsAndVolumeChangesReachTheSoundPlaying) {
  ml::AudioSource& s = MakeSource();
  s.Play();
  Step(20);
  s.Play();
  Step(20);
  EXPECT_TRUE(s.isPlaying());  // 20 frames after the restart
  s.SetVolume(0.2f);
  EXPECT_FLOAT_EQ(Level(), 0.1f);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheSourceBecomesActive) {
  ml::AudioSource& s = MakeSource(false);
  s.playOnAwake = true;
  scene->Activate(s.sceneObject());
  EXPECT_TRUE(s.isPlaying());
  s.sceneObject().SetActive(false);
  s.sceneObject().SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  // One line for the first activation and one for the second, which shows that the source started
  // again and did not merely resume.
  EXPECT_EQ(trace.Lines().size(), 2u);
}

// Play on a null clip does nothing at all: no playing state, no trace line and no voice in the
// mixer.
TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
  ml::AudioSource& s = MakeSource();
  s.clip = nullptr;
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(trace.Lines().empty());
  EXPECT_EQ(Level(), 0.0f);
}

// The names are looked up when the message is sent, so renaming either one breaks the animation
// events that use it.
TEST_F(AudioSourceTest, AnimationEventsCanPlayAndStopByName) {
  ml::AudioSource& s = MakeSource();
  EXPECT_TRUE(s.sceneObject().SendMessage("Play"));
  EXPECT_TRUE(s.isPlaying());
  EXPECT_TRUE(s.sceneObject().SendMessage("Stop"));
  EXPECT_FALSE(s.isPlaying());
}

using AudioSourceWithoutMixer = support::EngineFixture;

TEST_F(AudioSourceWithoutMixer, StillKeepsTimeAndTraces) {
  support::TraceCapture trace;
  ml::AudioClip clip;
  clip.SetSamples(std::vector<float>(4410, 0.5f));
  auto& s = scene->CreateObject("Speaker").AddComponent<ml::AudioSource>();
  s.clip = &clip;
  scene->Activate(s.sceneObject());
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  // The clip lasts 4410 / 44100 = 0.1 s, or six frames, so the seventh is past its end. No mixer
  // is there to report it.
  Step(7);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(trace.Lines().size(), 1u);
}

}  // namespace
