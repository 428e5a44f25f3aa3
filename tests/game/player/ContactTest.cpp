/*
 * Runs the player into a tagged trigger box two units ahead and checks who hears of the contact.
 * The box sits on a child while the receiver sits on its parent, so the lookup has to climb the
 * hierarchy. The counting receivers record the calls, and the collider's enabled flag shows that
 * the touch was taken. A trigger reaches its action on touch, while an enemy is punched only after
 * the push delay.
 */
#include "engine/physics/BoxCollider.h"
#include "game/player/IAction.h"
#include "game/track/Enemy.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using playertest::PlayerTest;

// A track object that counts the touches handed to it.
class CountingAction : public game::GameClass, public game::IAction {
 public:
  void Action(const ml::ControllerHit& hit) override {
    ++calls;
    touched = hit.sceneObject;
  }
  int calls = 0;
  ml::Ref<ml::SceneObject> touched;
};

class CountingEnemy : public game::Enemy {
 public:
  // Replaces the enemy's own reaction, so a punch leaves nothing but a count and the scene time.
  void Punch() override {
    ++punches;
    punchedAt = ml::SceneManager::Get().time().sceneTime;
  }
  int punches = 0;
  double punchedAt = 0.0;
};

class Contacts : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    player = &MakePlayer();
    player->gravityEnabled = false;
    Step();
  }

  // An object 2 units ahead holding `receiver`, with a collider child of that tag.
  template <class T>
  T& Ahead(const std::string& tag, ml::Collider*& collider) {
    ml::SceneObject& holder = scene->CreateObject("Holder");
    holder.transform().SetPosition({0.0f, 0.0f, 2.0f});
    T& receiver = holder.AddComponent<T>();
    ml::SceneObject& part = scene->CreateObject("Part", &holder);
    part.SetTag(tag);
    auto& box = part.AddComponent<ml::BoxCollider>();
    box.isTrigger = true;
    collider = &box;
    // Activated last, when the receiver, the tag and the trigger collider are all in place.
    scene->Activate(holder);
    return receiver;
  }

  void RunThrough() {
    player->Move(true, false);
    StepSeconds(1.0f);
  }

  game::Player* player = nullptr;
};

TEST_F(Contacts, ATriggerIsSwitchedOffAndHandedToTheNearestActionOnce) {
  ml::Collider* collider = nullptr;
  CountingAction& parent = Ahead<CountingAction>("Trigger", collider);
  RunThrough();
  // The collider is off after the first touch, so the rest of the run adds no call.
  EXPECT_EQ(parent.calls, 1);
  EXPECT_EQ(parent.touched.Get(), &collider->sceneObject());
  EXPECT_FALSE(collider->enabled());
}

TEST_F(Contacts, AnActionOnTheTouchedObjectWinsOverItsParents) {
  ml::Collider* collider = nullptr;
  CountingAction& parent = Ahead<CountingAction>("Trigger", collider);
  auto& own = collider->sceneObject().AddComponent<CountingAction>();
  RunThrough();
  EXPECT_EQ(own.calls, 1);
  EXPECT_EQ(parent.calls, 0);
}

TEST_F(Contacts, OtherTagsAreIgnored) {
  ml::Collider* collider = nullptr;
  CountingAction& parent = Ahead<CountingAction>("Untagged", collider);
  RunThrough();
  EXPECT_EQ(parent.calls, 0);
  EXPECT_TRUE(collider->enabled());
}

TEST_F(Contacts, AnEnemyIsPushedAtOnceAndPunchedAfterThePushDelay) {
  ml::Collider* collider = nullptr;
  CountingEnemy& enemy = Ahead<CountingEnemy>("Enemy", collider);
  player->pushDelay = 0.3f;
  player->Move(true, false);
  double touchedAt = -1.0;
  // The collider going off marks the frame of the touch; the frame limit ends the loop if the
  // runner never arrives.
  for (int frame = 0; frame < 120 && touchedAt < 0.0; ++frame) {
    Step();
    if (!collider->enabled()) touchedAt = ml::SceneManager::Get().time().sceneTime;
  }
  ASSERT_GE(touchedAt, 0.0);
  EXPECT_TRUE(animator->GetBool("Push"));  // set on the frame of the touch
  EXPECT_EQ(enemy.punches, 0);
  StepSeconds(0.5f);
  EXPECT_EQ(enemy.punches, 1);
  // The delay can only end on a frame, hence one frame of slack: touched at 1.0, the punch may
  // land between about 1.283 and 1.317.
  EXPECT_NEAR(enemy.punchedAt - touchedAt, 0.3, 1.0 / 60.0 + 1e-6);
}

}  // namespace
