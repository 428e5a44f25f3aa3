// The trampoline's two arcs: the same hop for everybody, then the long throw for a
// passing body and the short one, with the camera's height kept, for a failing one.
#include "game/track/Trampoline.h"
#include "tests/game/track/ObstacleFixture.h"

namespace {

using game::GameClass;

// A trampoline at z 10 whose jump point is 0.3 up and 1 on; the runner touches it from
// x 0.5, z 9; a camera rig follows the runner.
class Throw : public obstacletest::ObstacleTest {
 protected:
  void SetUp() override {
    ObstacleTest::SetUp();
    runner = &MakeRunner({0.5f, 0.0f, 9.0f});
    ml::SceneObject& root = ObstacleAt("Trampoline", 10.0f);
    trampoline = &root.AddComponent<game::Trampoline>();
    ml::SceneObject& point = scene->CreateObject("JumpPoint", &root);
    point.transform().SetLocalPosition({0.0f, 0.3f, 1.0f});
    trampoline->jumpPoint = &point.transform();
    trigger = &TriggerOf(root, "Trigger", 0.0f);
    scene->Activate(root);
    ml::SceneObject& rig = scene->CreateObject("Rig");
    auto& follower = rig.AddComponent<game::Follower>();
    // The target is authored in scenes; here it is written through the field table.
    const ml::FieldInfo* target =
        ml::TypeRegistry::Instance().Find<game::Follower>()->FindField("target");
    *static_cast<ml::Ref<ml::Transform>*>(target->address(&follower)) = &runner->transform();
    scene->Activate(rig);
    camera = &rig;
    runner->StartLevel();
  }
  glm::vec3 At() const { return runner->transform().position(); }
  // Steps until `seconds` after the touch.
  void Until(double seconds) {
    while (Now() - touchedAt < seconds - 1e-6) Step();
  }
  void TouchIt() {
    trampoline->Action(Touch(*trigger));
    touchedAt = Now();
  }

  game::Player* runner = nullptr;
  game::Trampoline* trampoline = nullptr;
  ml::SceneObject* trigger = nullptr;
  ml::SceneObject* camera = nullptr;
  double touchedAt = 0.0;
};

TEST_F(Throw, BothArcsFollowTheirTimelineAndLandAtTheTakeOffHeight) {
  struct Case {
    bool passes;
    float length;
  };
  for (const Case& c : {Case{true, 21.0f}, Case{false, 10.0f}}) {
    SCOPED_TRACE(c.passes ? "passing" : "failing");
    TearDown();
    SetUp();
    OpenTrace();
    Passing(c.passes);
    TouchIt();
    EXPECT_FALSE(runner->isMoving);
    EXPECT_FALSE(runner->charController->IsActiveAndEnabled());
    EXPECT_TRUE(SteeringIgnored());
    EXPECT_TRUE(animator->GetBool("Fly"));
    Until(0.4);
    EXPECT_NEAR(At().y, 0.3f + 1.5f, 0.02f) << "the hop's top";
    Until(0.8);
    EXPECT_NEAR(At().y, 0.3f - 0.8f, 0.02f) << "dipped into the spring";
    EXPECT_NEAR(At().x, 0.0f, 1e-4);
    EXPECT_NEAR(At().z, 11.0f, 0.02f);
    Until(1.3);
    EXPECT_NEAR(At().y, 3.0f, 0.05f) << "the throw's top over the take-off height";
    EXPECT_NEAR(At().x, 0.0f, 1e-4) << "the throw never moves sideways";
    Until(1.75);
    EXPECT_FALSE(runner->isMoving);
    Until(1.85);
    EXPECT_TRUE(runner->isMoving);
    EXPECT_TRUE(runner->charController->IsActiveAndEnabled());
    EXPECT_FALSE(SteeringIgnored());
    EXPECT_FALSE(animator->GetBool("Fly"));
    EXPECT_NEAR(At().y, 0.0f, 1e-4);
    EXPECT_NEAR(At().z, 11.0f + c.length, 0.4f) << "plus what the run adds after landing";
    const auto jumps = TraceEvents("jump");
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0]["long"], c.passes);
  }
}

TEST_F(Throw, TheEndEventComesWithTheSpeedLinesBeforeTheLanding) {
  double endedAt = -1.0;
  GameClass::obstacleEnd.AddListener([&] { endedAt = Now() - touchedAt; });
  Passing(true);
  TouchIt();
  Until(0.86);
  EXPECT_FALSE(runner->trampolineSpeed->sceneObject().activeSelf());
  Until(0.95);
  EXPECT_TRUE(runner->trampolineSpeed->sceneObject().activeSelf());
  Until(1.5);
  EXPECT_NEAR(endedAt, 1.4, 0.02);
  EXPECT_FALSE(runner->trampolineSpeed->sceneObject().activeSelf());
  EXPECT_FALSE(runner->isMoving) << "still in the air";
}

TEST_F(Throw, AfterAFailedThrowTheCameraKeepsItsHeight) {
  Passing(false);
  TouchIt();
  Until(0.85);
  const float kept = camera->transform().position().y;
  Until(1.3);
  EXPECT_NEAR(At().y, 3.0f, 0.05f);
  EXPECT_EQ(camera->transform().position().y, kept);
  EXPECT_EQ(camera->transform().position().z, At().z) << "it still follows along the track";
}

}  // namespace
