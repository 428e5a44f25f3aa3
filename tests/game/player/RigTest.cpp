/*
 * Checks sounds, a following rig and camera shakes on small scenes built in code or from a
 * template written to the test's directory. Components register themselves in GameClass or read
 * its switches, so the tests set up an object's fields first, activate it, and then act through
 * that shared state. Effects that take time are read after stepping frames of a sixtieth of a
 * second, which is why durations appear as frame counts. The shake tests share a helper that sets
 * up a camera and a runner.
 */
#include <filesystem>
#include <fstream>

#include "engine/assets/ContentLibrary.h"
#include "engine/camera/CameraNoise.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/input/TouchService.h"
#include "game/core/Ambience.h"
#include "game/core/AudioManager.h"
#include "game/core/Follower.h"
#include "game/player/CameraShake.h"
#include "game/player/Player.h"
#include "game/player/ShakeTest.h"
#include "tests/game/GameFixture.h"

namespace {

using game::GameClass;
using gametest::GameFixture;

// Three sounds share one silent clip, and two of them share the name "hit", so lookups by name
// meet a duplicate.
class Audio : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    clip = std::make_unique<ml::AudioClip>();
    // One second of silence: long enough for a started sound to be still playing when it is
    // checked.
    clip->SetSamples(std::vector<float>(ml::AudioClip::kSampleRate, 0.0f));
    ml::SceneObject& object = scene->CreateObject("Audio");
    manager = &object.AddComponent<game::AudioManager>();
    // The list is filled before activation, because that is when the manager creates a source for
    // each entry; until then the source fields are null.
    manager->sounds = {{"hit", clip.get(), nullptr, 0.4f},
                       {"hit", clip.get(), nullptr, 1.0f},
                       {"win", clip.get(), nullptr, 1.0f}};
    scene->Activate(object);
  }
  // Valid only after the manager is activated. It reads through the manager pointer, so pointing
  // that elsewhere redirects it.
  ml::AudioSource& Source(size_t i) const { return *manager->sounds[i].source; }

  std::unique_ptr<ml::AudioClip> clip;
  game::AudioManager* manager = nullptr;
};

TEST_F(Audio, CreationGivesEverySoundItsOwnSource) {
  EXPECT_EQ(GameClass::audioManager.Get(), manager);
  for (size_t i = 0; i < manager->sounds.size(); ++i) {
    EXPECT_EQ(&Source(i).sceneObject(), &manager->sceneObject());
    EXPECT_EQ(Source(i).clip.Get(), clip.get());
  }
  EXPECT_FLOAT_EQ(Source(0).volume, 0.4f);
  // Sources belong to entries, not names: the two "hit" sounds do not share one.
  EXPECT_NE(&Source(0), &Source(1));
}

TEST_F(Audio, OnlyTheFirstSoundOfANameIsPlayedAndStopped) {
  manager->Play("hit");
  EXPECT_TRUE(Source(0).isPlaying());
  EXPECT_FALSE(Source(1).isPlaying());
  // An unknown name is ignored, and the "hit" already playing can still be stopped afterwards.
  manager->Play("nothing");
  manager->Stop("hit");
  EXPECT_FALSE(Source(0).isPlaying());
}

TEST_F(Audio, TheSwitchBlocksPlayButNotStop) {
  manager->Play("win");
  // Switched off while "win" is playing, to tell blocking new sounds apart from silencing running
  // ones.
  manager->EnableSound(false);
  EXPECT_FALSE(GameClass::soundEnabled);
  manager->Play("hit");
  EXPECT_FALSE(Source(0).isPlaying());
  EXPECT_TRUE(Source(2).isPlaying());  // a sound already playing goes on
  manager->Stop("win");
  EXPECT_FALSE(Source(2).isPlaying());
}

TEST_F(Audio, TheAmbienceOfTheLocationLoopsAndFollowsTheSwitch) {
  // A second manager with the looped sounds: it registers itself over the first.
  ml::SceneObject& audio = scene->CreateObject("Ambient audio");
  // From here on Source() reads the new manager's sounds, not those made in SetUp.
  manager = &audio.AddComponent<game::AudioManager>();
  manager->sounds = {{"meadow", clip.get(), nullptr, 1.0f, true},
                     {"desert", clip.get(), nullptr, 1.0f, true}};
  scene->Activate(audio);
  ml::SceneObject& object = scene->CreateObject("Ambience");
  object.AddComponent<game::Ambience>().locationSounds = {"meadow", "desert"};
  // With two sounds, 3 wraps to index 1, the desert. It is set before the ambience goes live.
  GameClass::locationN = 3;  // past the list's end: round again, the second sound
  scene->Activate(object);
  Step();
  EXPECT_FALSE(Source(0).isPlaying());
  EXPECT_TRUE(Source(1).isPlaying());
  Step(90);  // longer than its one-second clip
  EXPECT_TRUE(Source(1).isPlaying()) << "it loops";
  // The flag is written directly, without EnableSound, so the ambience has to notice it by itself
  // on the next frame.
  GameClass::soundEnabled = false;  // the settings' switch
  Step();
  EXPECT_FALSE(Source(1).isPlaying()) << "the switch stops it, not only later sounds";
  GameClass::soundEnabled = true;
  Step();
  EXPECT_TRUE(Source(1).isPlaying());
}

