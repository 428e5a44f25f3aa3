// The moat, whose water is left by whoever went in, and the mud, where nobody steers.
#include "engine/assets/Template.h"
#include "game/track/Moat.h"
#include "game/track/Mud.h"
#include "tests/game/track/ObstacleFixture.h"

namespace {

using game::GameClass;

// Drives a moat and a mud stretch by handing their Action the contact with a trigger, as a runner
// would on the way in and on the way out. The body is set before each contact, because the passing
// rule is read at that moment. The moat tests check that the way out undoes just what the way in
// did, even if the body has changed in between. The mud tests check that steering is lost for
// everybody, while slowing and damage are kept for runners that fail the rule.
class MoatStretch : public obstacletest::ObstacleTest {
 protected:
  void SetUp() override {
    ObstacleTest::SetUp();
    runner = &MakeRunner();
    runner->gravityEnabled = true;  // standing: nothing falls
    ml::SceneObject& root = ObstacleAt("Moat", 5.0f);
    moat = &root.AddComponent<game::Moat>();
    begin = &TriggerOf(root, "TriggerBegin", 0.0f);
    end = &TriggerOf(root, "TriggerEnd", 8.0f);
    scene->Activate(root);
  }
  float MeshY() const { return runner->charMesh->localPosition().y; }

  game::Player* runner = nullptr;
  game::Moat* moat = nullptr;
  ml::SceneObject* begin = nullptr;
  ml::SceneObject* end = nullptr;
};

TEST_F(MoatStretch, OnlyTheRunnerThatWentInSwimsAndItAlwaysComesOut) {
  struct Case {
    bool passesAtBegin;
    bool passesAtEnd;
  };
  for (const Case& c :
       {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message()
                 << "passes at begin " << c.passesAtBegin << ", at end " << c.passesAtEnd);
    // Each case needs a fresh scene, as touched triggers stay off and earlier events would count.
    // SetUp assigns all four pointers anew, so none may be kept from one case to the next.
    TearDown();
    SetUp();
    int begins = 0;
    int ends = 0;
    GameClass::obstacleBegin.AddListener([&] { ++begins; });
    GameClass::obstacleEnd.AddListener([&] { ++ends; });
    Passing(c.passesAtBegin);
    moat->Action(Touch(*begin));
    StepSeconds(0.2f);
    // The state at the first trigger alone decides. In the third case the runner goes in swimming
    // and meets the rule at the end, and must still be brought out.
    const bool swims = !c.passesAtBegin;
    EXPECT_EQ(animator->GetBool("Swim"), swims);
    EXPECT_EQ(runner->gravityEnabled, !swims);
    if (swims) {
      EXPECT_EQ(runner->speed, 3.0f);
      EXPECT_NEAR(MeshY(), 0.9f - 0.2f, 1e-4) << "the swim height less the rig's";
    } else {
      // NaN means that no speed is forced on the runner, which then runs at the speed of the
      // settings.
      EXPECT_TRUE(std::isnan(runner->speed));
      EXPECT_EQ(MeshY(), 0.0f);
    }
    Passing(c.passesAtEnd);
    moat->Action(Touch(*end));
    StepSeconds(0.2f);
    EXPECT_FALSE(animator->GetBool("Swim"));
    EXPECT_TRUE(std::isnan(runner->speed));
    EXPECT_TRUE(runner->gravityEnabled);
    EXPECT_NEAR(MeshY(), 0.0f, 1e-4);
    EXPECT_FALSE(moat->swimming());
    // Both events are raised once in each case, whether or not the runner swam.
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
  }
}

TEST_F(MoatStretch, RegistersAsAMoatAndIgnoresOtherTriggers) {
  ASSERT_TRUE(GameClass::obstaclesList);
  EXPECT_EQ((*GameClass::obstaclesList)[0].name, "MOAT");
  EXPECT_EQ((*GameClass::obstaclesList)[0].z, 5.0f);
  Passing(false);
  // The contact comes from a trigger under the moat with neither of the two known names, so even a
  // failing runner stays dry.
  moat->Action(Touch(TriggerOf(moat->sceneObject(), "Splash", 1.0f)));
  EXPECT_FALSE(moat->swimming());
  EXPECT_TRUE(runner->gravityEnabled);
}

class MudStretch : public obstacletest::ObstacleTest {
 protected:
  void SetUp() override {
    ObstacleTest::SetUp();
    runner = &MakeRunner();
    ml::SceneObject& root = ObstacleAt("Mud", 5.0f);
    mud = &root.AddComponent<game::Mud>();
    mud->mudSplatterTemplate = &library->Load<ml::Template>("templates/track/mudSplatter.json");
    mud->dirtRipplesTemplate = &library->Load<ml::Template>("templates/track/dirtRipples.json");
    begin = &TriggerOf(root, "TriggerBegin", 0.0f);
    // The mud's way out is a trigger named Out, while the moat's is TriggerEnd.
    end = &TriggerOf(root, "Out", 8.0f);
    scene->Activate(root);
    // The level has to be running, since the test below measures how far the runner gets in a
    // second.
    runner->StartLevel();
  }

