// An obstacle's passing rule, its search for the main parameter among the picks, and
// how it shares its gates among the picks.
#include <algorithm>
#include <map>

#include "tests/game/track/GateFixture.h"

namespace {

using game::GameClass;
using game::Modifier;
using game::MorphingNames;
using game::PassingMorphing;

// Checks the two jobs of an obstacle: telling whether a body passes, and giving out parameters and
// values to the gates assigned to it. The passing rule reads the layer values, while the search
// for the main parameter reads the picks and their coefficients. SetModifiers builds on that
// search: it sets the budget in mainValue, serves negative pairs first, gives half of the
// remaining gates to the main parameter and shares the others among the other picks. Tests
// therefore seed, pick, build the obstacle, add the gates and call SetModifiers last.
class Rule : public gatetest::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    MakePlayer();
  }
};

TEST_F(Rule, PassesWhenOneEntryIsMetStrictly) {
  struct Case {
    std::vector<PassingMorphing> rule;
    float legs;
    float neck;
    bool passes;
  };
  // A threshold of zero or more asks for a layer above it, and a negative one for a layer below
  // its size: with -0.3, 0.29 passes and 0.3 does not. One met entry is enough, so legs at 0.1
  // miss 0.5 but a neck at 0.3 beats 0.2. An empty rule lets nobody pass.
  const Case cases[] = {
      {{{MorphingNames::MorphLegs, 0.5f}}, 0.5f, 0.0f, false},
      {{{MorphingNames::MorphLegs, 0.5f}}, 0.51f, 0.0f, true},
      {{{MorphingNames::MorphLegs, -0.3f}}, 0.3f, 0.0f, false},
      {{{MorphingNames::MorphLegs, -0.3f}}, 0.29f, 0.0f, true},
      {{{MorphingNames::MorphLegs, 0.0f}}, 0.01f, 0.0f, true},
      {{{MorphingNames::MorphLegs, 0.0f}}, 0.0f, 0.0f, false},
      {{{MorphingNames::MorphLegs, 0.5f}, {MorphingNames::MorphNeck, 0.2f}}, 0.1f, 0.3f, true},
      {{{MorphingNames::MorphLegs, 0.5f}, {MorphingNames::MorphNeck, 0.2f}}, 0.1f, 0.2f, false},
      {{}, 1.0f, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rule.size() << " entries, legs " << c.legs);
    // Both layers are set in each case, because the values would otherwise carry over from the
    // case before.
    SetLayer("MorphLegs", c.legs);
    SetLayer("MorphNeck", c.neck);
    game::Obstacle& obstacle = MakeObstacle(10.0f, c.rule);
    EXPECT_EQ(obstacle.PassObstacle(), c.passes);
  }
}

TEST_F(Rule, ReadsTheBodyAtTheMomentItIsAsked) {
  game::Obstacle& obstacle = MakeObstacle(10.0f, {{MorphingNames::MorphLegs, 0.5f}});
  SetLayer("MorphLegs", 0.6f);
  EXPECT_TRUE(obstacle.PassObstacle());
  // The same obstacle gives the opposite answer, so a result must not be stored between calls.
  SetLayer("MorphLegs", 0.4f);
  EXPECT_FALSE(obstacle.PassObstacle());
}

using MainParam = gatetest::GateTest;

