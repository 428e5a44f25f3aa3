// The brick wall: the passing runner's charge and the failing runner's boxing, and the
// block of bricks each break blows out around the runner's lane.
#include "engine/core/Scene.h"
#include "game/player/CameraShake.h"
#include "game/track/BreakWall.h"
#include "tests/game/track/ObstacleFixture.h"

namespace {

using game::BreakWall;
using game::GameClass;

// A wall at z 10 of 1 × 1 × 0.8 bricks: eight columns (x −3.5 to 3.5) of three rows
// (y 0.5 to 2.5), a fourth row above the block's reach (y 3.6), one brick without a
// body (x 0.5, y 1.5), and the two triggers: "TriggerHit" 4 in front, "Wall" just in
// front of the bricks.
class Wall : public obstacletest::ObstacleTest {
 protected:
  void SetUp() override {
    ObstacleTest::SetUp();
    // Some tests call TearDown and SetUp again for each case on the same fixture object. Without
    // the clear, Freed would follow pointers to bricks of the scene before.
    bricks.clear();
    runner = &MakeRunner({0.2f, 0.0f, 0.0f});
    ml::SceneObject& root = ObstacleAt("Wall", 10.0f);
    root.AddComponent<game::CameraShake>();
    wall = &root.AddComponent<BreakWall>();
    // Both members of each pair get the same number, so the different reach of whole and partial
    // breaks in these tests does not come from these values.
    wall->power = wall->power_ = 5.0f;
    wall->radius = wall->radius_ = 6.0f;
    wall->distance = wall->distance_ = 1.0f;
    hitTrigger = &TriggerOf(root, "TriggerHit", -4.0f);
    wallTrigger = &TriggerOf(root, "Wall", -0.6f);
    for (float y : {0.5f, 1.5f, 2.5f, 3.6f}) {
      for (int column = 0; column < 8; ++column) {
        const float x = -3.5f + static_cast<float>(column);
        ml::SceneObject& brick = scene->CreateObject("Brick", &root);
        brick.transform().SetLocalPosition({x, y, 0.0f});
        brick.AddComponent<ml::BoxCollider>().SetSize({1.0f, 1.0f, 0.8f});
        // Comparing floats exactly works here because −3.5 plus a whole number, 0.5 and 1.5 are
        // all exact in binary.
        if (x == 0.5f && y == 1.5f) {
          loose = &brick;
          // The loose brick gets no Rigidbody and stays out of the list, which leaves 8 × 4 − 1 =
          // 31 bricks. Freed and the tests read the body of each listed brick without a null
          // check, so a brick without one must not be added.
          continue;
        }
        brick.AddComponent<ml::Rigidbody>().isKinematic = true;
        bricks.push_back(&brick);
      }
    }
    // Activated once the triggers, bricks and fields are in place, so the wall comes to life
    // complete.
    scene->Activate(root);
    runner->StartLevel();
  }

  // The bricks the break set free, as (x, y) of their starting places.
  std::vector<std::pair<float, float>> Freed() const {
    // The result keeps the order of creation: rows from the bottom up, columns from left to right
    // within a row. It reads current positions, so they equal the starting places only until a
    // step has moved the freed bricks.
    std::vector<std::pair<float, float>> freed;
    for (ml::SceneObject* brick : bricks) {
      if (!brick->GetComponent<ml::Rigidbody>()->isKinematic)
        freed.emplace_back(brick->transform().localPosition().x,
                           brick->transform().localPosition().y);
    }
    return freed;
  }

