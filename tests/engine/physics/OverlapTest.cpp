#include <vector>

#include "engine/core/Transform.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using physics_test::PhysicsTest;

class Overlap : public PhysicsTest {
 protected:
  // A wall of unit bricks, 8 wide and 3 high, its face across z = 10 and its middle
  // at x = 0; every brick kinematic until the wall breaks.
  void BuildWall() {
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 8; ++column) {
        const glm::vec3 at(-3.5f + static_cast<float>(column), 0.5f + static_cast<float>(row),
                           10.5f);
        ml::SceneObject& brick = Object("Brick", at);
        brick.AddComponent<ml::BoxCollider>();
        brick.AddComponent<ml::Rigidbody>().isKinematic = true;
        bricks.push_back(&Live(brick));
      }
    }
  }
  std::vector<ml::SceneObject*> Objects(const std::vector<ml::Collider*>& found) const {
    std::vector<ml::SceneObject*> objects;
    for (ml::Collider* c : found) objects.push_back(&c->sceneObject());
    return objects;
  }
  std::vector<ml::SceneObject*> BricksInColumns(int first, int last) const {
    std::vector<ml::SceneObject*> expected;
    for (int row = 0; row < 3; ++row) {
      for (int column = first; column <= last; ++column) {
        expected.push_back(bricks[static_cast<size_t>(row * 8 + column)]);
      }
    }
    return expected;
  }

  std::vector<ml::SceneObject*> bricks;
};

TEST_F(Overlap, ABoxFindsExactlyTheBricksInsideItInCreationOrder) {
  Ground();
  BuildWall();
  const glm::vec3 centre(0, 1.5f, 10.5f);
  // Bricks that only touch the box's sides are not in it.
  EXPECT_EQ(Objects(ml::OverlapBox(centre + glm::vec3(0, 0.01f, 0), {1, 1.49f, 0.5f})),
            BricksInColumns(3, 4));
  EXPECT_EQ(Objects(ml::OverlapBox(centre + glm::vec3(0, 0.01f, 0), {3, 1.49f, 0.5f})),
            BricksInColumns(1, 6));
  // An off-centre lane, in a box that dips into the ground (made first, so listed first).
  std::vector<ml::SceneObject*> withGround = BricksInColumns(5, 7);
  withGround.insert(withGround.begin(), scene->Find("Ground"));
  EXPECT_EQ(Objects(ml::OverlapBox({2.6f, 1.4f, 10.5f}, {1, 1.5f, 0.5f})), withGround);
  // Turned a quarter about y, the 1-wide box reaches 3 along x.
  EXPECT_EQ(Objects(ml::OverlapBox(centre + glm::vec3(0, 0.01f, 0), {0.5f, 1.49f, 2.99f},
                                   ml::EulerToQuat({0, 90, 0}))),
            BricksInColumns(1, 6));
}

TEST_F(Overlap, OrderIsCreationOrderWhateverOrderObjectsBecameActive) {
  ml::SceneObject& first = Object("First", {0, 0, 0});
  first.AddComponent<ml::SphereCollider>();
  ml::SceneObject& second = Object("Second", {0.2f, 0, 0});
  second.AddComponent<ml::SphereCollider>();
  ml::SceneObject& third = Object("Third", {0.4f, 0, 0});
  third.AddComponent<ml::SphereCollider>();
  first.SetActive(false);
  Live(third);
  Live(first);
  Live(second);
  first.SetActive(true);
  EXPECT_EQ(Objects(ml::OverlapSphere({0, 0, 0}, 1)),
            (std::vector<ml::SceneObject*>{&first, &second, &third}));
}

