#include <functional>
#include <vector>

#include "engine/physics/CharacterController.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using physics_test::PhysicsTest;

// Stands in for the game's player: records what the controller hands it.
class ContactLog : public ml::Component, public ml::ControllerContactListener {
 public:
  void OnControllerContact(const ml::ControllerHit& hit) override {
    hits.push_back(hit);
    if (onHit) onHit(hit);
  }
  int CountOf(const ml::Collider& collider) const {
    int count = 0;
    for (const ml::ControllerHit& hit : hits) count += hit.collider.Get() == &collider;
    return count;
  }
  std::vector<ml::ControllerHit> hits;
  std::function<void(const ml::ControllerHit&)> onHit;
};

class Controller : public PhysicsTest {
 protected:
  // A capsule of radius 0.5 and height 2 whose bottom is at the object's position.
  void MakePlayer(const glm::vec3& feet) {
    ml::SceneObject& object = Object("Player", feet);
    controller = &object.AddComponent<ml::CharacterController>();
    controller->center = {0, 1, 0};
    log = &object.AddComponent<ContactLog>();
    Live(object);
    player = &object;
  }
  glm::vec3 Feet() const { return player->transform().position(); }

  ml::SceneObject* player = nullptr;
  ml::CharacterController* controller = nullptr;
  ContactLog* log = nullptr;
};

TEST_F(Controller, StandsOnTheGroundAndRunsAlongIt) {
  ml::BoxCollider& ground = Ground();
  MakePlayer({0, 0.5f, 0});
  const float frame = 1.0f / 60.0f;
  controller->Move({0, -25 * frame * 0.5f, 0});  // still 0.29 above the ground
  EXPECT_FALSE(controller->isGrounded());
  EXPECT_TRUE(log->hits.empty());
  for (int i = 0; i < 5; ++i) controller->Move({0, -25 * frame, 0});
  EXPECT_TRUE(controller->isGrounded());
  EXPECT_NEAR(Feet().y, 0.0f, 1e-4f);

  log->hits.clear();
  for (int i = 0; i < 30; ++i) controller->Move({0, -25 * frame, 10 * frame});
  EXPECT_NEAR(Feet().y, 0.0f, 1e-4f);
  EXPECT_NEAR(Feet().z, 5.0f, 1e-4f);  // the ground takes nothing off the forward run
  EXPECT_TRUE(controller->isGrounded());
  EXPECT_EQ(log->CountOf(ground), 30);  // once per move
  EXPECT_NEAR(log->hits.back().normal.y, 1.0f, 1e-5f);
  EXPECT_EQ(log->hits.back().sceneObject.Get(), &ground.sceneObject());
}

TEST_F(Controller, SlidesAlongAWallItRunsInto) {
  // The wall's face is at x = 1.5; the capsule's radius keeps its centre at 1.
  ml::BoxCollider& wall = Box("Wall", {2, 2, 10}, {1, 4, 40});
  MakePlayer({0, 0, 0});
  for (int i = 0; i < 10; ++i) controller->Move({0.3f, 0, 0.3f});
  EXPECT_NEAR(Feet().x, 1.0f, 1e-4f);
  EXPECT_NEAR(Feet().z, 3.0f, 1e-4f);
  EXPECT_FALSE(controller->isGrounded());  // a wall is not ground
  EXPECT_EQ(log->CountOf(wall), 7);        // from the fourth move on it touches the wall
  EXPECT_NEAR(log->hits.back().normal.x, -1.0f, 1e-5f);
  EXPECT_NEAR(log->hits.back().point.x, 1.5f, 1e-4f);
}

