/*
 * Checks how the player runs, steers, stops and waits for the first touch. Steering hands in a
 * shift; the next moving frame turns it into a target speed, eases the sideways speed toward that,
 * tilts the mesh and keeps x within its limits. Many steps are large, hand-picked slices of time,
 * so that easing factors and distances come out as round numbers. Move starts and stops the run
 * and also frees or blocks the touch control. The last fixture adds a touch control and an
 * indicator to follow the start of a level from the first tap.
 */
#include <cmath>

#include "engine/camera/VirtualCamera.h"
#include "game/core/NumericIndicator.h"
#include "game/player/TouchInput.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using game::GameClass;
using playertest::PlayerTest;

class Movement : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    physics = ml::FindPhysicsWorld();
  }
  game::Player& Runner(glm::vec3 position = {0.0f, 0.0f, 0.0f}) {
    game::Player& p = MakePlayer(position);
    // The first frame passes before the run starts, so the runner is set up and still at its
    // starting position.
    Step();
    p.Move(true, false);
    return p;
  }
  glm::vec3 Position(const game::Player& p) const { return p.transform().position(); }
  float MeshYaw(const game::Player& p) const {
    float yaw = p.charMesh->localEulerAngles().y;
    // Euler angles are read as 0 to 360; 300 becomes -60, so opposite tilts compare with opposite
    // signs.
    return yaw > 180.0f ? yaw - 360.0f : yaw;
  }
  ml::PhysicsWorld* physics = nullptr;
};

TEST_F(Movement, CreationFindsTheControllerTheMeshAndRegisters) {
  game::Player& p = MakePlayer();
  EXPECT_EQ(GameClass::player.Get(), &p);
  EXPECT_EQ(p.charController.Get(), p.sceneObject().GetComponent<ml::CharacterController>());
  EXPECT_EQ(p.charMesh.Get(), &p.sceneObject().children().front()->transform());
  EXPECT_EQ(p.playerLayers, playertest::kLayers);
  // NaN stands for no speed of its own, in which case the game settings decide.
  EXPECT_TRUE(std::isnan(p.speed));
}

TEST_F(Movement, RunsForwardUnderConstantGravity) {
  gameSettings->playerSpeed = 6.0f;
  game::Player& p = Runner({0.0f, 10.0f, 0.0f});
  ml::SceneManager::Get().Step(0.1f);
  EXPECT_NEAR(Position(p).z, 0.6f, 1e-5f);
  EXPECT_NEAR(Position(p).y, 7.5f, 1e-5f);
  ml::SceneManager::Get().Step(0.1f);
  EXPECT_NEAR(Position(p).y, 5.0f, 1e-5f);  // not accelerating

  p.gravityEnabled = false;
  p.speed = 2.0f;  // a set speed wins over the settings
  ml::SceneManager::Get().Step(0.1f);
  EXPECT_NEAR(Position(p).y, 5.0f, 1e-5f);
  EXPECT_NEAR(Position(p).z, 1.4f, 1e-5f);

  // Back at NaN, the settings rule again and are read anew: 1.4 + 10 * 0.1 = 2.4.
  p.speed = GameClass::NaN;
  gameSettings->playerSpeed = 10.0f;
  ml::SceneManager::Get().Step(0.1f);
  EXPECT_NEAR(Position(p).z, 2.4f, 1e-5f);
}

TEST_F(Movement, DoesNotMoveWhenStoppedOrWithoutGameSettings) {
  game::Player& p = Runner();
  p.Move(false, false);
  StepSeconds(0.2f);
  // Comparing the whole position also shows that gravity does not move a stopped runner.
  EXPECT_EQ(Position(p), glm::vec3(0.0f));
  p.Move(true, false);
  GameClass::gameSettings = nullptr;
  StepSeconds(0.2f);
  EXPECT_EQ(Position(p), glm::vec3(0.0f));
}

TEST_F(Movement, SteeringInputIsClampedAndReplacedNotAccumulated) {
  game::Player& p = MakePlayer();
  // Were shifts added up, the last pair would give -5 + 2.5 = -2.5.
  const std::vector<std::pair<float, float>> cases = {{12.0f, 5.0f}, {-12.0f, -5.0f}, {2.5f, 2.5f}};
  for (const auto& [shift, stored] : cases) {
    p.MoveHorizontal(shift);
    EXPECT_FLOAT_EQ(p.horizontalShift, stored);
  }
}

