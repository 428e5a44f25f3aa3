// Enemies: the power they take from the gates before them, their colour against the
// runner's number, and the punch both ways.
#include "engine/assets/Template.h"
#include "engine/fx/Material.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/ui/UiText.h"
#include "tests/game/track/ObstacleFixture.h"

namespace {

using game::Enemy;
using game::GameClass;
using game::Modifier;

// Adds a builder for a complete enemy to the obstacle fixture. The two materials are members
// because the enemies keep pointers to them, so they must live as long as the enemies do; their
// colours differ so that ShowsGreen can tell them apart.
class Enemies : public obstacletest::ObstacleTest {
 protected:
  void SetUp() override {
    ObstacleTest::SetUp();
    normal.color = {0.6f, 0.2f, 0.6f, 1.0f};
    green.color = {0.2f, 0.8f, 0.3f, 1.0f};
  }

  // An enemy at (x, 0, z): a ragdoll (trigger tagged "Enemy", a held body, a torso
  // with a body and a renderer, a head with a renderer only), its number and a hit
  // point. Live, its first frame not yet run.
  Enemy& MakeEnemy(float z, bool big = false, float x = 0.0f) {
    ml::SceneObject& root = scene->CreateObject(big ? "Big" : "Small");
    root.transform().SetPosition({x, 0.0f, z});
    // The tag on the root marks a big enemy, while the ragdoll below carries "Enemy" for both
    // sizes.
    if (big) root.SetTag("EnemyBig");
    Enemy& enemy = root.AddComponent<Enemy>();
    ml::SceneObject& doll = scene->CreateObject("Ragdoll", &root);
    doll.SetTag("Enemy");
    doll.AddComponent<ml::BoxCollider>().isTrigger = true;
    // The bodies start kinematic, so the doll holds its pose until a punch. The punch frees the
    // torso but leaves this root body held.
    doll.AddComponent<ml::Rigidbody>().isKinematic = true;
    doll.AddComponent<game::Ragdoll>();
    ml::SceneObject& torso = scene->CreateObject("Torso", &doll);
    torso.transform().SetLocalPosition({0.0f, 1.2f, 0.0f});
    torso.AddComponent<ml::BoxCollider>();
    torso.AddComponent<ml::Rigidbody>().isKinematic = true;
    torso.AddComponent<ml::MeshRenderer>();
    scene->CreateObject("Head", &doll).AddComponent<ml::MeshRenderer>();
    ml::SceneObject& number = scene->CreateObject("Number", &root);
    enemy.valueText = &number.AddComponent<ml::UiText>();
    enemy.numIndicator = &number;
    enemy.hitPosition = &scene->CreateObject("HitPosition", &root).transform();
    enemy.hitEffect = &library->Load<ml::Template>("templates/enemy/hitEffect.json");
    enemy.body = torso.GetComponent<ml::Rigidbody>();
    enemy.colorParts = &doll.transform();
    enemy.normalMaterial = &normal;
    enemy.greenMaterial = &green;
    enemy.force = {2.0f, 3.0f, 5.0f};
    // Twenty percent of the legs layer: a win in the punch test raises MorphLegs from 0 to 0.2.
    enemy.playerModifier = {{"MorphLegs", 20}};
    // Activated after the fields are filled. The power is still 0 here, and a test may set its own
    // before the first step.
    scene->Activate(root);
    return enemy;
  }

  // Looks at the direct children of colorParts, torso and head, and needs a renderer on each of
  // them. One part in another colour is enough to return false, so a half-painted enemy does not
  // count as green.
  bool ShowsGreen(Enemy& enemy) {
    for (ml::SceneObject* part : enemy.colorParts->sceneObject().children()) {
      if (part->GetComponent<ml::MeshRenderer>()->drawnMaterial().color != green.color)
        return false;
    }
    return true;
  }

