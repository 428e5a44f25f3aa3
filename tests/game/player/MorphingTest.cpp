/*
 * Checks how body layers change shape and how damage uses them up. Each layer has a setting with
 * its bounds, a starting value and a stored current value, while the animator holds the weight on
 * screen. SetShape writes the stored value at once and tweens the weight toward it, held within
 * the bounds; the stored value itself may lie outside them. InitShapes returns the layers to their
 * starting values, and MakeDamage lowers the layers and judges what is left.
 */
#include "engine/fx/ParticleEffect.h"
#include "engine/tween/Tween.h"
#include "tests/game/player/PlayerFixture.h"

namespace {

using playertest::kLayers;
using playertest::PlayerTest;

class Morphing : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    player = &MakePlayer();
    Step();  // the first frame puts every layer at its starting weight
  }
  game::Player* player = nullptr;
};

TEST_F(Morphing, AddModeMovesByPercentOfTheSpanAboveTheStartingWeight) {
  struct Change {
    float value;
    // Limits the stored value as well; the returned weight is held to the bounds either way.
    bool limit;
    float returned;
    float stored;
  };
  struct Case {
    const char* name;
    std::vector<Change> changes;
  };
  // min 0, value 0.5, max 1, starting from 0.5.
  const std::vector<Case> cases = {
      {"limited saturates at the bound",
       {{20, true, 0.6f, 0.6f}, {200, true, 1.0f, 1.0f}, {-20, true, 0.9f, 0.9f}}},
      {"unlimited keeps a running total", {{200, false, 1.0f, 1.5f}, {-200, false, 0.5f, 0.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::MorphingSetting& s = Setting("MorphLegs");
    s.value = 0.5f;
    s.currentValue = 0.5f;
    // The changes build on each other. The span is 1 - 0.5, so 20 adds 0.2 * 0.5 = 0.1, and 200
    // asks for 1.5, of which the unlimited case returns 1.0 but stores all.
    for (const Change& change : c.changes) {
      EXPECT_FLOAT_EQ(player->SetShape("MorphLegs", change.value, change.limit, true),
                      change.returned);
      EXPECT_FLOAT_EQ(s.currentValue, change.stored);
    }
  }
}

TEST_F(Morphing, ShapeTweenAnimatesTheLayerWeightOverShapeAnimTime) {
  player->SetShape("MorphNeck", 80, true, true);
  StepSeconds(0.25f);
  // Half of the 0.5 s has passed. One frame moves the weight by about 0.027, which the tolerance
  // of 0.03 covers.
  EXPECT_NEAR(Weight("MorphNeck"), 0.4f, 0.03f);
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(Weight("MorphNeck"), 0.8f);
  EXPECT_FLOAT_EQ(Weight("MorphLegs"), 0.0f);
}

TEST_F(Morphing, AddOfZeroChangesNothingWhileSetOfZeroTweensToTheClampedZero) {
  OpenTrace();
  game::MorphingSetting& s = Setting("Legs");
  s.min = 0.2f;
  s.currentValue = 0.7f;
  // The 0 returned here means that nothing was done, not that the layer is at 0.
  EXPECT_FLOAT_EQ(player->SetShape("Legs", 0, true, true), 0.0f);
  EXPECT_FALSE(ml::Tween::IsTweening(player->sceneObject()));
  EXPECT_FLOAT_EQ(s.currentValue, 0.7f);

  // Setting 0 is a real request: it is lifted to the minimum of 0.2 and tweened.
  EXPECT_FLOAT_EQ(player->SetShape("Legs", 0, true, false), 0.2f);
  EXPECT_TRUE(ml::Tween::IsTweening(player->sceneObject()));
  const auto shapes = TraceEvents("shape");
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0]["layer"], "Legs");
  EXPECT_FLOAT_EQ(shapes[0]["to"].get<float>(), 0.2f);
}

TEST_F(Morphing, WithoutAnAnimatorNothingChanges) {
  player->animator = nullptr;
  Setting("Neck").currentValue = 0.3f;
  EXPECT_FLOAT_EQ(player->SetShape("Neck", 50, true, true), 0.0f);
  // With an animator this would put the starting value back into currentValue.
  player->InitShapes(false);
  EXPECT_FLOAT_EQ(Setting("Neck").currentValue, 0.3f);
}

TEST_F(Morphing, InitShapesPutsEveryLayerBackToItsStartingValue) {
  for (game::MorphingSetting& s : morphing->morphingSettings) s.currentValue = 0.6f;
  Setting("Neck").value = 0.0f;
  Setting("Body").value = 1.5f;  // outside the bounds: stored as is, shown at the top
  Setting("MorphHands").value = 0.25f;
  player->InitShapes(true);
  StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(Weight("Neck"), 0.0f);
  EXPECT_FLOAT_EQ(Weight("Body"), 1.0f);
  EXPECT_FLOAT_EQ(Weight("MorphHands"), 0.25f);
  EXPECT_FLOAT_EQ(Setting("Body").currentValue, 1.5f);
  EXPECT_FLOAT_EQ(Setting("Neck").currentValue, 0.0f);

  Setting("MorphHands").value = 0.75f;
  player->InitShapes(false);  // at once, no tween
  EXPECT_FLOAT_EQ(Weight("MorphHands"), 0.75f);
}

TEST_F(Morphing, GetPropertyAndMaxHealthReadTheStoredValues) {
  // Holds the highest value of the list, so counting it would raise MaxHealth to 0.9.
  morphing->morphingSettings.push_back({"Health", 0, 0, 1, 0.9f});  // not a body layer
  for (game::MorphingSetting& s : morphing->morphingSettings) {
    if (s.morphing != "Health") s.currentValue = -0.2f;
  }
  // Negative stored values count as no health.
  EXPECT_FLOAT_EQ(player->MaxHealth(), 0.0f);
  Setting("Body").currentValue = 0.4f;
  Setting("Legs").currentValue = 0.7f;
  // The largest layer counts, not a sum over the layers.
  EXPECT_FLOAT_EQ(player->MaxHealth(), 0.7f);
  EXPECT_FLOAT_EQ(player->GetProperty("Legs"), 0.7f);
  EXPECT_FLOAT_EQ(player->GetProperty("Tail"), 0.0f);
}

TEST_F(Morphing, MakeDamageReportsAUsedUpBodyOnlyWhenEveryLayerIsEmpty) {
  for (game::MorphingSetting& s : morphing->morphingSettings) s.currentValue = 0.3f;
  Setting("Neck").currentValue = 0.6f;
  OpenTrace();
  EXPECT_FALSE(player->MakeDamage(50));  // Neck is left at 0.1
  const auto shapes = TraceEvents("shape");
  ASSERT_EQ(shapes.size(), 7u);  // one tween per layer, all on this frame, in body order
  for (size_t i = 0; i < kLayers.size(); ++i) EXPECT_EQ(shapes[i]["layer"], kLayers[i]);
  EXPECT_FLOAT_EQ(Setting("Neck").currentValue, 0.1f);
  // 0.3 - 0.5 would be -0.2; damage stops at the minimum.
  EXPECT_FLOAT_EQ(Setting("Legs").currentValue, 0.0f);
  EXPECT_TRUE(player->MakeDamage(50));
}

TEST_F(Morphing, MakeDamageOfZeroJudgesTheBodyAsItIs) {
  for (game::MorphingSetting& s : morphing->morphingSettings) s.currentValue = 0.5f;
  EXPECT_FALSE(player->MakeDamage(0));
  EXPECT_FALSE(ml::Tween::IsTweening(player->sceneObject()));
  // A remainder of 0.005 already counts as empty, whereas 0.1 in the test above does not.
  for (game::MorphingSetting& s : morphing->morphingSettings) s.currentValue = 0.005f;
  EXPECT_TRUE(player->MakeDamage(0));
}

TEST_F(Morphing, MakeDamagePlaysTheBodyPieceEffect) {
  ml::SceneObject& pieces = scene->CreateObject("Pieces", &player->sceneObject());
  pieces.SetActive(false);
  auto& effect = pieces.AddComponent<ml::ParticleEffect>();
  // With this off, the effect has to be started by MakeDamage, which must also activate the
  // object.
  effect.playOnAwake = false;
  player->bodyPiece = &effect;
  player->MakeDamage(10);
  EXPECT_TRUE(pieces.activeSelf());
  EXPECT_TRUE(effect.isEmitting());
}

}  // namespace
