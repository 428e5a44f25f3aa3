#include <algorithm>
#include <functional>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using physics_test::PhysicsTest;

class Resting : public PhysicsTest {
 protected:
  // Rows of touching bricks 1 wide, 0.5 high and 0.5 deep standing on the ground;
  // `stagger` shifts every other row by half a brick, as a bricklayer lays them.
  void Wall(int columns, int rows, float stagger, float z = 5) {
    for (int row = 0; row < rows; ++row) {
      const float shift = row % 2 == 1 ? stagger : 0.0f;
      const int count = shift > 0.0f ? columns - 1 : columns;  // the ends stay flush
      for (int column = 0; column < count; ++column) {
        const glm::vec3 at(
            static_cast<float>(column) - 0.5f * static_cast<float>(columns - 1) + shift,
            0.25f + 0.5f * static_cast<float>(row), z);
        bricks.push_back(&BoxBody("Brick", at, {1, 0.5f, 0.5f}));
        starts.push_back(at);
      }
    }
  }
  float WorstDrift() const {
    float worst = 0.0f;
    for (size_t i = 0; i < bricks.size(); ++i) {
      worst = std::max(worst, glm::distance(bricks[i]->transform().position(), starts[i]));
    }
    return worst;
  }
  float LowestBottom() const {
    float lowest = 1e9f;
    for (const ml::Rigidbody* brick : bricks) {
      lowest = std::min(lowest, ml::Bounds(brick->SolidCollider()->ComputeWorldShape()).min.y);
    }
    return lowest;
  }

  std::vector<ml::Rigidbody*> bricks;
  std::vector<glm::vec3> starts;
};

TEST_F(Resting, AWallOfLooseBricksStandsStillForTenSeconds) {
  struct Case {
    const char* what;
    int columns, rows;
    float stagger;
  };
  const Case cases[] = {
      {"six by three, joints in line", 6, 3, 0.0f},
      {"six by four, joints staggered", 6, 4, 0.5f},
      {"a column of four", 1, 4, 0.0f},
      {"a brick across two", 2, 2, 0.5f},
  };
  for (const Case& c : cases) {
    SetUp();
    Ground();
    Wall(c.columns, c.rows, c.stagger);
    float worst = 0.0f;
    float lowest = 1e9f;
    for (int i = 0; i < 500; ++i) {
      Simulate(1);
      worst = std::max(worst, WorstDrift());
      lowest = std::min(lowest, LowestBottom());
    }
    EXPECT_LT(worst, 0.01f) << c.what;
    EXPECT_GT(lowest, -0.01f) << c.what;
    bricks.clear();
    starts.clear();
  }
}

}  // namespace

// Two bricks, one on the other, left to fall asleep; then something happens to them.
class Sleeping : public Resting {
 protected:
  void Settle() {
    floor = &Ground();
    Wall(1, 2, 0.0f);
    Simulate(60);
    ASSERT_TRUE(bricks[0]->IsSleeping() && bricks[1]->IsSleeping());
  }
  ml::BoxCollider* floor = nullptr;
};

TEST_F(Sleeping, ABodyAtRestSleepsAndStaysExactlyWhereItLies) {
  Settle();
  const glm::vec3 lower = bricks[0]->transform().position();
  const glm::vec3 upper = bricks[1]->transform().position();
  EXPECT_EQ(bricks[1]->velocity, glm::vec3(0.0f));
  // Something moving nearby that does not touch them leaves them asleep.
  ml::Rigidbody& ball = SphereBody("Ball", {3, 0.5f, 5}, 0.5f);
  ball.velocity = {0, 0, 2};
  ml::Rigidbody& far = BoxBody("Far", {0, 0.25f, 8}, {1, 0.5f, 0.5f});
  Simulate(200);
  EXPECT_TRUE(bricks[0]->IsSleeping() && bricks[1]->IsSleeping());
  EXPECT_EQ(bricks[0]->transform().position(), lower);
  EXPECT_EQ(bricks[1]->transform().position(), upper);
  EXPECT_TRUE(far.IsSleeping());                        // bodies at rest apart sleep on their own
  bricks[0]->AddExplosionForce(500, {0, 0.5f, 20}, 5);  // out of reach
  Simulate(1);
  EXPECT_TRUE(bricks[0]->IsSleeping());
}

