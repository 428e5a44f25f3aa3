#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/SceneManager.h"

namespace {

std::vector<std::string>& TraceLines() {
  static std::vector<std::string> lines;
  return lines;
}

class AudioSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    ml::SceneManager::Get().Shutdown();
    ml::RegisterAudioTypes();
    ml::SceneManager::Get().InstallSystems<ml::AudioMixer>();
    TraceLines().clear();
    ml::SceneManager::Get().trace().SetMirror(
        [](const std::string& l) { TraceLines().push_back(l); });
    scene = &ml::SceneManager::Get().CreateEmptyScene("T");
    clip.SetName("punch");
    clip.SetSamples(std::vector<float>(22050, 0.5f));  // half a second
  }
  void TearDown() override {
    ml::SceneManager::Get().trace().SetMirror(nullptr);
    ml::SceneManager::Get().Shutdown();
  }

  ml::AudioSource& MakeSource(bool activate = true) {
    ml::SceneObject& o = scene->CreateObject("Speaker");
    auto& s = o.AddComponent<ml::AudioSource>();
    s.clip = &clip;
    if (activate) scene->Activate(o);
    return s;
  }
  static float Level() {
    float out[2];
    ml::AudioMixer::Find()->Mix(out, 1, 2);
    return out[0];
  }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) ml::SceneManager::Get().Step(1 / 60.f);
  }

  ml::Scene* scene = nullptr;
  ml::AudioClip clip;
};

TEST_F(AudioSourceTest, PlayReachesTheMixerAndTracesTheClip) {
  ml::AudioSource& s = MakeSource();
  s.volume = 0.5f;
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(Level(), 0.25f);
  ASSERT_EQ(TraceLines().size(), 1u);
  EXPECT_NE(TraceLines()[0].find(R"("event":"sound","clip":"punch")"), std::string::npos)
      << TraceLines()[0];
}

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
    Steps(c.framesStillPlaying);
    EXPECT_TRUE(s.isPlaying()) << c.pitch;
    Steps(2);
    EXPECT_FALSE(s.isPlaying()) << c.pitch;
  }
  ml::AudioSource& looping = MakeSource();
  looping.loop = true;
  looping.Play();
  Steps(120);
  EXPECT_TRUE(looping.isPlaying());
}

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

TEST_F(AudioSourceTest, PlayAgainRestartsAndVolumeChangesReachTheSoundPlaying) {
  ml::AudioSource& s = MakeSource();
  s.Play();
  Steps(20);
  s.Play();
  Steps(20);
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
  EXPECT_EQ(TraceLines().size(), 2u);
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
  ml::AudioSource& s = MakeSource();
  s.clip = nullptr;
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(TraceLines().empty());
  EXPECT_EQ(Level(), 0.0f);
}

TEST_F(AudioSourceTest, AnimationEventsCanPlayAndStopByName) {
  ml::AudioSource& s = MakeSource();
  EXPECT_TRUE(s.sceneObject().SendMessage("Play"));
  EXPECT_TRUE(s.isPlaying());
  EXPECT_TRUE(s.sceneObject().SendMessage("Stop"));
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSourceWithoutMixer, StillKeepsTimeAndTraces) {
  ml::SceneManager::Get().Shutdown();
  TraceLines().clear();
  ml::SceneManager::Get().trace().SetMirror(
      [](const std::string& l) { TraceLines().push_back(l); });
  ml::AudioClip clip;
  clip.SetSamples(std::vector<float>(4410, 0.5f));
  ml::Scene& scene = ml::SceneManager::Get().CreateEmptyScene("T");
  auto& s = scene.CreateObject("Speaker").AddComponent<ml::AudioSource>();
  s.clip = &clip;
  scene.Activate(s.sceneObject());
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  for (int i = 0; i < 7; ++i) ml::SceneManager::Get().Step(1 / 60.f);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(TraceLines().size(), 1u);
  ml::SceneManager::Get().trace().SetMirror(nullptr);
  ml::SceneManager::Get().Shutdown();
}

}  // namespace