TEST_F(Movement, SidewaysSpeedEasesTowardTheShiftAndTiltsTheMesh) {
  gameSettings->playerHorizontalSpeed = 5.0f;
  game::Player& p = Runner();
  p.MoveHorizontal(1.0f);
  ml::SceneManager::Get().Step(0.05f);  // lerp factor 0.5
  // The target is shift times speed, 1 * 5; half of the way from 0 is 2.5, and the tilt is three
  // degrees for each unit of that speed.
  EXPECT_NEAR(p.horizontalMovement, 2.5f, 1e-5f);
  EXPECT_NEAR(MeshYaw(p), 7.5f, 1e-3f);
  EXPECT_FLOAT_EQ(p.horizontalShift, 0.0f);  // consumed

  ml::SceneManager::Get().Step(0.05f);  // no input: decays toward 0
  EXPECT_NEAR(p.horizontalMovement, 1.25f, 1e-5f);

  p.MoveHorizontal(-4.0f);
  ml::SceneManager::Get().Step(0.1f);  // factor 1: jumps to the target
  EXPECT_NEAR(p.horizontalMovement, -20.0f, 1e-5f);
  EXPECT_NEAR(MeshYaw(p), -60.0f, 1e-3f);
  gameSettings->playerHorizontalSpeed = 10.0f;
  p.MoveHorizontal(5.0f);
  // The shift of 5 times the speed of 10 gives 50, and 50 * 3 the 150 degrees.
  ml::SceneManager::Get().Step(0.2f);
  EXPECT_NEAR(MeshYaw(p), 80.0f, 1e-3f);  // 150 degrees asked, 80 at most

  p.rotatable = false;
  p.MoveHorizontal(-1.0f);
  ml::SceneManager::Get().Step(0.2f);
  EXPECT_NEAR(MeshYaw(p), 80.0f, 1e-3f);
}

TEST_F(Movement, SidewaysStepStopsExactlyOnTheLimits) {
  struct Case {
    float startX;
    float shift;
    float endX;
  };
  const std::vector<Case> cases = {
      {3.4f, 5.0f, 3.5f},  // would overshoot
      {-3.3f, -5.0f, -3.5f},
      {5.0f, 0.0f, 3.5f},  // outside: back onto the nearer limit in one frame
      {-6.0f, 1.0f, -3.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startX);
    game::Player& p = Runner({c.startX, 0.0f, 0.0f});
    p.gravityEnabled = false;
    p.MoveHorizontal(c.shift);
    ml::SceneManager::Get().Step(0.1f);
    EXPECT_NEAR(Position(p).x, c.endX, 1e-5f);
    // Removes the runner, with a frame for it to go, so that the next case has one of its own.
    scene->Destroy(p.sceneObject());
    Step();
  }
}

TEST_F(Movement, StoppingClearsSidewaysSpeedAndYawButKeepsTheShift) {
  game::Player& p = Runner();
  p.MoveHorizontal(3.0f);
  ml::SceneManager::Get().Step(0.1f);
  // This shift is still waiting when the run stops. Standing frames do not use it up, so the first
  // frame after the restart moves at the full 2 times the horizontal speed.
  p.MoveHorizontal(2.0f);
  p.Move(false, false);
  EXPECT_FLOAT_EQ(p.horizontalMovement, 0.0f);
  EXPECT_NEAR(MeshYaw(p), 0.0f, 1e-3f);
  EXPECT_TRUE(p.charController->enabled());  // contacts still reported while standing
  StepSeconds(0.1f);
  p.Move(true, false);
  ml::SceneManager::Get().Step(0.1f);
  EXPECT_NEAR(p.horizontalMovement, 2.0f * gameSettings->playerHorizontalSpeed, 1e-4f);

  p.Move(false, true);
  EXPECT_FALSE(p.charController->enabled());
  p.Move(true, true);
  EXPECT_TRUE(p.charController->enabled());
}