TEST_F(Controller, ReportsEachColliderOnceAndOnlySolidOnesBlock) {
  Ground();
  MakePlayer({0, 0, 0});
  // Thin gates across the run, and a wall at the end of a long move.
  ml::BoxCollider& gate = Box("Gate", {0, 1, 2}, {4, 2, 0.05f}, true);
  ml::BoxCollider& gate2 = Box("Gate2", {0, 1, 4}, {4, 2, 0.05f}, true);
  ml::BoxCollider& wall = Box("Wall", {0, 1, 7.5f}, {4, 2, 1});
  controller->Move({0, -0.1f, 10});    // one long move crosses everything
  EXPECT_NEAR(Feet().z, 6.5f, 1e-4f);  // stopped by the wall only
  ASSERT_EQ(log->hits.size(), 4u);     // ground, the two gates, the wall
  EXPECT_EQ(log->CountOf(gate), 1);
  EXPECT_EQ(log->CountOf(gate2), 1);
  EXPECT_EQ(log->CountOf(wall), 1);
  // In the order they were touched.
  EXPECT_EQ(log->hits[1].collider.Get(), &gate);
  EXPECT_EQ(log->hits[2].collider.Get(), &gate2);
  EXPECT_EQ(log->hits[3].collider.Get(), &wall);
  EXPECT_EQ(log->hits[1].sceneObject->name(), "Gate");
}

// A move looks for what it may meet once, around its path; a push that carries the
// capsule beyond that (out of deep inside a block) must still meet what is there.
TEST_F(Controller, PushedFarOutOfABlockItStillMeetsWhatIsAbove) {
  ml::BoxCollider& block = Box("Block", {0, 1, 0}, {4, 2, 4});  // its top at y = 2
  ml::BoxCollider& sign = Box("Sign", {0, 3.65f, 0.1f}, {4, 0.3f, 0.5f}, true);
  MakePlayer({0, 0.6f, 0});  // the capsule's lower half sunk 1.4 into the block
  controller->Move({0, 0, 0.1f});
  EXPECT_NEAR(Feet().y, 2.0f, 1e-4f);  // pushed up out of the block's top
  EXPECT_TRUE(controller->isGrounded());
  EXPECT_EQ(log->CountOf(block), 1);
  EXPECT_EQ(log->CountOf(sign), 1);  // reached by the capsule's head only after the push
}

// The listeners are known between moves; one added by a listener in the middle of the
// reports hears the rest of them, from the report it was added in on, and one taken away
// hears no more.
TEST_F(Controller, AListenerAddedDuringTheReportsHearsTheRest) {
  ml::BoxCollider& first = Box("First", {0, 1, 1}, {4, 2, 0.2f}, true);
  ml::BoxCollider& second = Box("Second", {0, 1, 2}, {4, 2, 0.2f}, true);
  MakePlayer({0, 0, 0});
  controller->Move({0, 0, 0.1f});  // the listeners are known from here on
  ContactLog* added = nullptr;
  std::vector<const ml::Collider*> heard;  // by the added listener
  log->onHit = [&](const ml::ControllerHit& hit) {
    if (added || hit.collider.Get() != &first) return;
    added = &player->AddComponent<ContactLog>();
    added->onHit = [&](const ml::ControllerHit& h) { heard.push_back(h.collider.Get()); };
  };
  controller->Move({0, 0, 3});
  EXPECT_EQ(heard, (std::vector<const ml::Collider*>{&first, &second}));
  EXPECT_EQ(log->CountOf(second), 1);

  log->onHit = nullptr;
  scene->Destroy(*added);
  Step();
  player->transform().SetPosition({0, 0, 0});
  controller->Move({0, 0, 3});
  EXPECT_EQ(log->CountOf(first), 2);
  EXPECT_EQ(heard.size(), 2u) << "taken away, it hears no more";
}

TEST_F(Controller, NeverReportsDisabledCollidersOrOnesOnInactiveObjects) {
  MakePlayer({0, 0, 0});
  ml::BoxCollider& off = Box("Off", {0, 1, 1}, {4, 2, 0.2f}, true);
  off.SetEnabled(false);
  ml::SceneObject& parent = Live(Object("Parent", {0, 0, 0}));
  ml::SceneObject& child = Object("Child", {0, 1, 1.5f}, &parent);
  ml::BoxCollider& underInactive = child.AddComponent<ml::BoxCollider>();
  underInactive.isTrigger = true;
  parent.SetActive(false);
  ml::BoxCollider& hidden = Box("Hidden", {0, 1, 2.5f}, {4, 2, 0.2f});
  hidden.sceneObject().SetActive(false);
  controller->Move({0, 0, 4});
  EXPECT_TRUE(log->hits.empty());
  EXPECT_NEAR(Feet().z, 4.0f, 1e-5f);  // the solid one did not block either

  // Switched on again, they are touched again.
  off.SetEnabled(true);
  hidden.sceneObject().SetActive(true);
  parent.SetActive(true);
  player->transform().SetPosition({0, 0, 0});
  controller->Move({0, 0, 4});
  EXPECT_NEAR(Feet().z, 1.9f, 1e-4f);
  EXPECT_EQ(log->CountOf(off), 1);
  EXPECT_EQ(log->CountOf(underInactive), 1);
  EXPECT_EQ(log->CountOf(hidden), 1);
}

