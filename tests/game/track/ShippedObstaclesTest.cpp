// The shipped obstacle and enemy templates: what the level designer relies on.
#include "engine/anim/Animator.h"
#include "engine/assets/Template.h"
#include "engine/physics/DistanceJoint.h"
#include "game/track/BreakWall.h"
#include "game/track/Enemy.h"
#include "game/track/Moat.h"
#include "game/track/Mud.h"
#include "game/track/Trampoline.h"
#include "tests/game/track/ObstacleFixture.h"

namespace {

using game::GameClass;

// Place puts a shipped template on the centre line, and Triggers picks out the parts of it the
// runner can touch. The scene and the template library come from the base fixture.
class Shipped : public obstacletest::ObstacleTest {
 protected:
  // The object stands at x 0 and y 0 with no rotation (glm::quat takes w first), so world
  // positions read later differ from the authored ones only by z.
  ml::SceneObject& Place(const char* path, float z) {
    return ml::Instantiate(library->Load<ml::Template>(path), {0.0f, 0.0f, z},
                           glm::quat(1, 0, 0, 0));
  }
  // A collider counts only when it is a trigger and its own object carries the tag, so solid parts
  // and untagged triggers are left out. An object with two such colliders would be listed twice.
  static std::vector<ml::SceneObject*> Triggers(ml::SceneObject& root) {
    std::vector<ml::Collider*> colliders;
    root.GetComponentsInChildren(colliders);
    std::vector<ml::SceneObject*> found;
    for (ml::Collider* c : colliders) {
      if (c->isTrigger && c->sceneObject().CompareTag("Trigger"))
        found.push_back(&c->sceneObject());
    }
    return found;
  }
};

TEST_F(Shipped, TheWallIsLooseBricksHeldStillWithItsChargeTriggerInFront) {
  MakeRunner({0.0f, 0.0f, -20.0f});
  ml::SceneObject& root = Place("templates/track/brickWall.json", 10.0f);
  std::vector<ml::Rigidbody*> bricks;
  root.GetComponentsInChildren(bricks);
  ASSERT_GE(bricks.size(), 18u);
  // The extents start at 0, the wall's centre line, and only widen from there. A wall with no
  // brick left of centre would leave `left` at 0 and fail the check below.
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  for (ml::Rigidbody* brick : bricks) {
    // A kinematic body isn't moved by gravity or contacts, which is what lets loose bricks stand
    // as a wall.
    EXPECT_TRUE(brick->isKinematic);
    EXPECT_NE(brick->sceneObject().GetComponent<ml::BoxCollider>(), nullptr);
    const glm::vec3 p = brick->transform().position();
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::max(top, p.y);
  }
  EXPECT_LT(left, -3.0f);
  EXPECT_GT(right, 3.0f);
  EXPECT_GT(top, 2.0f) << "at least three bricks high";
  const auto triggers = Triggers(root);
  ASSERT_EQ(triggers.size(), 2u);
  ml::SceneObject* hit = root.Find("TriggerHit");
  ASSERT_NE(hit, nullptr);
  // This is a world position: with the wall at z 10, the trigger has to sit more than 5 units in
  // front of the wall's origin.
  EXPECT_LT(hit->transform().position().z, 5.0f) << "touched well before the bricks";
  auto* wall = root.GetComponent<game::BreakWall>();
  EXPECT_GT(wall->power_, wall->power) << "a whole break blows harder";
  EXPECT_NE(wall->cameraShake.Get(), nullptr);
  std::vector<glm::vec3> before;
  // Positions are taken before any time passes and compared exactly afterwards, so even a slight
  // settling of one brick in ten seconds fails.
  for (ml::Rigidbody* brick : bricks) before.push_back(brick->transform().position());
  StepSeconds(10.0f);
  for (size_t i = 0; i < bricks.size(); ++i)
    EXPECT_EQ(bricks[i]->transform().position(), before[i]) << "the intact wall stands still";
}

TEST_F(Shipped, TheStretchesAndTheTrampolineCarryWhatTheirBehavioursNeed) {
  ml::SceneObject& moat = Place("templates/track/moat.json", 10.0f);
  EXPECT_NE(moat.GetComponent<game::Moat>(), nullptr);
  EXPECT_NE(moat.Find("TriggerBegin"), nullptr);
  EXPECT_NE(moat.Find("TriggerEnd"), nullptr);
  EXPECT_EQ(Triggers(moat).size(), 2u);
  ml::SceneObject& mud = Place("templates/track/mud.json", 30.0f);
  auto* stretch = mud.GetComponent<game::Mud>();
  EXPECT_TRUE(stretch->mudSplatterTemplate && stretch->dirtRipplesTemplate);
  EXPECT_NE(mud.Find("TriggerBegin"), nullptr);
  EXPECT_EQ(Triggers(mud).size(), 2u);
  ml::SceneObject& jump = Place("templates/track/trampoline.json", 50.0f);
  auto* trampoline = jump.GetComponent<game::Trampoline>();
  // Both references are used on the next lines, so a missing one has to end the test here.
  ASSERT_TRUE(trampoline->animator && trampoline->jumpPoint);
  EXPECT_TRUE(trampoline->animator->controller->layers[0].states.size() >= 2);
  // The trampoline itself is at z 50, so the jump point must lie beyond its origin in the running
  // direction.
  EXPECT_GT(trampoline->jumpPoint->position().z, 50.0f);
  ASSERT_TRUE(GameClass::obstaclesList);
  std::vector<std::string> names;
  for (const auto& item : *GameClass::obstaclesList) names.push_back(item.name);
  // The order is the order of placing, and the mud goes by the name DIRT. No frame is stepped in
  // this test, so the entries must exist as soon as the templates are instantiated.
  EXPECT_EQ(names, (std::vector<std::string>{"MOAT", "DIRT", "TRAMPOLINE"}));
  for (const auto& item : *GameClass::obstaclesList) EXPECT_TRUE(item.obstacle);
}

TEST_F(Shipped, EnemiesAreRagdollsWithAPowerLabelAndColourParts) {
  // The first enemy isn't destroyed, so it is still in the scene while the big one is checked.
  for (auto [path, big] :
       {std::pair{"templates/enemy/enemy.json", false}, {"templates/enemy/enemyBig.json", true}}) {
    SCOPED_TRACE(path);
    ml::SceneObject& root = Place(path, 10.0f);
    Step();
    auto* enemy = root.GetComponent<game::Enemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(root.CompareTag("EnemyBig"), big);
    ASSERT_TRUE(enemy->ragdoll && enemy->body && enemy->valueText && enemy->numIndicator &&
                enemy->colorParts && enemy->hitEffect && enemy->hitPosition && enemy->cameraShake);
    ml::SceneObject& doll = enemy->ragdoll->sceneObject();
    EXPECT_TRUE(doll.CompareTag("Enemy"));
    EXPECT_TRUE(doll.GetComponent<ml::Collider>()->isTrigger);
    EXPECT_GE(enemy->ragdoll->bones.size(), 5u);
    std::vector<ml::DistanceJoint*> joints;
    doll.GetComponentsInChildren(joints);
    EXPECT_EQ(joints.size(), enemy->ragdoll->bones.size() - 2) << "every bone but the torso";
    EXPECT_FALSE(enemy->playerModifier.empty());
    GameClass::playButtonEvent.Invoke();
    // No frame runs between the event and this check, so the label must already show its value
    // when Invoke returns.
    EXPECT_EQ(enemy->valueText->text, "300") << "no gates on this track";
  }
}

}  // namespace