  game::Player* runner = nullptr;
  game::Mud* mud = nullptr;
  ml::SceneObject* begin = nullptr;
  ml::SceneObject* end = nullptr;
};

TEST_F(MudStretch, NobodySteersAndOnlyTheFailingRunnerIsSlowed) {
  struct Case {
    bool passes;
    bool stuckWalking;
    bool slowed;
    bool mudBool;
    float animationSpeed;
    const char* steps;
  };
  // The first case sets stuckWalking as well, to show that it has no effect on a passing runner. A
  // failing runner gets either the Mud animation at full speed or the usual one slowed to 0.7.
  const Case cases[] = {
      {true, true, false, false, 1.0f, "MudSplatter"},
      {false, true, true, true, 1.0f, "DirtRipples"},
      {false, false, true, false, 0.7f, "DirtRipples"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "passes " << c.passes << ", stuck walking " << c.stuckWalking);
    TearDown();
    SetUp();
    mud->stuckWalkingAnimation = c.stuckWalking;
    Passing(c.passes);
    mud->Action(Touch(*begin));
    EXPECT_TRUE(SteeringIgnored());
    if (c.slowed) {
      EXPECT_EQ(runner->speed, 2.0f);
    } else {
      EXPECT_TRUE(std::isnan(runner->speed)) << "the run speed of the settings";
    }
    EXPECT_EQ(animator->GetBool("Mud"), c.mudBool);
    EXPECT_FLOAT_EQ(animator->speed, c.animationSpeed);
    for (game::Feet* foot : {runner->leftFeet.Get(), runner->rightFeet.Get()}) {
      ASSERT_NE(foot, nullptr);
      EXPECT_TRUE(foot->isActive);
      EXPECT_EQ(foot->effectTemplate->root().name(), c.steps);
      // NaN marks a foot that does no damage, which is what a passing runner gets.
      EXPECT_EQ(std::isnan(foot->playerDamage), c.passes);
      if (!c.passes) {
        EXPECT_FLOAT_EQ(foot->playerDamage, 10.0f / 7.0f);
      }
    }
    const float z = runner->transform().position().z;
    StepSeconds(1.0f);
    // In one second a slowed runner covers 2 units and the others 5.
    EXPECT_NEAR(runner->transform().position().z - z, c.slowed ? 2.0f : 5.0f, 0.1f);
    mud->Action(Touch(*end));
    EXPECT_FALSE(SteeringIgnored());
    EXPECT_TRUE(std::isnan(runner->speed));
    EXPECT_FALSE(animator->GetBool("Mud"));
    EXPECT_EQ(animator->speed, 1.0f);
    EXPECT_FALSE(runner->leftFeet->isActive || runner->rightFeet->isActive);
    // Leaving clears the template as well as the active flag, so no old effect is kept for later
    // steps.
    EXPECT_FALSE(runner->leftFeet->effectTemplate);
  }
}

TEST_F(MudStretch, AnActiveFootLeavesTheStepEffectOnTheGround) {
  Passing(false);
  mud->Action(Touch(*begin));
  runner->leftFeet->Step();
  ml::SceneObject* ripple = nullptr;
  for (ml::SceneObject* root : scene->roots()) {  // the pool's other copies wait asleep
    // The effect is looked for among the scene's roots: it is no child of the foot and stays
    // behind when the runner moves on.
    if (root->name() == "DirtRipples" && root->activeSelf()) ripple = root;
  }
  ASSERT_NE(ripple, nullptr);
  // The rig lifts the feet by 0.2, so the effect has to take its height from the runner and not
  // from the foot.
  EXPECT_NEAR(ripple->transform().position().y, runner->transform().position().y, 1e-5);
}

}  // namespace
