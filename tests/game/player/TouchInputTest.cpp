/*
 * Drives the game's TouchInput with made-up pointer and key events and checks what reaches the
 * runner, the callback slot, the static GameClass state and the scene loader. The fixture builds a
 * 1080 by 1920 screen, a player and one live TouchInput. A test queues events on the touch
 * service, then calls Frame, which runs one step and reads back the player's horizontalShift.
 * Events do nothing until that step, so the order of queueing and stepping decides which frame
 * sees them. Scene loads are replaced by a counter, which lets the reset tests observe a reload
 * without building a scene.
 */
#include "engine/tween/Tween.h"
#include "game/player/TouchInput.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using game::GameClass;
using playertest::PlayerTest;

class Touch : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // Cleared before MakeTouchInput runs, so settings found in GameClass afterwards were put there
    // by the component and not left over from the base fixture.
    GameClass::gameSettings = nullptr;
    GameClass::morphingSettings = nullptr;
    touch->SetScreenSize(1080, 1920);
    ml::SceneManager::Get().SetSceneBuilder([this](ml::Scene&, const std::string&) { ++loads; });
    player = &MakePlayer();
    input = &MakeTouchInput();
    Step();
  }

  game::TouchInput& MakeTouchInput() {
    ml::SceneObject& object = scene->CreateObject("TouchInput");
    auto& made = object.AddComponent<game::TouchInput>();
    // Both assets are assigned before Activate, because the component publishes them to GameClass
    // when it comes to life.
    made.gameSettingsAsset = gameSettings.get();
    made.morphingSettingsAsset = morphing.get();
    scene->Activate(object);
    return made;
  }

  // Feeds pointer events and runs the frame that handles them; returns the steering
  // input the runner was handed (it is standing, so the input is not consumed).
  float Frame() {
    // Zeroed first, so a frame in which the input writes nothing reads as 0 and not as the value
    // of the frame before.
    player->horizontalShift = 0.0f;
    Step();
    return player->horizontalShift;
  }

  game::Player* player = nullptr;
  game::TouchInput* input = nullptr;
  int loads = 0;
};

TEST_F(Touch, CreationPublishesTheSettingsAndClearsTheTweens) {
  bool fired = false;
  // Due after 0.01 s, less than one 1/60 s frame. It would fire within the three steps below if
  // creating the second TouchInput did not clear the pending tweens.
  ml::Tween::DelayedCall(0.01f, [&] { fired = true; });
  game::TouchInput& second = MakeTouchInput();
  EXPECT_EQ(GameClass::touchInput.Get(), &second);
  EXPECT_EQ(GameClass::gameSettings, gameSettings.get());
  EXPECT_EQ(GameClass::morphingSettings, morphing.get());
  EXPECT_EQ(ml::SceneManager::Get().time().targetFrameRate, 60);
  EXPECT_FLOAT_EQ(second.screenK, 80.0f / 1920.0f);
  Step(3);
  EXPECT_FALSE(fired);
}

TEST_F(Touch, TheDragOfOneFingerSteersByItsMovementPerFrame) {
  touch->PointerDown(3, 500, 1000);
  Frame();
  EXPECT_EQ(input->fingerIndex, 3);
  // The shift is pixels times screenK: 24 × 80 / 1920 = 1.0.
  touch->PointerMove(3, 524, 1000);  // 24 pixels of a 1920-pixel screen
  EXPECT_FLOAT_EQ(Frame(), 1.0f);
  // 124 pixels to the left come to −124 × 80 / 1920, about −5.17, and the result is held at −5.
  // The vertical movement of 200 pixels adds nothing.
  touch->PointerMove(3, 400, 1200);
  EXPECT_FLOAT_EQ(Frame(), -5.0f);  // 124 pixels ask for more than the runner takes
  EXPECT_FLOAT_EQ(Frame(), 0.0f);   // a resting finger asks for no sideways speed
  touch->PointerUp(3, 400, 1200);
  Frame();
  touch->PointerMove(3, 450, 1200);
  EXPECT_FLOAT_EQ(Frame(), 0.0f);
}

TEST_F(Touch, ASecondFingerNeitherSteersNorTakesOver) {
  touch->PointerDown(0, 500, 1000);
  Frame();
  touch->PointerDown(1, 100, 1000);
  Frame();
  // Were this finger steering, its 48 pixels would give 2.0, the same as finger 0 gives below.
  touch->PointerMove(1, 148, 1000);
  EXPECT_FLOAT_EQ(Frame(), 0.0f);
  touch->PointerMove(0, 548, 1000);
  EXPECT_FLOAT_EQ(Frame(), 2.0f);
}

TEST_F(Touch, LiftingAnyFingerEndsSteeringUntilTheNextTouch) {
  touch->PointerDown(0, 500, 1000);
  touch->PointerDown(1, 100, 1000);
  Frame();
  touch->PointerUp(1, 100, 1000);
  Frame();
  // Finger 0 is still down and moves 48 pixels, yet the lift of finger 1 has ended steering. It
  // takes a fresh PointerDown to begin again.
  touch->PointerMove(0, 548, 1000);
  EXPECT_FLOAT_EQ(Frame(), 0.0f);
  touch->PointerUp(0, 548, 1000);
  touch->PointerDown(0, 548, 1000);
  Frame();
  touch->PointerMove(0, 572, 1000);
  EXPECT_FLOAT_EQ(Frame(), 1.0f);
}

