// A gate's value rule, pairing and set-up: which gate of a pair turns green, which
// numbers the two show, and what a negative pair and a single gate do.
#include <cmath>

#include "engine/ui/UiRect.h"
#include "tests/game/track/GateFixture.h"

namespace {

using game::GameClass;
using game::Modifier;
using gatetest::GateTest;

// Checks the numbers a gate shows, from the plain rounding rule up to whole pairs drawn with many
// seeds. A share such as 0.37 becomes a multiple of five, here 35, and the caption adds the sign.
// The pairing tests then cover what is settled when gates go live: registration, partners and the
// negative marker. The set-up tests build a pair, seed the random source and call SetModifier on
// the left gate with a bound for the drawn value and a main value, where NaN stands for no main
// value.
TEST(GateValueRule, RoundsTowardZeroToAMultipleOfFiveAndShowsItsSign) {
  struct Case {
    float val;
    int value;
    const char* shown;
  };
  // Rounding goes toward zero, so -0.37 gives -35 and not -40, and 0.04 drops to 0. The sum 0.25f
  // + 0.05f has to reach 30 even if float addition leaves it slightly off. NaN counts as 0, and
  // zero is shown without a sign.
  const Case cases[] = {
      {0.37f, 35, "+35"},   {-0.37f, -35, "-35"}, {0.04f, 0, "0"},
      {0.05f, 5, "+5"},     {0.42f, 40, "+40"},   {0.25f + 0.05f, 30, "+30"},
      {-0.25f, -25, "-25"}, {-0.04f, 0, "0"},     {game::GameClass::NaN, 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.val);
    EXPECT_EQ(Modifier::Multiple5(c.val), c.value);
    EXPECT_EQ(Modifier::ValueCaption(Modifier::Multiple5(c.val)), c.shown);
  }
}

using Pairing = GateTest;

TEST_F(Pairing, OnlyTheFirstGateOfAPairRegistersAndBothKnowEachOther) {
  auto [left, right] = MakePair(10.0f);
  Modifier& single = MakeSingle(20.0f);
  ASSERT_TRUE(GameClass::modifiersList.has_value());
  // Three gates are live but only two are listed, as the right gate of the pair is left out.
  ASSERT_EQ(GameClass::modifiersList->size(), 2u);
  EXPECT_EQ((*GameClass::modifiersList)[0].Get(), left);
  EXPECT_EQ((*GameClass::modifiersList)[1].Get(), &single);
  EXPECT_EQ(left->otherGate.Get(), right);
  EXPECT_EQ(right->otherGate.Get(), left);
  EXPECT_FALSE(left->isAlternative);
  EXPECT_TRUE(right->isAlternative);
  EXPECT_FALSE(single.otherGate);
}

TEST_F(Pairing, TheNearestNegativeMarkerAboveTheGateDecides) {
  auto [left, right] = MakePair(10.0f, true);
  EXPECT_TRUE(left->isNegative);
  ml::SceneObject& outer = scene->CreateObject("Outer");
  outer.AddComponent<game::NegativeGate>().isNegative = true;
  ml::SceneObject& inner = scene->CreateObject("Inner", &outer);
  inner.AddComponent<game::NegativeGate>().isNegative = false;
  // Both markers lie above this gate. The inner one is nearer and says false, so the outer true
  // does not reach it.
  Modifier& shielded = BuildGate("Gate", &inner, {});
  scene->Activate(outer);
  EXPECT_FALSE(shielded.isNegative);
  EXPECT_FALSE(MakeSingle(30.0f).isNegative);  // no marker at all
}

class Setup : public GateTest {
 protected:
  // Sets up a fresh pair with every seed and hands both gates to `check`.
  template <class Check>
  void ForSeeds(int seeds, bool negative, float secondaryVal, float mainVal, Check check) {
    for (int seed = 1; seed <= seeds; ++seed) {
      SCOPED_TRACE(seed);
      auto [left, right] = MakePair(static_cast<float>(seed), negative);
      // The seed is set after the pair is built and right before the set-up, so the draws depend
      // on the seed and not on how the gates were made. Pairs from earlier seeds stay in the
      // scene, each at its own z.
      Seed(static_cast<uint64_t>(seed));
      left->SetModifier("A", secondaryVal, mainVal);
      check(*left, *right);
    }
  }
};

TEST_F(Setup, AMainPairHasExactlyOneGreenGateCarryingTheShare) {
  int leftGreen = 0;
  ForSeeds(200, false, 0.42f, 0.4f, [&](Modifier& left, Modifier& right) {
    // A failed assertion leaves only this callback; the loop goes on with the next seed.
    ASSERT_NE(left.isGreen, right.isGreen);
    Modifier& green = left.isGreen ? left : right;
    Modifier& red = left.isGreen ? right : left;
    leftGreen += left.isGreen ? 1 : 0;
    EXPECT_TRUE(GreenShown(green));
    EXPECT_TRUE(RedShown(red));
    // The main value 40 lies beyond the 25 that the red gate can reach, so no tie-break can change
    // it here.
    EXPECT_EQ(green.value, 40);
    EXPECT_GE(red.value, -25);
    EXPECT_LE(red.value, -5);
    EXPECT_EQ(green.valueText->text, "+40");
    EXPECT_EQ(red.valueText->text, std::to_string(red.value));
    EXPECT_EQ(left.paramName, "A");
    EXPECT_EQ(right.paramName, "A");
  });
  // An even draw gives about 100 of 200, with a standard deviation near 7, so these limits leave
  // about four deviations on each side.
  EXPECT_GT(leftGreen, 70);  // the side is drawn, not fixed
  EXPECT_LT(leftGreen, 130);
}

TEST_F(Setup, ValuesThatDifferOnlyInSignPushTheMainValueFiveFurther) {
  int ties = 0;
  ForSeeds(200, false, 0.42f, 0.25f, [&](Modifier& left, Modifier& right) {
    Modifier& green = left.isGreen ? left : right;
    Modifier& red = left.isGreen ? right : left;
    // The main value is 25 here, within reach of the red gate. When red draws -25, the green gate
    // moves on to 30, so that the two never differ only in sign.
    const bool tie = red.value == -25;
    ties += tie ? 1 : 0;
    EXPECT_EQ(green.value, tie ? 30 : 25);
  });
  // Without at least one tie among the seeds, the branch with 30 would go untested.
  EXPECT_GT(ties, 0);
}

TEST_F(Setup, ANegativePairShowsTwoRedGatesAndAlsoBreaksTies) {
  int ties = 0;
  ForSeeds(200, true, 0.42f, 0.25f, [&](Modifier& left, Modifier& right) {
    EXPECT_TRUE(RedShown(left));
    EXPECT_TRUE(RedShown(right));
    EXPECT_FALSE(left.isGreen || right.isGreen);
    EXPECT_GE(right.value, -25);
    EXPECT_LE(right.value, -5);
    const bool tie = right.value == -25;
    ties += tie ? 1 : 0;
    // The tie-break moves away from zero in this pair too: the left gate goes from -25 to -30.
    EXPECT_EQ(left.value, tie ? -30 : -25);
  });
  EXPECT_GT(ties, 0);
}

TEST_F(Setup, ASecondaryPairDrawsBothValuesAndIsMixedFourTimesInFive) {
  int mixed = 0;
  const int seeds = 1000;
  ForSeeds(seeds, false, 0.42f, GameClass::NaN, [&](Modifier& left, Modifier& right) {
    mixed += left.isGreen != right.isGreen ? 1 : 0;
    for (const Modifier* gate : {&left, &right}) {
      EXPECT_NE(gate->value, 0);
      EXPECT_EQ(gate->isGreen, gate->value > 0);  // green adds, red reduces
      // The bound 0.42 rounds down to 40, so neither gate may show more than that.
      EXPECT_LE(std::abs(gate->value), 40);
    }
  });
  // Four in five of 1000 seeds is 800, with a standard deviation near 13; the limits of 750 and
  // 850 leave about four deviations.
  EXPECT_GT(mixed, seeds * 75 / 100);
  EXPECT_LT(mixed, seeds * 85 / 100);
}

TEST_F(Setup, TheMainValueOfASecondaryPairSpreadsOverFiveToForty) {
  std::vector<int> seen(9, 0);  // 5, 10, ..., 45
  ForSeeds(600, false, 0.42f, GameClass::NaN, [&](Modifier& left, Modifier& right) {
    // With the left gate green its value is the drawn main value itself.
    if (!left.isGreen) return;
    // Whatever the right gate's colour, alt is its size made negative: +20 and -20 both give -20.
    // The left gate must then not be 20.
    const int alt = right.isGreen ? -right.value : right.value;
    EXPECT_NE(left.value, -alt);  // the tie-break has moved it on
    ASSERT_GE(left.value, 5);
    ASSERT_LE(left.value, 40);
    // The value 5 goes to slot 0 and 40 to slot 7.
    ++seen[static_cast<size_t>(left.value / 5 - 1)];
  });
  for (int v = 5; v <= 35; v += 5) EXPECT_GT(seen[static_cast<size_t>(v / 5 - 1)], 0) << v;
}

TEST_F(Setup, ANegativeBoundDrawsPositiveAlternatives) {
  ForSeeds(50, true, -0.42f, 0.4f, [&](Modifier& left, Modifier& right) {
    EXPECT_EQ(left.value, -40);
    // A negative bound turns the sign of the drawn value around, so the right gate is positive.
    // Its colour still does not follow the sign, because the pair is negative.
    EXPECT_GE(right.value, 5);
    EXPECT_LE(right.value, 25);
    EXPECT_FALSE(right.isGreen);  // a negative pair never turns green
  });
}

TEST_F(Setup, SingleGates) {
  for (int seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(seed);
    Seed(static_cast<uint64_t>(seed));
    Modifier& main = MakeSingle(static_cast<float>(seed));
    main.SetModifier("A", 0.42f, 0.4f);
    // A single gate has no side to draw: with a main value it turns green on each seed.
    EXPECT_TRUE(main.isGreen);
    EXPECT_EQ(main.value, 40);

    Modifier& secondary = MakeSingle(static_cast<float>(seed));
    secondary.SetModifier("B", 0.42f, GameClass::NaN);
    EXPECT_EQ(secondary.isGreen, secondary.value > 0);
    EXPECT_TRUE(secondary.isGreen ? GreenShown(secondary) : RedShown(secondary));

    // Built by hand because MakeSingle adds no marker, and the marker has to be there before the
    // gate goes live.
    ml::SceneObject& holder = scene->CreateObject("Negative");
    holder.AddComponent<game::NegativeGate>().isNegative = true;
    Modifier& negative = BuildGate("Gate", &holder, {});
    scene->Activate(holder);
    negative.SetModifier("A", 0.42f, 0.4f);
    EXPECT_FALSE(negative.isGreen);
    EXPECT_EQ(negative.value, -40);
  }
}

TEST_F(Setup, ShowsTheParameterInUpperCaseWithItsIconAtNativeSize) {
  auto [left, right] = MakePair(5.0f);
  left->SetModifier("Thin", 0.42f, 0.4f);
  for (Modifier* gate : {left, right}) {
    EXPECT_EQ(gate->text->text, "THIN");
    EXPECT_EQ(gate->image->sprite.Get(), icons[3].get());
    const auto* rect = gate->image->sceneObject().GetComponent<ml::UiRect>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(80.0f, 60.0f));
  }
  // An unknown parameter keeps the icon; the caption and value still change.
  auto [other, partner] = MakePair(6.0f);
  other->SetModifier("Wings", 0.42f, 0.4f);
  EXPECT_EQ(other->text->text, "WINGS");
  // The name has no entry among the parameters, so both gates keep the default icon from
  // BuildGate.
  EXPECT_EQ(other->image->sprite.Get(), icons[5].get());
  EXPECT_EQ(partner->image->sprite.Get(), icons[5].get());
}

}  // namespace
