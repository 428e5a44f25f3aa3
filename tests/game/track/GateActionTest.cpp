// Running through a gate: the body changes, the number above the runner changes, the
// touched gate sinks and its partner can no longer be touched.
#include "engine/tween/Tween.h"
#include "game/track/Gate.h"
#include "game/track/Mover.h"
#include "tests/game/track/GateFixture.h"

namespace {

using game::GameClass;
using game::Modifier;

class Touch : public gatetest::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    player = &MakePlayer();
    // Without gravity the runner keeps its height, so these runs need no ground beneath it.
    player->gravityEnabled = false;
    indicator = &MakeIndicator();
    Step();
  }

  // The runner starts at z 0 and meets a gate at z 3 after about 0.6 s, so the default of 1.5 s
  // also leaves time for the gate to sink.
  void RunThrough(float seconds = 1.5f) {
    player->Move(true, false);
    StepSeconds(seconds);
  }

  int HeavyHaptics() const {
    // Counts one pattern, so other haptics played during a run do not disturb the expected single
    // thump of a gate.
    int n = 0;
    for (ml::HapticPattern p : haptics) n += p == ml::HapticPattern::HeavyImpact ? 1 : 0;
    return n;
  }

  game::Player* player = nullptr;
  game::NumericIndicator* indicator = nullptr;
};

TEST_F(Touch, AGateChangesItsLayersAddsItsValueSinksAndSwitchesOffItsPartner) {
  auto [left, right] = MakePair(3.0f);
  // The seed goes before SetModifier, which draws the gate's value. The test reads the value back
  // instead of assuming it, so the expectations below follow from whatever was drawn.
  Seed(3);
  left->SetModifier("A", 0.42f, 0.4f);
  Modifier& touched = *left;  // the runner runs straight on at x = 0
  const int value = touched.value;
  // With a value of 0 the checks on the layer and the number would pass even if the gate did
  // nothing.
  ASSERT_NE(value, 0);
  RunThrough();
  // A grows MorphLegs by coefficient 1 × value percent of the span 0..1.
  EXPECT_NEAR(player->GetProperty("MorphLegs"), std::max(0.0f, static_cast<float>(value) * 0.01f),
              1e-5f);
  // The indicator starts at 100 and does not go below 0, hence the max for a negative gate.
  EXPECT_EQ(indicator->indicatorValue, std::max(0, 100 + value));
  EXPECT_EQ(HeavyHaptics(), 1);
  EXPECT_NEAR(touched.transform().position().y, -4.0f, 1e-4f);
  EXPECT_NEAR(right->transform().position().y, 0.0f, 1e-6f);
  EXPECT_FALSE(right->sceneObject().GetComponent<ml::Collider>()->enabled());
}

TEST_F(Touch, ThePartnerIsInertOnceOneGateOfThePairActed) {
  auto [left, right] = MakePair(3.0f, false, -4.0f);  // the partner stands in the runner's way
  left->SetModifier("A", 0.42f, 0.4f);
  Modifier* partner = right;
  ml::ControllerHit hit;
  // The first gate is triggered by hand, as the runner's path leads through the partner. The run
  // afterwards shows that the partner neither changes the number, sinks nor thumps a second time.
  hit.sceneObject = &left->sceneObject();
  left->Action(hit);
  Step();
  const int afterFirst = indicator->indicatorValue;
  RunThrough();
  EXPECT_EQ(indicator->indicatorValue, afterFirst);
  EXPECT_NEAR(partner->transform().position().y, 0.0f, 1e-6f);
  EXPECT_EQ(HeavyHaptics(), 1);
}

TEST_F(Touch, AGateNobodySetUpChangesNothingAndAddsZero) {
  MakeSingle(3.0f);
  RunThrough();
  for (const std::string& layer : playertest::kLayers) EXPECT_EQ(player->GetProperty(layer), 0.0f);
  EXPECT_EQ(indicator->indicatorValue, 100);
  EXPECT_EQ(HeavyHaptics(), 1);
}

TEST_F(Touch, AParameterWithoutEntryChangesNoLayerButCountsItsValue) {
  Modifier& gate = MakeSingle(3.0f);
  // No layer is changed for "Wings", but the gate is still worth 40, so the number goes from 100
  // to 140.
  gate.SetModifier("Wings", 0.42f, 0.4f);
  RunThrough();
  for (const std::string& layer : playertest::kLayers) EXPECT_EQ(player->GetProperty(layer), 0.0f);
  EXPECT_EQ(indicator->indicatorValue, 140);
}

TEST_F(Touch, AMovingGateIsStoppedWhenTouched) {
  Modifier& gate = MakeSingle(3.0f);
  auto& mover = gate.sceneObject().AddComponent<game::Mover>();
  mover.moveTo = {1.0f, 0.0f, 0.0f};
  RunThrough(1.0f);  // touched after 0.6 s, on its way out
  // Somewhere between 0 and the mover's goal of 1. The exact comparison one second later shows
  // that the gate did not drift on after the touch.
  const float x = gate.transform().position().x;
  EXPECT_GT(x, 0.0f);
  EXPECT_FALSE(ml::Tween::IsTweening(mover.tween));
  StepSeconds(1.0f);
  EXPECT_EQ(gate.transform().position().x, x);
}

TEST_F(Touch, TheSinkTakesHideTime) {
  Modifier& gate = MakeSingle(0.0f);
  // The sink covers 4 units, so with one second for it the gate is about 2 down at half time. The
  // wide tolerance of 0.1 there allows for frame rounding.
  gate.hideTime = 1.0f;
  ml::ControllerHit hit;
  gate.Action(hit);
  StepSeconds(0.5f);
  EXPECT_NEAR(gate.transform().position().y, -2.0f, 0.1f);
  StepSeconds(0.6f);
  EXPECT_NEAR(gate.transform().position().y, -4.0f, 1e-4f);
}

using OlderGate = gatetest::GateTest;

// Uses the plain gate fixture, without the player and indicator of Touch, because Action is called
// directly.
TEST_F(OlderGate, RecordsItsLayerAndValueAndSinksWithItsPartner) {
  ml::SceneObject& root = scene->CreateObject("OldPair");
  ml::SceneObject& a = scene->CreateObject("A", &root);
  ml::SceneObject& b = scene->CreateObject("B", &root);
  // B starts at y 1 while A starts at 0. Both must end at −4, which tells a shared absolute depth
  // from sinking by 4 units, as that would leave B at −3.
  b.transform().SetPosition({4.0f, 1.0f, 0.0f});
  auto& first = a.AddComponent<game::Gate>();
  auto& second = b.AddComponent<game::Gate>();
  b.AddComponent<ml::BoxCollider>().isTrigger = true;
  // Only the first gate names its partner. The step after activation lets it make itself known to
  // the second, which is what otherGate is checked for.
  first.alternative = &b;
  first.morphing = game::MorphingNames::MorphNeck;
  first.value = 15;
  scene->Activate(root);
  Step();
  EXPECT_EQ(second.otherGate.Get(), &first);
  first.Action({});
  EXPECT_EQ(GameClass::morphingType, "MorphNeck");
  EXPECT_EQ(GameClass::morphingValue, 15);
  EXPECT_FALSE(b.GetComponent<ml::Collider>()->enabled());
  StepSeconds(0.2f);
  EXPECT_EQ(a.transform().position().y, 0.0f);  // still waiting for hideDelay
  StepSeconds(1.0f);
  EXPECT_NEAR(a.transform().position().y, -4.0f, 1e-4f);
  EXPECT_NEAR(b.transform().position().y, -4.0f, 1e-4f);  // this gate's depth, not its own
}

}  // namespace