  game::Player* runner = nullptr;
  BreakWall* wall = nullptr;
  ml::SceneObject* hitTrigger = nullptr;
  ml::SceneObject* wallTrigger = nullptr;
  ml::SceneObject* loose = nullptr;
  std::vector<ml::SceneObject*> bricks;
};

TEST_F(Wall, RegistersAsABrickWallAtItsZ) {
  ASSERT_TRUE(GameClass::obstaclesList);
  ASSERT_EQ(GameClass::obstaclesList->size(), 1u);
  EXPECT_EQ((*GameClass::obstaclesList)[0].name, "BRICK WALL");
  EXPECT_EQ((*GameClass::obstaclesList)[0].z, 10.0f);
  EXPECT_EQ(wall->cameraShake.Get(), wall->sceneObject().GetComponent<game::CameraShake>());
}

TEST_F(Wall, APassingRunnerChargesThroughAndSteersAgainAfterTheHit) {
  OpenTrace();
  // Passing has to be chosen before the trigger is touched, since that touch decides between the
  // charge and a plain announcement.
  Passing(true);
  wall->Action(Touch(*hitTrigger));
  EXPECT_TRUE(SteeringIgnored());
  EXPECT_TRUE(runner->isMoving) << "the charge keeps running";
  Step();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("BigHit"));
  wall->Action(Touch(*wallTrigger));
  EXPECT_TRUE(runner->isMoving) << "the wall's own trigger means nothing to a passing runner";
  // Brackets the moment of the break: no brick is free about 0.8 s after the hit, and the block is
  // free 0.1 s later. Steering comes back later still, within the next 0.3 s.
  StepSeconds(0.8f);
  EXPECT_TRUE(Freed().empty());
  StepSeconds(0.1f);
  EXPECT_EQ(Freed().size(), 20u) << "seven columns of three rows, less the brick with no body";
  EXPECT_TRUE(SteeringIgnored());
  StepSeconds(0.3f);
  EXPECT_FALSE(SteeringIgnored());
  EXPECT_EQ(haptics.size(), 1u);
  const auto begins = TraceEvents("obstacle_begin");
  ASSERT_EQ(begins.size(), 1u);
  EXPECT_EQ(begins[0]["obstacle"], "BRICK WALL");
}

TEST_F(Wall, AFailingRunnerBoxesUntilTheBreakAndRunsOnAfterIt) {
  struct Case {
    float boxingTime;
    float breakAt;
    float runAt;
  };
  // With 1 s of boxing the break comes at 1.0 s and the run 0.2 s after it. With 0.01 s or none,
  // both are expected at the first frame.
  for (const Case& c :
       {Case{1.0f, 1.0f, 1.2f}, Case{0.01f, 0.01f, 0.01f}, Case{0.0f, 0.0f, 0.0f}}) {
    SCOPED_TRACE(c.boxingTime);
    // Each case needs an unbroken wall and a standing set of bricks, so the fixture is rebuilt.
    // The boxing time is written after SetUp and before the trigger that starts the boxing.
    TearDown();
    SetUp();
    gameSettings->wallBoxingTime = c.boxingTime;
    Passing(false);
    wall->Action(Touch(*hitTrigger));
    EXPECT_TRUE(runner->isMoving) << "the trigger in front only announces the wall";
    EXPECT_FALSE(SteeringIgnored());
    wall->Action(Touch(*wallTrigger));
    EXPECT_FALSE(runner->isMoving);
    EXPECT_TRUE(SteeringIgnored());
    EXPECT_TRUE(runner->charController->IsActiveAndEnabled()) << "standing, still touching";
    EXPECT_TRUE(animator->GetBool("Boxing"));
    // The waits below stop after 2 s of game time, so a break that does not come fails the checks
    // instead of hanging the test.
    const double start = Now();
    while (Freed().empty() && Now() - start < 2.0) Step();
    // Nothing can be seen before one step has run, hence the floor of 1/60 s. The tolerance of
    // 0.02 s is a little more than one frame.
    EXPECT_NEAR(Now() - start, std::max(c.breakAt, 1.0f / 60.0f), 0.02);
    EXPECT_FALSE(animator->GetBool("Boxing"));
    EXPECT_FALSE(runner->brickHit->sceneObject().activeSelf());
    while (!runner->isMoving && Now() - start < 2.0) Step();
    EXPECT_NEAR(Now() - start, std::max(c.runAt, 1.0f / 60.0f), 0.02);
    EXPECT_FALSE(SteeringIgnored());
    EXPECT_TRUE(haptics.empty()) << "only a whole break is felt";
  }
}