TEST_F(Movement, MoveBlocksAndFreesSteering) {
  ml::SceneObject& control = scene->CreateObject("TouchInput");
  auto& input = control.AddComponent<game::TouchInput>();
  scene->Activate(control);
  game::Player& p = Runner();
  EXPECT_FALSE(input.ignoreInput);
  p.Move(false, false);
  EXPECT_TRUE(input.ignoreInput);
  p.Move(true, false);
  EXPECT_FALSE(input.ignoreInput);
}

TEST_F(Movement, ActiveCamChangesThePriorityRelatively) {
  ml::SceneObject& cam = scene->CreateObject("Duel cam");
  auto& vcam = cam.AddComponent<ml::VirtualCamera>();
  vcam.priority = 7;
  scene->Activate(cam);
  game::Player& p = MakePlayer();
  p.vcam = &vcam;
  // Each call adds or takes 5, whatever came before: 7 + 5 + 5 = 17, then 12. Switching on twice
  // therefore needs switching off twice.
  p.ActiveCam(true);
  p.ActiveCam(true);
  EXPECT_EQ(vcam.priority, 17);
  p.ActiveCam(false);
  EXPECT_EQ(vcam.priority, 12);
}

TEST_F(Movement, FirstFrameFindsTheMainCameraNoise) {
  ml::SceneObject& rig = scene->CreateObject("Rig");
  ml::SceneObject& cam = scene->CreateObject("RV vcam1", &rig);
  cam.AddComponent<ml::VirtualCamera>();
  auto& noise = cam.AddComponent<ml::CameraNoise>();
  scene->Activate(rig);
  game::Player& p = MakePlayer();
  EXPECT_FALSE(p.vcamNoise);
  Step();
  EXPECT_EQ(p.vcamNoise.Get(), &noise);
}

class StartOfRun : public Movement {
 protected:
  void SetUp() override {
    Movement::SetUp();
    ml::SceneObject& control = scene->CreateObject("TouchInput");
    input = &control.AddComponent<game::TouchInput>();
    scene->Activate(control);
    ml::SceneObject& number = scene->CreateObject("Indicator");
    number.AddComponent<game::NumericIndicator>();
    scene->Activate(number);
    player = &MakePlayer();
    Step();
    GameClass::obstacleEnd.AddListener([this] { ++obstacleEnds; });
  }
  void Tap() {
    touch->PointerDown(0, 270, 480);
    // Press and release fall into separate frames, so the touch control sees both.
    Step();
    touch->PointerUp(0, 270, 480);
    Step();
  }
  game::TouchInput* input = nullptr;
  game::Player* player = nullptr;
  int obstacleEnds = 0;
};

TEST_F(StartOfRun, TheFirstTouchAfterWaitForStartStartsTheRunOnce) {
  Tap();
  EXPECT_FALSE(player->isMoving);
  // The tap before this call did nothing: the player reacts only once it is waiting.
  player->WaitForStart();
  EXPECT_TRUE(GameClass::numericIndicator->sceneObject().activeSelf());
  Tap();
  EXPECT_TRUE(player->isMoving);
  EXPECT_TRUE(animator->GetBool("Run"));
  // The callback is dropped once used, which is why the tap after the later stop does not start
  // the run again.
  EXPECT_FALSE(input->onFingerDownCallback);
  EXPECT_EQ(obstacleEnds, 0);  // the level has no obstacle list

  player->Move(false, false);
  Tap();
  EXPECT_FALSE(player->isMoving);
}

TEST_F(StartOfRun, StartLevelAnnouncesTheNextObstacleWhenThereIsAList) {
  // An empty list is enough; it only has to exist.
  GameClass::obstaclesList.emplace();
  player->StartLevel();
  EXPECT_EQ(obstacleEnds, 1);
}

TEST_F(StartOfRun, WaitForStartWithoutTouchControlDoesNothing) {
  scene->Destroy(input->sceneObject());
  Step();
  player->WaitForStart();
  // Without a touch control the call ends before the indicator is shown.
  EXPECT_FALSE(GameClass::numericIndicator->sceneObject().activeSelf());
}

}  // namespace