// Rest is judged by the energy of the motion, the spin weighed by the body's inertia: a
// thin bone turning slowly about its own length (as a ragdoll's arm does between its two
// joints) rests, while the same turn of a cube, or of the bone end over end, is motion.
TEST_F(PhysicsTest, ABodyRestsWhenItsMotionCarriesNextToNoEnergy) {
  struct Case {
    const char* what;
    glm::vec3 size;
    glm::vec3 spin;  // radians per second, held up against nothing
    bool sleeps;
  };
  const Case cases[] = {
      {"a thin bone turning about its length", {0.1f, 1.0f, 0.1f}, {0, 0.2f, 0}, true},
      {"the bone turning end over end", {0.1f, 1.0f, 0.1f}, {0.2f, 0, 0}, false},
      {"a cube turning as slowly", {1, 1, 1}, {0, 0.2f, 0}, false},
  };
  for (const Case& c : cases) {
    SetUp();
    ml::Rigidbody& body = BoxBody("Turning", {0, 5, 0}, c.size);
    body.useGravity = false;
    body.angularDrag = 0.0f;
    body.angularVelocity = c.spin;
    Simulate(50);  // a second: twice the time it takes to fall asleep
    EXPECT_EQ(body.IsSleeping(), c.sleeps) << c.what;
  }
}

TEST_F(Sleeping, WakesWhenPushedTouchedReleasedOrLeftWithoutSupport) {
  struct Case {
    const char* what;
    std::function<void()> disturb;
  };
  const Case cases[] = {
      {"a push on the top brick",
       [this] {
         bricks[1]->AddForce({0, 0, 50}, ml::ForceMode::Impulse);
       }},
      {"a blast beside them",
       [this] {
         bricks[0]->AddExplosionForce(300, {0, 0.5f, 4}, 3);
       }},
      {"a velocity set by the game",
       [this] {
         bricks[1]->velocity = {0, 3, 0};
       }},
      {"a brick dropped on them",
       [this] {
         BoxBody("Dropped", {0.3f, 3, 5}, {1, 0.5f, 0.5f});
       }},
      {"a held brick moved against them",
       [this] {
         ml::Rigidbody& held = BoxBody("Held", {0, 0.5f, 7}, {1, 1, 1});
         held.isKinematic = true;
         Simulate(5);
         held.transform().SetPosition({0, 0.5f, 5.7f});  // its face 0.05 into theirs
       }},
      {"the floor switched off", [this] { floor->SetEnabled(false); }},
      {"the top brick switched off and on again higher up",
       [this] {
         ml::SceneObject& top = bricks[1]->sceneObject();
         top.SetActive(false);
         Simulate(1);
         top.transform().SetPosition({0, 3, 5});
         top.SetActive(true);
       }},
      {"the floor destroyed",
       [this] {
         scene->Destroy(floor->sceneObject());
         scene->FlushDestroyed(0);
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    bricks.clear();
    starts.clear();
    Settle();
    c.disturb();
    bool woke = false;
    for (int i = 0; i < 100 && !woke; ++i) {
      Simulate(1);
      woke = !bricks[0]->IsSleeping() && !bricks[1]->IsSleeping();  // the whole stack at once
    }
    EXPECT_TRUE(woke) << c.what;
    Simulate(10);
    EXPECT_GT(WorstDrift(), 0.01f) << c.what;
  }
}

TEST_F(Sleeping, ABrickReleasedFromKinematicStartsAwakeAndWakesWhatLiesOnIt) {
  Ground();
  ml::Rigidbody& held = BoxBody("Held", {0, 2, 5}, {1, 0.5f, 0.5f});
  held.isKinematic = true;
  ml::Rigidbody& loose = BoxBody("Loose", {0, 2.5f, 5}, {1, 0.5f, 0.5f});
  Simulate(60);
  ASSERT_TRUE(loose.IsSleeping());
  held.isKinematic = false;
  Simulate(1);
  EXPECT_FALSE(held.IsSleeping());
  EXPECT_FALSE(loose.IsSleeping());
  Simulate(100);
  EXPECT_NEAR(held.transform().position().y, 0.25f, 0.01f);
  EXPECT_NEAR(loose.transform().position().y, 0.75f, 0.01f);
}

TEST_F(Resting, ABlownWallSettlesAndSleepsTheSameWayEveryTime) {
  auto play = [this] {
    SetUp();
    bricks.clear();
    starts.clear();
    Ground();
    Wall(6, 3, 0.0f);
    Simulate(30);
    for (ml::Rigidbody* brick : bricks) brick->AddExplosionForce(250, {0.3f, 0.5f, 4}, 4);
    Simulate(400);
    std::vector<glm::vec3> poses;
    int asleep = 0;
    for (const ml::Rigidbody* brick : bricks) {
      poses.push_back(brick->transform().position());
      asleep += brick->IsSleeping();
    }
    EXPECT_EQ(asleep, static_cast<int>(bricks.size()));  // all came to rest again
    EXPECT_GT(WorstDrift(), 1.0f);                       // after flying
    EXPECT_GT(LowestBottom(), -0.01f);
    return poses;
  };
  const std::vector<glm::vec3> first = play();
  const std::vector<glm::vec3> second = play();
  EXPECT_EQ(first, second);  // exactly, not nearly
}