using Rig = GameFixture;

TEST_F(Rig, TheFollowerKeepsItsHeightWhileFollowYIsOff) {
  std::filesystem::create_directories(dir / "templates");
  std::ofstream(dir / "templates" / "rig.json") << R"({ "name": "World", "children": [
      { "name": "Target", "position": [1, 4, 2] },
      { "name": "Rig", "components": [ { "type": "Follower", "target": "../Target" } ] } ] })";
  ml::ContentLibrary library(dir);
  ml::SceneObject& world = ml::Instantiate(library.Load<ml::Template>("templates/rig.json"));
  ml::SceneObject& target = *world.Find("Target");
  ml::SceneObject& rig = *world.Find("Rig");
  EXPECT_EQ(GameClass::follower.Get(), rig.GetComponent<game::Follower>());
  // The rig is already at its target before any frame has run.
  EXPECT_EQ(rig.transform().position(), glm::vec3(1.0f, 4.0f, 2.0f));

  GameClass::follower->FollowY(false);
  target.transform().SetPosition({2.0f, -1.0f, 7.0f});
  Step();
  // x and z follow the target while y stays at 4, although the target dropped to -1.
  EXPECT_EQ(rig.transform().position(), glm::vec3(2.0f, 4.0f, 7.0f));
  GameClass::follower->FollowY(true);
  Step();
  EXPECT_EQ(rig.transform().position(), glm::vec3(2.0f, -1.0f, 7.0f));
}

// The runner and the main virtual camera whose noise the shakes drive.
ml::CameraNoise& RunnerWithCamera() {
  ml::Scene& scene = ml::SceneManager::Get().activeScene();
  ml::SceneObject& cam = scene.CreateObject("RV vcam1");
  cam.AddComponent<ml::VirtualCamera>();
  auto& noise = cam.AddComponent<ml::CameraNoise>();
  // The camera goes live before the runner, so that it is there to be found when the runner
  // starts.
  scene.Activate(cam);
  ml::SceneObject& runner = scene.CreateObject("Player");
  runner.AddComponent<game::Player>();
  scene.Activate(runner);
  return noise;
}

TEST_F(Rig, LeftControlShakesTheRunnersCameraWithThePreset) {
  ml::CameraNoise& noise = RunnerWithCamera();

  ml::SceneObject& tester = scene->CreateObject("Tester");
  tester.AddComponent<game::CameraShake>();  // defaults: 0.5 s, amplitude 1, frequency 1
  tester.AddComponent<game::ShakeTest>();
  scene->Activate(tester);
  // A value other than the preset's 1, so the later check proves that the shake wrote the
  // frequency.
  noise.SetFrequencyGain(3.0f);
  Step();
  EXPECT_FLOAT_EQ(noise.amplitudeGain, 0.0f);

  ml::SceneManager::Get().GetSystem<ml::TouchService>().KeyDown(ml::Key::LeftControl);
  Step();
  EXPECT_FLOAT_EQ(noise.amplitudeGain, 1.0f);
  EXPECT_FLOAT_EQ(noise.frequencyGain, 1.0f);
  // Half a second is 30 frames; one more makes sure the reset has run.
  Step(31);
  EXPECT_FLOAT_EQ(noise.amplitudeGain, 0.0f);
}

TEST_F(Rig, AnEarlierShakesResetCutsOffALaterShake) {
  ml::CameraNoise& noise = RunnerWithCamera();
  Step();

  // This shake's reset falls due about 30 frames from now, and starting another shake does not
  // cancel it.
  game::CameraShake::ShakeCamera(0.5f, 1.0f, 2.0f);
  Step(15);  // a quarter of a second in
  game::CameraShake::ShakeCamera(2.0f, 3.0f, 4.0f);
  Step(1);
  EXPECT_FLOAT_EQ(noise.amplitudeGain, 3.0f);
  // That makes 31 frames since the first shake, while the second would last 120 frames of its own.
  Step(15);  // the first shake's reset fires, though the second has time left
  EXPECT_FLOAT_EQ(noise.amplitudeGain, 0.0f);
  EXPECT_FLOAT_EQ(noise.frequencyGain, 4.0f) << "the frequency keeps the last value set";
}

TEST_F(GameFixture, ShakeWithoutARunnerDoesNothing) {
  game::CameraShake::ShakeCamera(0.5f, 1.0f, 1.0f);
  // 40 frames outlast the half second, so a delayed reset would also have to cope without a
  // runner. Getting through them is the whole check.
  Step(40);
}

}  // namespace