  ml::Material normal;
  ml::Material green;
};

TEST_F(Enemies, PowerIsOneHundredPlusWhatTheGatesBeforeThemGive) {
  MakeRunner();
  // A pair before the enemies (20, its partner −10), a single gate of −5, a pair level
  // with them (40 and 30) and a single gate beyond (50).
  auto [left, right] = MakePair(5.0f);
  left->value = 20;
  right->value = -10;
  Modifier& single = MakeSingle(8.0f);
  single.value = -5;
  auto [level, levelPartner] = MakePair(12.0f);
  level->value = 40;
  levelPartner->value = 30;
  Modifier& beyond = MakeSingle(20.0f);
  beyond.value = 50;
  // With the enemy at z 12, only the gates at 5 and 8 count. A big one gets 100 + max(20, −10) +
  // max(−5, 0) = 120. A small one adds up the listed gates: 100 + 20 − 5 = 115. With no list at
  // all the power is 300.
  struct Case {
    const char* name;
    bool big;
    int authored;
    bool withGates;
    int power;
  };
  const Case cases[] = {
      {"a big one takes the better of each pair, and only gains from single gates", true, 0, true,
       120},
      {"a small one takes every gate's value", false, 0, true, 115},
      {"without gates", false, 0, false, 300},
      {"a big one without gates", true, 0, false, 300},
      {"an authored power stays", true, 77, true, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.withGates) {
      // The list holds one gate of each pair. The partner with −10 is left out, which is why the
      // small enemy's sum does not include it.
      Enemy::modifiersListCopy = std::vector<ml::Ref<Modifier>>{left, &single, level, &beyond};
    } else {
      Enemy::modifiersListCopy.reset();
    }
    Enemy& enemy = MakeEnemy(12.0f, c.big);
    // An authored power of 0 means that the enemy works out its own; any other value, such as 77,
    // is kept when the play button event fires.
    enemy.power = c.authored;
    Step();
    GameClass::playButtonEvent.Invoke();
    EXPECT_EQ(enemy.power, c.power);
    EXPECT_EQ(enemy.valueText->text, std::to_string(c.power));
    // The enemy is destroyed and a step run, so that no enemy of an earlier case is left to answer
    // the next playButtonEvent.
    enemy.sceneObject().scene().Destroy(enemy.sceneObject());
    Step();
  }
}

TEST_F(Enemies, TurnGreenOnlyWhileTheRunnersNumberIsGreater) {
  MakeRunner();
  game::NumericIndicator& indicator = MakeIndicator();
  Enemy& enemy = MakeEnemy(10.0f);
  enemy.power = 120;
  // 120 against 120 is the edge: an equal number is not greater, so the enemy stays in its normal
  // colour. The order also makes it turn green, back, and green again.
  for (auto [number, isGreen] : {std::pair{100, false}, {121, true}, {120, false}, {500, true}}) {
    SCOPED_TRACE(number);
    indicator.IndicatorValue(number);
    Step();
    EXPECT_EQ(enemy.isGreen, isGreen);
    EXPECT_EQ(ShowsGreen(enemy), isGreen);
  }
}

TEST_F(Enemies, APunchKnocksTheEnemyAwayAndChangesTheRunnerByTheOutcome) {
  // The power is 120 throughout. 150 wins and gains 50, to 200, with the legs at 0.2. 100 loses
  // 50, and the legs stay at 0 because they cannot shrink below it. 120 is a tie and counts as a
  // loss, leaving 70. The enemy flies to the side on which it stands from the runner, and to the
  // right when both share the same x.
  struct Case {
    int number;
    float enemyX;
    float runnerX;
    bool won;
    float legs;
    int after;
    float pushX;  // the sign of the push across the track
  };
  const Case cases[] = {
      {150, -1.0f, 0.0f, true, 0.2f, 200, -1.0f},
      {100, 1.0f, 0.0f, false, 0.0f, 50, 1.0f},
      {120, 0.0f, 0.0f, false, 0.0f, 70, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "number " << c.number << ", enemy at x " << c.enemyX);
    TearDown();
    SetUp();
    OpenTrace();
    MakeRunner({c.runnerX, 0.0f, 0.0f});
    game::NumericIndicator& indicator = MakeIndicator();
    indicator.IndicatorValue(c.number);
    Enemy& enemy = MakeEnemy(3.0f, false, c.enemyX);
    enemy.power = 120;
    Step();
    // Kept as a Ref because the enemy destroys itself during the test, and the last check asks
    // whether it is gone.
    ml::Ref<ml::SceneObject> root = &enemy.sceneObject();
    enemy.Punch();
    ml::SceneObject& doll = *root->Find("Ragdoll");
    EXPECT_FALSE(doll.GetComponent<ml::Collider>()->IsActiveAndEnabled());
    EXPECT_TRUE(doll.GetComponent<ml::Rigidbody>()->isKinematic) << "the ragdoll's root stays";
    EXPECT_FALSE(enemy.body->isKinematic);
    EXPECT_FALSE(enemy.numIndicator->activeSelf());
    // The one child is the hit effect, placed under the hit point by the punch.
    EXPECT_EQ(enemy.hitPosition->sceneObject().children().size(), 1u);
    EXPECT_EQ(indicator.IndicatorValue(), c.after);
    EXPECT_EQ(haptics.size(), 1u);
    Step();
    // Multiplying by the expected sign lets one check serve both directions: the product is
    // positive only if the push went the right way.
    EXPECT_GT(enemy.body->velocity.x * c.pushX, 0.0f);
    EXPECT_GT(enemy.body->velocity.z, 0.0f);
    // The number changes at once, but the body is given 0.6 s to reach its new shape before the
    // layer value and the weight on the model are read.
    StepSeconds(0.6f);
    EXPECT_NEAR(Setting("MorphLegs").currentValue, c.legs, 1e-5);
    EXPECT_NEAR(Weight("MorphLegs"), c.legs, 1e-5);
    const auto punches = TraceEvents("enemy");
    ASSERT_EQ(punches.size(), 1u);
    EXPECT_EQ(punches[0]["won"], c.won);
    EXPECT_EQ(punches[0]["number"], c.after);
    StepSeconds(3.5f);
    EXPECT_FALSE(root) << "gone four seconds after the punch";
  }
}

// A knocked-out enemy flies on while the runner is near; once the runner has left it
// well behind (behind the camera) its bones rest where they are.
TEST_F(Enemies, AKnockedOutEnemyTheRunnerHasLeftBehindRestsWhereItIs) {
  struct Case {
    const char* what;
    float runnerZ;
    bool rests;
  };
  const Case cases[] = {
      {"the runner beside it: it flies on", 3.0f, false},
      {"the runner 12 units past it: it rests", 15.0f, true},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    game::Player& runner = MakeRunner();
    MakeIndicator().IndicatorValue(150);
    Enemy& enemy = MakeEnemy(3.0f);
    enemy.power = 120;
    Step();
    enemy.Punch();
    // Two steps let the knocked-out body start flying, and the assertion below makes sure it is
    // awake before the runner is moved.
    Step(2);
    ASSERT_FALSE(enemy.body->IsSleeping()) << c.what;
    runner.transform().SetPosition({0.0f, 0.0f, c.runnerZ});
    Step();
    EXPECT_EQ(enemy.body->IsSleeping(), c.rests) << c.what;
    // A resting body must keep exactly this position over the next three steps, while a flying one
    // must leave it.
    const glm::vec3 at = enemy.body->transform().position();
    Step(3);
    EXPECT_EQ(enemy.body->transform().position() == at, c.rests) << c.what;
  }
}

TEST_F(Enemies, TheRunnersTouchPunchesTheEnemyAfterThePushDelay) {
  game::Player& runner = MakeRunner();
  MakeIndicator().IndicatorValue(100);
  Enemy& enemy = MakeEnemy(2.0f);
  enemy.power = 50;
  ml::SceneObject& doll = *enemy.sceneObject().Find("Ragdoll");
  // Sized and raised so that the trigger covers y 0 to 2 and the runner at x 0 meets it on the way
  // to z 2.
  doll.GetComponent<ml::BoxCollider>()->SetSize({1.4f, 2.0f, 1.0f});
  doll.GetComponent<ml::BoxCollider>()->SetCenter({0.0f, 1.0f, 0.0f});
  runner.StartLevel();
  StepSeconds(0.5f);
  // By now the touch has switched the ragdoll's trigger off. The number is read 0.3 s later, when
  // the win over 50 has raised it from 100 to 150.
  EXPECT_FALSE(doll.GetComponent<ml::Collider>()->IsActiveAndEnabled());
  StepSeconds(0.3f);
  EXPECT_EQ(GameClass::numericIndicator->IndicatorValue(), 150);
}

}  // namespace
