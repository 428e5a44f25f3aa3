/*
 * Checks a number that hovers at its target's height, faces the camera and passes its changes on
 * to a floating text. The fixture wires the label, the target and the damage text together and
 * activates the root last; the indicator then shows its starting number and hides itself, so a
 * test calls Show before it relies on the damage text. AddValue updates the stored number and the
 * label and hands the change to the damage text, which sets one of three placement triggers on its
 * animator.
 */
#include <limits>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "game/core/DamageText.h"
#include "game/core/NumericIndicator.h"
#include "tests/game/GameFixture.h"

namespace {

using game::GameClass;
using gametest::GameFixture;

// A controller with the three placement triggers.
std::unique_ptr<ml::AnimatorController> PlacementController() {
  auto controller = std::make_unique<ml::AnimatorController>();
  for (const char* name : {"Center", "Left", "Right"}) {
    ml::AnimatorParameter trigger;
    trigger.name = name;
    controller->parameters.push_back(trigger);
  }
  // One state and no transitions: nothing uses up a trigger, so a test can read it after the call
  // and has to reset it itself.
  ml::AnimatorState hidden;
  hidden.name = "Hidden";
  ml::AnimatorLayer base;
  base.name = "Base";
  base.states = {hidden};
  controller->layers.push_back(base);
  controller->OnLoaded();
  return controller;
}

class Indicator : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ml::SceneObject& camera = scene->CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    // Camera and indicator share x = 3, and the height 2.5 matches the indicator's once it follows
    // a target at height 2. The direction between them is then exactly +z.
    camera.transform().SetPosition({3.0f, 2.5f, 14.0f});
    camera.AddComponent<ml::Camera>();
    scene->Activate(camera);

    targetObject = &scene->CreateObject("Head");
    scene->Activate(*targetObject);
    ml::SceneObject& root = scene->CreateObject("Indicator");
    root.transform().SetPosition({3.0f, 0.0f, 4.0f});
    label = &root.AddComponent<ml::UiText>();
    ml::SceneObject& floating = scene->CreateObject("DamageText", &root);
    floatingLabel = &floating.AddComponent<ml::UiText>();
    floating.AddComponent<ml::Animator>().controller = controller.get();
    damage = &floating.AddComponent<game::DamageText>();
    damage->valueText = floatingLabel;
    indicator = &root.AddComponent<game::NumericIndicator>();
    indicator->valueText = label;
    indicator->target = &targetObject->transform();
    indicator->damageText = damage;
    // Activation comes after the wiring, because the indicator already writes its starting number
    // to the label as it comes alive.
    scene->Activate(root);
  }

  // The damage text is ready once its object has been active for a frame.
  void Show() {
    indicator->sceneObject().SetActive(true);
    Step();
  }
  bool Placed(const char* placement) const { return damage->animator->GetBool(placement); }
  void ClearPlacements() const {
    for (const char* p : {"Center", "Left", "Right"}) damage->animator->ResetTrigger(p);
  }

  std::unique_ptr<ml::AnimatorController> controller = PlacementController();
  ml::SceneObject* targetObject = nullptr;
  ml::UiText* label = nullptr;
  ml::UiText* floatingLabel = nullptr;
  game::DamageText* damage = nullptr;
  game::NumericIndicator* indicator = nullptr;
};

TEST_F(Indicator, CreationRegistersShowsTheStartingNumberAndHides) {
  EXPECT_EQ(GameClass::numericIndicator.Get(), indicator);
  EXPECT_EQ(indicator->IndicatorValue(), 100);
  EXPECT_EQ(label->text, "100");
  EXPECT_FALSE(indicator->sceneObject().activeSelf());
  EXPECT_EQ(floatingLabel->text, "");  // the damage text was not ready yet
  EXPECT_EQ(indicator->camera.Get(), &scene->FindRoot("Main Camera")->transform());
}

TEST_F(Indicator, TheNumberNeverShowsBelowZeroButTheSumIsReturned) {
  Show();
  // The stored number stops at 0 while the return value keeps the true sum: 100 - 200 gives -100.
  // The next 50 therefore leads to 50, not to -50.
  EXPECT_EQ(indicator->AddValue(-200), -100);
  EXPECT_EQ(label->text, "0");
  EXPECT_EQ(floatingLabel->text, "-200");
  EXPECT_EQ(indicator->AddValue(50), 50);
  EXPECT_EQ(label->text, "50");
  indicator->IndicatorValue(-7);
  EXPECT_EQ(indicator->IndicatorValue(), 0);
}

TEST_F(Indicator, HugeChangesStopAtTheEndsOfTheRangeInsteadOfWrapping) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  Show();
  EXPECT_EQ(indicator->AddValue(kMax), kMax);
  EXPECT_EQ(indicator->AddValue(kMax), kMax);
  EXPECT_EQ(label->text, std::to_string(kMax));
  indicator->IndicatorValue(0);
  // Both calls below start from 0, since the number held does not go negative; 0 + kMin fits
  // without any cutting.
  EXPECT_EQ(indicator->AddValue(kMin), kMin);
  EXPECT_EQ(indicator->AddValue(kMin), kMin);
  EXPECT_EQ(label->text, "0");
  // The ends are not sticky: a sum that fits is returned unchanged.
  EXPECT_EQ(game::NumericIndicator::SaturatingSum(kMin, kMax), -1);
}

TEST_F(Indicator, GainsShowInTheCentreAndOtherChangesLeftOrRight) {
  Show();
  indicator->AddValue(25);
  EXPECT_TRUE(Placed("Center"));
  EXPECT_EQ(floatingLabel->text, "+25");
  int sides = 0;
  // The side varies from call to call. With an even choice, twenty equal sides in a row would come
  // up about once in 500,000 runs.
  for (int i = 0; i < 20; ++i) {
    // Otherwise Left and Right would both be set after a few rounds.
    ClearPlacements();
    indicator->AddValue(0);
    EXPECT_FALSE(Placed("Center"));
    EXPECT_NE(Placed("Left"), Placed("Right"));
    sides += Placed("Left") ? 1 : 0;
  }
  EXPECT_GT(sides, 0);
  EXPECT_LT(sides, 20);
  EXPECT_EQ(floatingLabel->text, "0");
  EXPECT_EQ(indicator->IndicatorValue(), 125);
}

TEST_F(Indicator, ItFollowsOnlyTheHeightOfItsTargetAndFacesTheCamera) {
  targetObject->transform().SetPosition({10.0f, 2.0f, 20.0f});
  Step();
  EXPECT_EQ(indicator->transform().position(), glm::vec3(3.0f, 0.0f, 4.0f));  // hidden: stays
  Show();
  const glm::vec3 at = indicator->transform().position();
  EXPECT_NEAR(at.x, 3.0f, 1e-5f);
  // The target's height of 2 plus 0.5.
  EXPECT_NEAR(at.y, 2.5f, 1e-5f);
  EXPECT_NEAR(at.z, 4.0f, 1e-5f);
  const glm::vec3 forward = indicator->transform().forward();
  EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
}

TEST(DamageTextCaption, SignsGainsOnly) {
  EXPECT_EQ(game::DamageText::SignedText(25), "+25");
  EXPECT_EQ(game::DamageText::SignedText(-25), "-25");
  EXPECT_EQ(game::DamageText::SignedText(0), "0");
}

}  // namespace