TEST_F(Overlap, FiltersByLayerAndTriggerAndSkipsWhatIsOffOrGone) {
  ml::BoxCollider& solid = Box("Solid", {0, 0, 0}, {1, 1, 1});
  ml::BoxCollider& trigger = Box("Trigger", {0, 0, 0}, {1, 1, 1}, true);
  ml::BoxCollider& layered = Box("Layered", {0, 0, 0}, {1, 1, 1});
  layered.layer = 5;
  ml::BoxCollider& off = Box("Off", {0, 0, 0}, {1, 1, 1});
  off.SetEnabled(false);
  ml::BoxCollider& gone = Box("Gone", {0, 0, 0}, {1, 1, 1});
  scene->Destroy(gone.sceneObject());
  scene->FlushDestroyed(0);
  struct Case {
    ml::QueryFilter filter;
    std::vector<ml::Collider*> expected;
  };
  const Case cases[] = {
      {{}, {&solid, &trigger, &layered}},
      {{-1, ml::TriggerFilter::Ignore}, {&solid, &layered}},
      {{-1, ml::TriggerFilter::Only}, {&trigger}},
      {{1 << 5, ml::TriggerFilter::Include}, {&layered}},
      {{~(1 << 5), ml::TriggerFilter::Ignore}, {&solid}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ml::OverlapBox({0, 0, 0}, glm::vec3(0.1f), {1, 0, 0, 0}, c.filter), c.expected);
    EXPECT_EQ(ml::OverlapSphere({0.6f, 0, 0}, 0.2f, c.filter), c.expected);
  }
}

TEST_F(Overlap, SeesCollidersWhereTheyAreNowAndEveryShapeKind) {
  ml::BoxCollider& box = Box("Box", {0, 0, 0}, {1, 1, 1});
  ml::SceneObject& ball = Object("Ball", {0, 0, 5});
  ball.transform().SetLocalScale({1, 3, 1});  // the largest scale sets the radius: 1.5
  ball.AddComponent<ml::SphereCollider>();
  Live(ball);
  ml::SceneObject& pole = Object("Pole", {0, 0, -5});
  pole.transform().SetLocalEulerAngles({0, 0, 90});  // lying along x, 4 long
  pole.AddComponent<ml::CapsuleCollider>().SetHeight(4);
  Live(pole);
  EXPECT_EQ(ml::OverlapSphere({0, 1.9f, 5}, 0.5f).size(), 1u);
  EXPECT_EQ(ml::OverlapSphere({0, 2.1f, 5}, 0.5f).size(), 0u);
  EXPECT_EQ(ml::OverlapBox({1.8f, 0, -5}, glm::vec3(0.1f)).size(), 1u);
  EXPECT_EQ(ml::OverlapBox({0, 0.8f, -5}, glm::vec3(0.2f)).size(), 0u);
  // Moved by the game this frame: found at once, no physics step needed.
  box.transform().SetPosition({0, 0, 20});
  EXPECT_EQ(ml::OverlapSphere({0, 0, 20}, 0.1f), std::vector<ml::Collider*>{&box});
  EXPECT_TRUE(ml::OverlapSphere({0, 0, 0}, 0.1f).empty());
}

TEST_F(Overlap, AWallBreaksOnlyWhereTheBlastReachesAndBlowsAwayFromIt) {
  Ground();
  BuildWall();
  // The partial break: bricks of the 2-wide lane are released and blown from a
  // centre in front of the wall; the rest stay kinematic where they are.
  const glm::vec3 blast(0, 1, 9);
  const std::vector<ml::Collider*> found = ml::OverlapBox({0, 1.5f, 10.5f}, {1, 1.5f, 0.5f});
  ASSERT_EQ(found.size(), 6u);  // the ground only touches the box
  for (ml::Collider* c : found) {
    auto* body = c->sceneObject().GetComponent<ml::Rigidbody>();
    if (!body) continue;
    body->isKinematic = false;
    body->AddExplosionForce(1500, blast, 6);
  }
  Simulate(30);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 8; ++column) {
      ml::SceneObject* brick = bricks[static_cast<size_t>(row * 8 + column)];
      const glm::vec3 start(-3.5f + static_cast<float>(column), 0.5f + static_cast<float>(row),
                            10.5f);
      const glm::vec3 now = brick->transform().position();
      if (column == 3 || column == 4) {
        EXPECT_GT(now.z, start.z + 1.0f) << row << "," << column;
        EXPECT_GT(glm::distance(now, blast), glm::distance(start, blast) + 1.0f);
      } else {
        EXPECT_EQ(now, start) << row << "," << column;
      }
    }
  }
}

}  // namespace