TEST_F(Touch, AFingerThatStartsOnAControlNeverSteersOrCallsBack) {
  touch->SetControlQuery([](glm::vec2 p) { return p.y > 1700.0f; });
  int calls = 0;
  input->OnFingerDown([&] { ++calls; }, false);
  touch->PointerDown(0, 500, 1800);
  Frame();
  touch->PointerMove(0, 548, 1000);  // off the control now
  EXPECT_FLOAT_EQ(Frame(), 0.0f);
  EXPECT_EQ(calls, 0);
}

TEST_F(Touch, IgnoredInputKeepsTheFingerTrackedWithoutSteering) {
  touch->PointerDown(0, 500, 1000);
  Frame();
  input->IgnoreInput(true);
  touch->PointerMove(0, 548, 1000);
  EXPECT_FLOAT_EQ(Frame(), 0.0f);
  input->IgnoreInput(false);
  // Only the 24 pixels since the last frame count, giving 1.0. If tracking had stopped while input
  // was ignored, the shift would be measured from x 500: 72 pixels, or 3.0.
  touch->PointerMove(0, 572, 1000);
  EXPECT_FLOAT_EQ(Frame(), 1.0f);
}

TEST_F(Touch, TheCallbackSlotFiresOnceOrUntilStopped) {
  struct Case {
    bool once;
    int callsAfterThreeTaps;
  };
  for (const Case& c : {Case{true, 1}, Case{false, 3}}) {
    SCOPED_TRACE(c.once);
    int calls = 0;
    input->OnFingerDown([&] { ++calls; }, c.once);
    for (int i = 0; i < 3; ++i) {
      touch->PointerDown(0, 500, 1000);
      Frame();
      touch->PointerUp(0, 500, 1000);
      Frame();
    }
    EXPECT_EQ(calls, c.callsAfterThreeTaps);
    input->StopOnFingerDown();
    EXPECT_FALSE(input->onFingerDownCallback);
  }
}

// There is one slot but a subscription for each fill. The second fill replaces the first callback,
// so one touch runs the new callback twice and the old one not at all.
TEST_F(Touch, EachFillOfTheSlotSubscribesOnceMore) {
  int first = 0;
  int second = 0;
  input->OnFingerDown([&] { ++first; }, false);
  input->OnFingerDown([&] { ++second; }, false);
  touch->PointerDown(0, 500, 1000);
  Frame();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 2);

  input->OnFingerDown(nullptr, false);  // empties the slot and drops one subscription
  touch->PointerUp(0, 500, 1000);
  touch->PointerDown(0, 500, 1000);
  Frame();
  EXPECT_EQ(second, 2);
}

TEST_F(Touch, DisabledTouchIgnoresEveryFinger) {
  int calls = 0;
  input->OnFingerDown([&] { ++calls; }, false);
  touch->PointerDown(0, 500, 1000);
  Frame();
  input->DisableTouch();
  touch->PointerMove(0, 548, 1000);
  EXPECT_FLOAT_EQ(Frame(), 0.0f);
  touch->PointerUp(0, 548, 1000);
  touch->PointerDown(0, 548, 1000);
  Frame();
  touch->PointerMove(0, 572, 1000);
  EXPECT_FLOAT_EQ(Frame(), 0.0f);
  EXPECT_EQ(calls, 1);
}

TEST_F(Touch, ResetWithoutALevelManagerSavesStartsTheStateAfreshAndReloads) {
  GameClass::levelN = 4;
  GameClass::soundEnabled = false;
  GameClass::AddObstacle({});
  GameClass::modifiersList.emplace();
  bool fired = false;
  ml::Tween::DelayedCall(0.01f, [&] { fired = true; });
  input->Reset();
  // The default of −1 tells a missing key from a saved 0. Saving has to come before the state is
  // cleared, or level 0 would be stored in place of 4.
  EXPECT_EQ(services->preferences().GetInt("LevelN", -1), 4);
  EXPECT_EQ(services->preferences().GetInt("SoundEnabled", -1), 0);
  EXPECT_EQ(GameClass::levelN, 0);
  EXPECT_TRUE(GameClass::soundEnabled);
  EXPECT_FALSE(GameClass::player);
  EXPECT_FALSE(GameClass::obstaclesList);
  EXPECT_FALSE(GameClass::modifiersList);
  Step();
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(fired);
}

TEST_F(Touch, EscapeResetsOnlyInsideTheAuthoringTool) {
  touch->KeyDown(ml::Key::Escape);
  Step();
  EXPECT_EQ(loads, 0);

  editor = true;
  // The editor flag is set before the restart so that the new services start with it. The touch
  // pointer and the scene builder are then fetched and set again for the new services.
  RestartServices();
  touch = &ml::SceneManager::Get().GetSystem<ml::TouchService>();
  ml::SceneManager::Get().SetSceneBuilder([this](ml::Scene&, const std::string&) { ++loads; });
  MakeTouchInput();
  touch->KeyDown(ml::Key::Escape);
  Step();
  EXPECT_EQ(loads, 1);
}

}  // namespace