TEST_F(Wall, TheBoxingRunnerShowsBrickSparksAfterTheirDelay) {
  Passing(false);
  wall->Action(Touch(*wallTrigger));
  // Brackets the delay of the sparks: still hidden after 0.15 s, shown by 0.25 s.
  StepSeconds(0.15f);
  EXPECT_FALSE(runner->brickHit->sceneObject().activeSelf());
  StepSeconds(0.1f);
  EXPECT_TRUE(runner->brickHit->sceneObject().activeSelf());
}

TEST_F(Wall, ABreakFreesTheBlockAroundTheRunnersLaneAndPushesItAway) {
  // The expected columns are the one nearest the lane plus its neighbours, one on each side for a
  // partial break and three for a whole one. For lane 0.2 the nearest is 0.5, giving −0.5 to 1.5
  // or −2.5 to 3.5. At lane 3.5 a whole break would reach on to 6.5, but the wall ends at 3.5, so
  // four columns remain.
  struct Case {
    bool whole;
    float laneX;
    std::vector<float> columns;  // the freed columns, each three rows high
  };
  const Case cases[] = {
      {true, 0.2f, {-2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f, 3.5f}},
      {false, 0.2f, {-0.5f, 0.5f, 1.5f}},
      {false, -2.9f, {-3.5f, -2.5f, -1.5f}},
      {true, 3.5f, {0.5f, 1.5f, 2.5f, 3.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.whole ? "whole at " : "partial at ") << c.laneX);
    TearDown();
    SetUp();
    // The break is centred on where the runner stands when WallBreak is called, so the runner is
    // moved first.
    runner->transform().SetPosition({c.laneX, 0.0f, 0.0f});
    wall->WallBreak(c.whole);
    // Built row by row in the same order as Freed returns, because the two vectors are compared
    // element by element. Freed is read before any step, while the bricks still stand at their
    // exact starting places.
    std::vector<std::pair<float, float>> expected;
    for (float y : {0.5f, 1.5f, 2.5f}) {
      for (float x : c.columns) {
        if (x != 0.5f || y != 1.5f) expected.emplace_back(x, y);
      }
    }
    EXPECT_EQ(Freed(), expected);
    const glm::vec3 before = loose->transform().position();
    Step();
    EXPECT_EQ(loose->transform().position(), before) << "found, but there is nothing to move";
    for (ml::SceneObject* brick : bricks) {
      const auto* body = brick->GetComponent<ml::Rigidbody>();
      if (body->isKinematic) {
        // Bricks outside the block stay kinematic, so the blast must leave them exactly at z 0.
        EXPECT_EQ(brick->transform().localPosition().z, 0.0f);
      } else {
        EXPECT_GT(body->velocity.z, 0.0f) << "blown away from the runner";
      }
    }
    Step(2);
    EXPECT_EQ(haptics.size(), c.whole ? 1u : 0u);
  }
}

TEST_F(Wall, TheBreakEndsTheObstacleAndTheWallIsGoneFourSecondsLater) {
  int ends = 0;
  GameClass::obstacleEnd.AddListener([&] { ++ends; });
  // The Ref turns false once its object is destroyed, so it can be tested after the wall is gone,
  // which a plain pointer could not.
  ml::Ref<ml::SceneObject> root = &wall->sceneObject();
  wall->WallBreak(false);
  EXPECT_EQ(ends, 1);
  // Together the two waits bracket the four seconds: still there at 3.9 s, gone by 4.1 s.
  StepSeconds(3.9f);
  EXPECT_TRUE(root);
  StepSeconds(0.2f);
  EXPECT_FALSE(root);
}

}  // namespace
