/*
 * Drives ml::CameraBrain through whole engine frames: a test places virtual cameras, changes a
 * priority, target or gain, calls Step, and then reads the brain's live camera, blend state and
 * output pose. The fixture supplies one real camera, which receives that output and whose
 * blendTime sets how long a change of live camera takes. Changes show only after the next Step, so
 * each check follows one. Gradient noise, the source of camera shake, is also tested alone without
 * an engine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraTypes.h"
#include "engine/core/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace {

class CameraTest : public support::EngineFixture {
 protected:
  void InstallSystems() override {
    // The engine takes ownership; brain is only a view of the system for the tests.
    brain = &Engine().InstallSystem(std::make_unique<ml::CameraBrain>());
  }
  void SetUp() override {
    ml::RegisterCameraTypes();
    EngineFixture::SetUp();
    ml::SceneObject& cameraObject = scene->CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    camera = &cameraObject.AddComponent<ml::Camera>();
    // Half a second is 30 frames of the fixture's frame time, the count the blend tests rely on.
    camera->blendTime = 0.5f;
    scene->Activate(cameraObject);
  }
  // Activation comes last, with position and priority already set, so the order of MakeVcam calls
  // is also the activation order that settles ties.
  ml::VirtualCamera& MakeVcam(const std::string& name, int priority, glm::vec3 position) {
    ml::SceneObject& o = scene->CreateObject(name);
    o.transform().SetPosition(position);
    auto& vcam = o.AddComponent<ml::VirtualCamera>();
    vcam.priority = priority;
    scene->Activate(o);
    return vcam;
  }
  glm::vec3 Output() const { return brain->output().position; }

  ml::CameraBrain* brain = nullptr;
  ml::Camera* camera = nullptr;
};

// The tolerance holds for each axis on its own, not for the distance.
void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraTest, HighestPriorityIsLiveFromTheFirstFrameWithoutABlend) {
  MakeVcam("Run", 10, {0, 5, -8});
  ml::VirtualCamera& lobby = MakeVcam("Lobby", 11, {4, 2, 3});
  Step();
  EXPECT_EQ(brain->liveCamera(), &lobby);
  EXPECT_FALSE(brain->blending());
  ExpectNear(Output(), {4, 2, 3});
  // The real camera is moved to the output.
  ExpectNear(camera->transform().position(), {4, 2, 3});
}

TEST_F(CameraTest, PriorityChangeBlendsWithEaseInOutOverTheBlendTime) {
  ml::VirtualCamera& run = MakeVcam("Run", 10, {0, 0, 0});
  ml::VirtualCamera& lobby = MakeVcam("Lobby", 11, {0, 0, 0});
  // Run keeps the default of 60, so the blend has a lens change from 40 to 60 to show as well as a
  // move.
  lobby.fieldOfView = 40.0f;
  run.transform().SetPosition({10, 0, 0});
  lobby.transform().SetPosition({0, 0, 0});
  Step();
  lobby.priority = 9;  // as the play button does
  // This is already the first frame of the blend, which is why the loop below starts at 2.
  Step();
  EXPECT_EQ(brain->liveCamera(), &run);
  EXPECT_TRUE(brain->blending());
  // Frame by frame: progress grows by the frame time over 0.5 s, the pose eases.
  for (int frame = 2; frame <= 30; ++frame) {
    Step();
    const float t = static_cast<float>(frame) * kFrame / 0.5f;
    // On frame 30 t reaches 1 and the blend is over, so there is no progress left to compare. Half
    // way, at frame 15, t = 0.5 eases to 0.25 * 2 = 0.5: x is 5 and the field of view 50.
    if (frame < 30) {
      EXPECT_NEAR(brain->blendProgress(), t, 1e-4f) << frame;
      const float eased = t * t * (3 - 2 * t);
      EXPECT_NEAR(Output().x, 10.0f * eased, 1e-3f) << frame;
      EXPECT_NEAR(brain->output().fieldOfView, 40.0f + 20.0f * eased, 1e-3f) << frame;
    }
  }
  EXPECT_FALSE(brain->blending());
  ExpectNear(Output(), {10, 0, 0});
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
}

TEST_F(CameraTest, HalfwayThroughTheBlendIsHalfwayBetweenThePoses) {
  ml::VirtualCamera& a = MakeVcam("A", 10, {0, 0, 0});
  ml::VirtualCamera& b = MakeVcam("B", 5, {8, 4, 0});
  b.transform().SetEulerAngles({0, 90, 0});
  Step();
  EXPECT_EQ(brain->liveCamera(), &a);
  b.priority = 20;
  Step(15);  // 0.25 s of 0.5 s
  EXPECT_NEAR(brain->blendProgress(), 0.5f, 1e-4f);
  // The ease curve passes through 0.5 at its middle, so plain averages of the two poses hold here
  // and nowhere else between the ends.
  ExpectNear(Output(), {4, 2, 0}, 1e-3f);
  EXPECT_NEAR(ml::QuatToEuler(brain->output().rotation).y, 45.0f, 1e-2f);
}

TEST_F(CameraTest, TiesGoToTheCameraActivatedLastAndInactiveOnesAreIgnored) {
  ml::VirtualCamera& first = MakeVcam("First", 10, {1, 0, 0});
  ml::VirtualCamera& second = MakeVcam("Second", 10, {2, 0, 0});
  Step();
  EXPECT_EQ(brain->liveCamera(), &second);
  // Switching the object off and on makes First the latest activated, although it was created
  // before Second.
  first.sceneObject().SetActive(false);
  first.sceneObject().SetActive(true);
  Step();
  EXPECT_EQ(brain->liveCamera(), &first);
  // Only the component is disabled; its object stays active, and it must still drop out.
  first.SetEnabled(false);
  Step();
  EXPECT_EQ(brain->liveCamera(), &second);
  second.sceneObject().SetActive(false);
  Step();
  EXPECT_EQ(brain->liveCamera(), nullptr);
}

TEST_F(CameraTest, InterruptedBlendContinuesFromWhereTheViewWas) {
  ml::VirtualCamera& a = MakeVcam("A", 10, {0, 0, 0});
  MakeVcam("B", 5, {10, 0, 0});
  Step();
  a.priority = 0;
  Step(15);
  const glm::vec3 midway = Output();
  a.priority = 30;  // back before the blend ends
  Step();
  // The new blend starts from the mixed view at x = 5. One frame of easing moves it about 0.02,
  // while a start from B's own pose would jump by 5.
  EXPECT_LT(glm::length(Output() - midway), 0.2f) << "no jump";
  // More than the 30 frames a full blend takes, so the view has settled.
  Step(40);
  ExpectNear(Output(), {0, 0, 0});
}

TEST_F(CameraTest, ZeroBlendTimeCuts) {
  camera->blendTime = 0.0f;
  ml::VirtualCamera& a = MakeVcam("A", 10, {0, 0, 0});
  MakeVcam("B", 5, {10, 0, 0});
  Step();
  a.priority = 0;
  Step();
  EXPECT_FALSE(brain->blending());
  ExpectNear(Output(), {10, 0, 0});
}

TEST_F(CameraTest, FollowsWithOffsetInWorldOrTargetAxesAndLooksAtTheTarget) {
  ml::SceneObject& player = scene->CreateObject("Player");
  scene->Activate(player);
  player.transform().SetPosition({2, 0, 10});
  player.transform().SetEulerAngles({0, 90, 0});  // facing +x
  ml::VirtualCamera& vcam = MakeVcam("RV vcam1", 10, {0, 0, 0});
  vcam.follow = &player.transform();
  vcam.lookAt = &player.transform();
  vcam.followOffset = {0, 5, -8};
  Step();
  // World axes ignore the player's turn: (2, 0, 10) + (0, 5, -8) = (2, 5, 2).
  ExpectNear(Output(), {2, 5, 2});
  const glm::vec3 forward = brain->output().rotation * glm::vec3(0, 0, 1);
  ExpectNear(forward, glm::normalize(glm::vec3(0, -5, 8)));
  vcam.followSpace = ml::FollowSpace::TargetLocal;
  Step();
  // The player's 90 degree turn carries the offset's -8 from z to x: 2 - 8 = -6, and z stays 10.
  ExpectNear(Output(), {-6, 5, 10});  // behind a player that faces +x
}

TEST_F(CameraTest, DampingClosesTheGapOverTime) {
  ml::SceneObject& player = scene->CreateObject("Player");
  scene->Activate(player);
  ml::VirtualCamera& vcam = MakeVcam("V", 10, {0, 5, -8});
  vcam.follow = &player.transform();
  vcam.damping = {0.5f, 0.0f, 0.5f};
  // This frame settles the camera on the target at the origin, so the move that follows opens a
  // gap of 4 on x.
  Step();
  player.transform().SetPosition({4, 2, 0});
  Step();
  EXPECT_GT(Output().x, 0.0f);
  EXPECT_LT(Output().x, 1.0f);
  EXPECT_FLOAT_EQ(Output().y, 7.0f) << "no damping on y";
  Step(30);  // one damping time: about 98% of the way
  EXPECT_NEAR(Output().x, 4.0f, 0.1f);
}

TEST_F(CameraTest, NoiseGainZeroMeansNoShakeAndGainsScaleIt) {
  ml::VirtualCamera& vcam = MakeVcam("RV vcam1", 10, {1, 2, 3});
  auto& noise = vcam.sceneObject().AddComponent<ml::CameraNoise>();
  ASSERT_EQ(vcam.noise(), &noise);
  const glm::quat still = vcam.transform().rotation();
  for (int i = 0; i < 60; ++i) {
    Step();
    // Compared exactly, not nearly: with no gain the noise must add nothing at all.
    ASSERT_EQ(Output(), glm::vec3(1, 2, 3));
    ASSERT_EQ(brain->output().rotation, still);
  }
  // A shake moves the view, within the profile's amplitude times the gain.
  noise.amplitudeGain = 2.0f;
  noise.frequencyGain = 3.0f;
  std::vector<glm::vec3> shaken;
  float largest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    Step();
    shaken.push_back(Output());
    largest = std::max(largest, glm::length(Output() - glm::vec3(1, 2, 3)));
  }
  EXPECT_GT(largest, 0.01f);
  // Noise stays within 1 on each axis, so the offset is never longer than the gain times the
  // amplitude vector.
  EXPECT_LE(largest, 2.0f * glm::length(noise.positionAmplitude) + 1e-5f);
  noise.amplitudeGain = 0.0f;
  Step();
  EXPECT_EQ(Output(), glm::vec3(1, 2, 3));
}

TEST(CameraNoise, IsDeterministicSmoothAndZeroAtWholeNumbers) {
  for (int channel = 0; channel < 4; ++channel) {
    EXPECT_EQ(ml::GradientNoise(3.0, channel), 0.0f);
    float previous = ml::GradientNoise(0.0, channel);
    for (int i = 1; i <= 400; ++i) {
      const float v = ml::GradientNoise(i * 0.01, channel);
      // Asking twice for the same time and channel must give the same value, so no state may build
      // up between calls.
      EXPECT_EQ(v, ml::GradientNoise(i * 0.01, channel));
      EXPECT_LE(std::abs(v), 1.0f);
      EXPECT_LT(std::abs(v - previous), 0.1f) << "smooth at " << i * 0.01;
      previous = v;
    }
  }
  // Compared between whole numbers, since at those every channel is 0 and would look alike.
  EXPECT_NE(ml::GradientNoise(0.5, 0), ml::GradientNoise(0.5, 1));
}

TEST_F(CameraTest, SceneUnloadStartsTheNextSceneWithACut) {
  MakeVcam("A", 10, {5, 0, 0});
  Step();
  // MakeVcam builds into the scene member, so it has to point at the new scene before the next
  // camera is made.
  scene = &ml::SceneManager::Get().CreateEmptyScene("Next");
  MakeVcam("B", 10, {-5, 0, 0});
  Step();
  EXPECT_FALSE(brain->blending());
  // A blend from the old camera would still be near x = 5 after one frame.
  ExpectNear(Output(), {-5, 0, 0});
}

}  // namespace