TEST_F(MainParam, IsTheFirstPickThatMovesARuleLayerTheHelpfulWay) {
  struct Case {
    const char* name;
    std::vector<PassingMorphing> rule;
    std::vector<std::string> picks;
    std::optional<std::string> found;
    float mainValue;
  };
  // A pick helps when its coefficient and the threshold have the same sign; a zero on either side
  // never helps. The main value is 1.5 times the size of the threshold: 0.4 gives 0.6 and -0.2
  // gives 0.3. Rule entries come before picks in the search, so with the neck entry first B wins
  // although A was picked first.
  const std::vector<Case> cases = {
      {"grows a layer that must be big", {{MorphingNames::MorphLegs, 0.4f}}, {"B", "A"}, "A", 0.6f},
      {"shrinks a layer that must be small",
       {{MorphingNames::MorphBody, -0.2f}},
       {"Thin"},
       "Thin",
       0.3f},
      {"a grower does not help a must-be-small rule",
       {{MorphingNames::MorphLegs, -0.2f}},
       {"A"},
       std::nullopt,
       0.0f},
      {"a zero coefficient never helps",
       {{MorphingNames::MorphLegs, 0.4f}},
       {"Flat"},
       std::nullopt,
       0.0f},
      {"a zero threshold has no helpful direction",
       {{MorphingNames::MorphLegs, 0.0f}},
       {"A"},
       std::nullopt,
       0.0f},
      {"the first of two helpful picks",
       {{MorphingNames::MorphLegs, 0.4f}, {MorphingNames::MorphNeck, 0.4f}},
       {"B", "A"},
       "A",
       0.6f},
      {"the first rule entry decides before the pick order",
       {{MorphingNames::MorphNeck, 0.2f}, {MorphingNames::MorphLegs, 0.4f}},
       {"A", "B"},
       "B",
       0.3f},
      {"a pick without an entry", {{MorphingNames::MorphLegs, 0.4f}}, {"Wings", "A"}, "A", 0.6f},
      {"an empty rule", {}, {"A", "B"}, std::nullopt, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pick(c.picks);
    // A new obstacle for each case starts with a main value of 0 and no icon; a used one would
    // keep those of an earlier hit.
    game::Obstacle& obstacle = MakeObstacle(10.0f, c.rule);
    EXPECT_EQ(obstacle.FindMainParam(), c.found);
    EXPECT_FLOAT_EQ(obstacle.mainValue, c.mainValue);
    if (c.found) {
      EXPECT_EQ(obstacle.mainIcon.Get(), params->Find(*c.found)->icon.Get());
    } else {
      EXPECT_FALSE(obstacle.mainIcon);
    }
  }
}

TEST_F(MainParam, AMissWithLaterPicksKeepsWhatTheLastHitFound) {
  game::Obstacle& obstacle = MakeObstacle(10.0f, {{MorphingNames::MorphLegs, 0.4f}});
  Pick({"A"});
  ASSERT_EQ(obstacle.FindMainParam(), "A");
  Pick({"B"});
  // Only the return value reports the miss. The main value and icon still belong to A, so a caller
  // must not take them as a sign of success.
  EXPECT_EQ(obstacle.FindMainParam(), std::nullopt);
  EXPECT_FLOAT_EQ(obstacle.mainValue, 0.6f);
  EXPECT_EQ(obstacle.mainIcon.Get(), icons[0].get());
  // Having no list of picks at all is handled like a list without a match.
  GameClass::selectedParams.reset();
  EXPECT_EQ(obstacle.FindMainParam(), std::nullopt);
}

class Sharing : public gatetest::GateTest {
 protected:
  std::vector<Modifier*> Gates(int count, float z = 1.0f) {
    std::vector<Modifier*> gates;
    // The gates stand one unit apart and have no partners, so each counts as one gate when they
    // are shared out.
    for (int i = 0; i < count; ++i) gates.push_back(&MakeSingle(z + static_cast<float>(i)));
    return gates;
  }
  static void Assign(game::Obstacle& obstacle, const std::vector<Modifier*>& gates) {
    for (Modifier* gate : gates) obstacle.AddModifier(*gate);
  }
  static std::map<std::string, int> CountByParam(const std::vector<Modifier*>& gates) {
    std::map<std::string, int> counts;
    // Gates that were not set up are counted under the empty name.
    for (const Modifier* gate : gates) ++counts[gate->paramName];
    return counts;
  }
};

TEST_F(Sharing, HalfTheGatesRoundedUpGoToTheMainParameterAndTheRestAreShared) {
  struct Case {
    const char* name;
    std::vector<PassingMorphing> rule;
    std::vector<std::string> picks;
    int gates;
    std::map<std::string, int> counts;
  };
  // Half rounded up goes to the main parameter: of seven gates A gets 4, and the other 3 are dealt
  // to B and C in turn as 2 and 1. With no main parameter all picks take turns, so five gates
  // become 2, 2 and 1. If the main parameter is the only pick, nobody is left to take the other
  // half.
  const std::vector<Case> cases = {
      {"A main, seven gates",
       {{MorphingNames::MorphLegs, 0.4f}},
       {"A", "B", "C"},
       7,
       {{"A", 4}, {"B", 2}, {"C", 1}}},
      {"no main parameter, five gates",
       {{MorphingNames::MorphLegs, -0.4f}},
       {"A", "B", "C"},
       5,
       {{"A", 2}, {"B", 2}, {"C", 1}}},
      {"B main in the middle of the picks",
       {{MorphingNames::MorphNeck, 0.4f}},
       {"A", "B", "C"},
       6,
       {{"A", 2}, {"B", 3}, {"C", 1}}},
      {"the only pick is main: the other half stays as it is",
       {{MorphingNames::MorphLegs, 0.4f}},
       {"A"},
       4,
       {{"A", 2}, {"", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The seed may change values and places, but the counts have to hold for each one.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      Seed(seed);
      Pick(c.picks);
      game::Obstacle& obstacle = MakeObstacle(50.0f, c.rule);
      const std::vector<Modifier*> gates = Gates(c.gates);
      Assign(obstacle, gates);
      obstacle.SetModifiers();
      EXPECT_EQ(CountByParam(gates), c.counts);
      if (c.counts.count("")) {
        for (const Modifier* gate : gates) {
          if (gate->paramName.empty()) {
            // A gate that was passed over keeps both its empty name and its starting value.
            EXPECT_EQ(gate->value, 0);
          }
        }
      }
    }
  }
}

TEST_F(Sharing, MainGatesShareTheBudgetAndTheLastTakesWhatIsLeft) {
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE(seed);
    Seed(seed);
    Pick({"A"});
    // Budget 1.5 × 0.4 = 0.6 over the two main gates of three.
    game::Obstacle& obstacle = MakeObstacle(50.0f, {{MorphingNames::MorphLegs, 0.4f}});
    const std::vector<Modifier*> gates = Gates(3);
    Assign(obstacle, gates);
    obstacle.SetModifiers();
    std::vector<int> values;
    for (const Modifier* gate : gates) {
      // Of three gates two are main; with A as the only pick the third gets no name and is left
      // out here.
      if (!gate->paramName.empty()) values.push_back(gate->value);
    }
    ASSERT_EQ(values.size(), 2u);
    // Sorting also tells the two shares apart: the first shows at most 30, and the rest is at
    // least 0.6 - 0.25 = 0.35.
    std::sort(values.begin(), values.end());
    // The first share is drawn from 0.05 to 0.6 / 2 − 0.05; the second is the rest,
    // whose exact size is what the obstacle has left.
    EXPECT_GE(values[0], 5);
    EXPECT_LE(values[0], 30);  // 25 plus a possible tie-break
    // After the set-up mainValue holds the size of the last share and no longer the whole budget.
    // A first share of 0.05 leaves 0.55.
    EXPECT_GE(obstacle.mainValue, 0.35f - 1e-6f);
    EXPECT_LE(obstacle.mainValue, 0.55f + 1e-6f);
    const int rest = Modifier::Multiple5(obstacle.mainValue);
    EXPECT_TRUE(values[1] == rest || values[1] == rest + 5) << values[1] << " vs " << rest;
    // Gates are taken off the obstacle's list as they are set up, so what remains are those
    // without a parameter.
    EXPECT_EQ(obstacle.modifiers->size(), 1u);  // the non-main third stays as it is
  }
}

TEST_F(Sharing, ANegativePairTakesItsShareFirstAndGrowsTheBudgetByTwice) {
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE(seed);
    Seed(seed);
    Pick({"A", "B", "C"});
    game::Obstacle& obstacle = MakeObstacle(50.0f, {{MorphingNames::MorphLegs, 0.4f}});
    auto [negative, partner] = MakePair(1.0f, true);
    const std::vector<Modifier*> plain = Gates(4, 2.0f);
    // Only the left gate of the pair is added; its set-up fills in the partner as well.
    obstacle.AddModifier(*negative);
    Assign(obstacle, plain);
    obstacle.SetModifiers();
    // Red with −share, share in [0.3, 0.7] (and five more after a tie-break).
    EXPECT_EQ(negative->paramName, "A");
    EXPECT_EQ(partner->paramName, "A");
    EXPECT_LE(negative->value, -30);
    // The largest share, 0.7, shows as -70, and a tie-break can move it to -75.
    EXPECT_GE(negative->value, -75);
    EXPECT_FALSE(negative->isGreen || partner->isGreen);
    // The share is read back from a rounded value, so it may be off by up to 0.05 either way.
    const float share = -static_cast<float>(negative->value) / 100.0f;
    // Two main gates share 0.6 + 2 × share; the last one takes exactly what is left.
    int mainSum = 0;
    for (const Modifier* gate : plain) mainSum += gate->paramName == "A" ? gate->value : 0;
    // With a share of 0.4 the budget is 0.6 + 0.8 = 1.4, or 140. The doubled doubt about the share
    // widens that to about 130 to 150, and a further 10 on each side covers the rounding and
    // tie-breaks of the two gates.
    EXPECT_GT(mainSum, static_cast<int>((0.6f + 2.0f * (share - 0.05f)) * 100.0f) - 10);
    EXPECT_LE(mainSum, static_cast<int>((0.6f + 2.0f * (share + 0.05f)) * 100.0f) + 10);
    // The negative pair is not part of the half: of the four plain gates two go to A, and B and C
    // get one each.
    EXPECT_EQ(CountByParam(plain), (std::map<std::string, int>{{"A", 2}, {"B", 1}, {"C", 1}}));
  }
}

TEST_F(Sharing, WithoutAMainParameterNegativePairsAreSharedLikeAnyGate) {
  Seed(7);
  Pick({"A", "B"});
  // A grows the legs and B moves only the neck, so neither helps a rule that wants short legs, and
  // the search finds no main parameter.
  game::Obstacle& obstacle = MakeObstacle(50.0f, {{MorphingNames::MorphLegs, -0.4f}});
  auto [negative, partner] = MakePair(1.0f, true);
  const std::vector<Modifier*> plain = Gates(1, 2.0f);
  obstacle.AddModifier(*negative);
  Assign(obstacle, plain);
  obstacle.SetModifiers();
  EXPECT_FALSE(negative->paramName.empty());
  EXPECT_FALSE(plain[0]->paramName.empty());
  // The pair counts as one gate, so two gates and two picks make one each.
  EXPECT_NE(negative->paramName, plain[0]->paramName);
  EXPECT_LT(negative->value, 0);
  EXPECT_FALSE(partner->isGreen);
}

TEST_F(Sharing, AnObstacleWithoutGatesConfiguresNothing) {
  Pick({"A"});
  game::Obstacle& obstacle = MakeObstacle(50.0f, {{MorphingNames::MorphLegs, 0.4f}});
  // This gate is live but was not added to the obstacle. It must stay untouched, as SetModifiers
  // works on the obstacle's own list and not on all the gates in the scene.
  Modifier& stray = MakeSingle(60.0f);
  obstacle.SetModifiers();
  // The list comes into being with the first added gate, so here it has no value at all, which is
  // not the same as being empty.
  EXPECT_FALSE(obstacle.modifiers.has_value());
  EXPECT_TRUE(stray.paramName.empty());
  EXPECT_FLOAT_EQ(obstacle.mainValue, 0.6f);  // the search itself still ran
}

TEST_F(Sharing, RegistersUnderItsNameAtItsWorldZ) {
  game::Obstacle& obstacle = MakeObstacle(42.5f, {});
  game::Obstacle::Register(obstacle.sceneObject(), "MOAT");
  ASSERT_TRUE(GameClass::obstaclesList.has_value());
  // One entry after one call of Register shows that bringing a plain obstacle to life does not
  // list it by itself.
  ASSERT_EQ(GameClass::obstaclesList->size(), 1u);
  const game::ObstacleItem& item = GameClass::obstaclesList->front();
  EXPECT_EQ(item.obstacle.Get(), &obstacle);
  EXPECT_EQ(item.name, "MOAT");
  EXPECT_EQ(item.z, 42.5f);
}

}  // namespace