TEST_F(Controller, AColliderSwitchedOffByAListenerIsNotReportedAgain) {
  MakePlayer({0, 0, 0});
  ContactLog& second = player->AddComponent<ContactLog>();
  ml::BoxCollider& trigger = Box("Trigger", {0, 1, 0.4f}, {4, 2, 0.2f}, true);
  ml::BoxCollider& other = Box("Other", {0, 1, 0.8f}, {4, 2, 0.2f}, true);
  log->onHit = [&](const ml::ControllerHit& hit) {
    hit.collider->SetEnabled(false);
    controller->Move({0, 0, 5});  // a move from inside a report is ignored
  };
  // Small steps through both triggers: each would be touched in several moves.
  for (int i = 0; i < 10; ++i) controller->Move({0, 0, 0.1f});
  EXPECT_EQ(log->CountOf(trigger), 1);
  EXPECT_EQ(log->CountOf(other), 1);
  EXPECT_EQ(second.CountOf(trigger), 0);  // the first listener switched it off
  EXPECT_EQ(second.CountOf(other), 0);
  EXPECT_NEAR(Feet().z, 1.0f, 1e-5f);
}

TEST_F(Controller, StandingStillStillReportsWhatItTouches) {
  ml::BoxCollider& ground = Ground();
  MakePlayer({0, 0, 0});
  ml::BoxCollider& zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
  controller->Move(glm::vec3(0.0f));
  EXPECT_EQ(log->CountOf(ground), 1);
  EXPECT_EQ(log->CountOf(zone), 1);
  EXPECT_TRUE(controller->isGrounded());
}

TEST_F(Controller, PassesThroughFlyingBodiesButNotHeldOnes) {
  MakePlayer({0, 0, 0});
  ml::Rigidbody& held = BoxBody("Held", {0, 1, 3});
  held.isKinematic = true;
  ml::Rigidbody& loose = BoxBody("Loose", {0, 1, 1.5f});
  controller->Move({0, 0, 4});
  EXPECT_NEAR(Feet().z, 2.0f, 1e-4f);  // through the loose brick, against the held one
  EXPECT_EQ(log->CountOf(*held.SolidCollider()), 1);
  EXPECT_EQ(log->CountOf(*loose.SolidCollider()), 0);

  controller->collideWithBodies = true;
  player->transform().SetPosition({0, 0, 0});
  controller->Move({0, 0, 4});
  EXPECT_NEAR(Feet().z, 0.5f, 1e-4f);
  EXPECT_EQ(log->CountOf(*loose.SolidCollider()), 1);
}

TEST_F(Controller, IgnoresItsOwnCollidersMaskedLayersAndDoesNothingWhileDisabled) {
  MakePlayer({0, 0, 0});
  ml::SceneObject& hand = Object("Hand", {0, 1, 0.5f}, player);
  hand.AddComponent<ml::BoxCollider>();
  Live(hand);
  ml::BoxCollider& bricks = Box("Bricks", {0, 1, 2}, {4, 2, 1});
  bricks.layer = 3;
  controller->collisionMask = ~(1 << 3);
  controller->Move({0, 0, 4});
  EXPECT_TRUE(log->hits.empty());
  EXPECT_NEAR(Feet().z, 4.0f, 1e-5f);

  controller->SetEnabled(false);
  controller->Move({0, 0, 4});
  EXPECT_NEAR(Feet().z, 4.0f, 1e-5f);
}

}  // namespace
