#include <limits>
// The boss duel on the shipped runner and boss: the start, the player's taps, the
// boss's rhythm, the damage on both sides and the two ways it ends.
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/ui/UiText.h"
#include "game/core/DamageText.h"
#include "game/level/GameManager.h"
#include "tests/game/boss/DuelFixture.h"

namespace {

using bosstest::DuelTest;
using game::GameClass;
using ml::HapticPattern;

TEST_F(DuelTest, TheBossWaitsFullAndHiddenUntilTheRunnerArrives) {
  EXPECT_FLOAT_EQ(HealthWeight(), 1.0f);
  EXPECT_FALSE(boss->enabled());
  EXPECT_EQ(player->boss.Get(), boss);
  EXPECT_NE(boss->feedback.Get(), nullptr);
  EXPECT_EQ(boss->IndicatorValue(), 1000);
  EXPECT_EQ(boss->valueText->text, "1000");
  EXPECT_FALSE(boss->indicator->activeSelf());
  EXPECT_NE(boss->camera.Get(), nullptr);
  EXPECT_TRUE(Heading(*bossAnimator, "Wait"));
}

TEST_F(DuelTest, RunningIntoTheTriggerStartsTheDuelOnce) {
  GameClass::numericIndicator->IndicatorValue(10000);  // small blows: the runner survives
  OpenTrace();
  const int priority = player->vcam->priority;
  player->WaitForStart();
  Tap();  // the first touch starts the run
  touch->PointerUp(1, 540.0f, 1200.0f);
  StepSeconds(1.5f);
  EXPECT_FALSE(player->isMoving);
  EXPECT_TRUE(player->charController->enabled());
  EXPECT_TRUE(boss->enabled());
  EXPECT_TRUE(boss->indicator->activeSelf());
  EXPECT_FALSE(bossRoot->Find("Trigger")->GetComponent<ml::Collider>()->enabled());
  EXPECT_TRUE(Heading(*runner, "Enemy_boxing_idle") || Heading(*runner, "Enemy_strong_head_hit"));
  EXPECT_EQ(player->vcam->priority, priority + 5);
  EXPECT_EQ(TraceEvents("duel_start").size(), 1u);
}

TEST_F(DuelTest, TheArenaPieceHoldsABossThatTheRunnerRunsInto) {
  bossRoot->transform().SetPosition({0.0f, 0.0f, -50.0f});  // out of the way
  ml::SceneObject& arena =
      ml::Instantiate(library->Load<ml::Template>("templates/boss/arena.json"), {0, 0, 2}, {});
  auto* arenaBoss = arena.Find("Boss")->GetComponent<game::Boss>();
  ASSERT_NE(arenaBoss, nullptr);
  GameClass::numericIndicator->IndicatorValue(10000);
  player->WaitForStart();
  Tap();
  StepSeconds(2.0f);
  EXPECT_TRUE(arenaBoss->enabled());
  EXPECT_EQ(player->boss.Get(), arenaBoss);
  EXPECT_FALSE(player->isMoving);
  // The runner stops in front of the boss, close enough to box.
  const float gap = arenaBoss->transform().position().z - player->transform().position().z;
  EXPECT_GT(gap, 1.5f);
  EXPECT_LT(gap, 2.5f);
}

TEST_F(DuelTest, TheBossBlowIsSizedByTheRunnersNumber) {
  struct Case {
    float maxHealth;
    int makeDamage;
    int number;
    int expected;
  };
  const Case cases[] = {
      {1.0f, 200, 0, 100},    // an empty number: a full body per blow
      {1.0f, 200, 400, 50},   // 200 of 400 is half the number, 50 percent per blow
      {0.5f, 200, 300, 33},   // truncated towards zero, not rounded
      {0.0f, 200, 100, 0},    // an untouched body takes nothing off
      {0.8f, 200, 1000, 16},  // single precision: 0.8 * 20 is just under 16
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::Boss::PlayerDamageFor(c.maxHealth, c.makeDamage, c.number), c.expected)
        << c.maxHealth << " " << c.makeDamage << " " << c.number;
  }
  GameClass::numericIndicator->IndicatorValue(400);
  StartDuel();
  EXPECT_EQ(boss->playerDamage, 25);  // the test body's largest layer is 0.5
}

TEST_F(DuelTest, EachBlowLandsAfterTheDelayOfItsKindAndSide) {
  struct Case {
    const char* hit;
    float player;
    float boss;
  };
  const Case cases[] = {{"Enemy_kick", 0.1f, 0.2f},
                        {"Enemy_punch", 0.2f, 0.4f},
                        {"Enemy_punch_fast", 0.2f, 0.5f},
                        {"Enemy_uppercut", 0.2f, 0.2f},
                        {"", 0.2f, 0.2f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(boss->GetHitDelay(c.hit, true), c.player) << c.hit;
    EXPECT_FLOAT_EQ(boss->GetHitDelay(c.hit, false), c.boss) << c.hit;
  }
}

TEST_F(DuelTest, TheBossStrikesOnItsRhythmAndEachBlowTakesTheRunnersNumber) {
  GameClass::numericIndicator->IndicatorValue(10000);  // small blows: the runner survives
  boss->hits = {"Enemy_punch"};
  OpenTrace();
  const double start = Now();
  StartDuel();
  std::vector<double> drops;
  int last = GameClass::numericIndicator->IndicatorValue();
  while (Now() - start < 3.2) {
    Step();
    const int now = GameClass::numericIndicator->IndicatorValue();
    if (now != last) drops.push_back(Now() - start);
    last = now;
    // Armed and blocking taps from each beat of the rhythm until the boss strikes.
    if (boss->enableHit) {
      EXPECT_FALSE(boss->playerAllowed);
    }
  }
  const auto blows = TraceEvents("duel_blow");
  ASSERT_EQ(blows.size(), 6u);  // each blow is traced when it starts and when it lands
  for (size_t i = 0; i < blows.size(); ++i) {
    const double beat = 0.5 + static_cast<double>(i / 2);
    const bool landed = i % 2 == 1;
    EXPECT_EQ(blows[i]["by"], "boss");
    EXPECT_EQ(blows[i]["landed"], landed);
    EXPECT_NEAR(blows[i]["t"].get<double>() - start, beat + (landed ? 0.4 : 0.0), 0.04);
  }
  ASSERT_EQ(drops.size(), 3u);
  for (size_t i = 0; i < drops.size(); ++i) {
    EXPECT_NEAR(drops[i], 0.9 + static_cast<double>(i), 0.04);  // a punch lands 0.4 s later
  }
  EXPECT_EQ(last, 10000 - 3 * 200);
  EXPECT_EQ(Count(HapticPattern::HeavyImpact), 3);
  EXPECT_FALSE(boss->playerIsDefeated);
}

TEST_F(DuelTest, AnArmedAttackWaitsForTheBoxingIdleAndIsNotDoubled) {
  GameClass::numericIndicator->IndicatorValue(10000);
  boss->hits = {"Enemy_punch"};
  OpenTrace();
  StartDuel();
  StepSeconds(0.3f);
  bossAnimator->Play("Wait", 0);  // out of the stance: the beat at 0.5 s must wait
  StepSeconds(1.5f);
  EXPECT_TRUE(boss->enableHit);
  bossAnimator->SetTrigger("Idle");
  StepSeconds(0.4f);
  EXPECT_EQ(BlowStarts("boss").size(), 1u);
}

TEST_F(DuelTest, AnAttackReleasedJustBeforeABeatIsTheOnlyOneOfThatBeat) {
  // The boss comes back to its stance a few frames before a beat, so the beat falls
  // inside the cross-fade into its attack: it must not read the fading stance as idle.
  for (int framesBefore = 1; framesBefore <= 8; ++framesBefore) {
    SetUp();
    GameClass::numericIndicator->IndicatorValue(10000);
    boss->hits = {"Enemy_punch"};
    OpenTrace();
    const double start = Now();
    StartDuel();
    StepSeconds(0.3f);
    bossAnimator->Play("Wait", 0);
    while (Now() - start < 1.5 - (0.15 + framesBefore / 60.0)) Step();
    bossAnimator->SetTrigger("Idle");  // a 0.15 s fade back into the stance
    StepSeconds(1.2f);
    const auto starts = BlowStarts("boss");
    ASSERT_GE(starts.size(), 2u) << framesBefore;
    for (size_t i = 1; i < starts.size(); ++i) {
      EXPECT_GT(starts[i] - starts[i - 1], 0.5) << framesBefore << " frames before the beat";
    }
    TearDown();
  }
}

TEST_F(DuelTest, TapsAreRefusedFromTheBeatUntilTheRunnerRecoversFromTheBlow) {
  GameClass::numericIndicator->IndicatorValue(10000);
  boss->hits = {"Enemy_punch"};  // starts on the beat at 0.5 s, lands at 0.9 s
  OpenTrace();
  const double start = Now();
  StartDuel();
  while (Now() - start < 0.55) Step();
  // A finger hammering the screen through the boss's attack and the first moments of the
  // runner's reaction: its head snaps back until 0.15 s after the blow lands.
  while (Now() - start < 1.0) {
    Tap();
    Step();
  }
  StepSeconds(0.1f);  // the runner has recovered: the next tap starts a blow
  Tap();
  const auto starts = BlowStarts("player");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_GT(starts[0] - start, 1.0);
  EXPECT_LT(starts[0] - start, 1.2) << "well before the next beat at 1.5 s";
}

TEST_F(DuelTest, AWeakRunnerLosesTheShippedDuelButNotAtTheFirstBlow) {
  // The shipped body and boss: a runner who took red gates reaches the boss with a
  // low number and a shrunken body, most of its parts at nothing.
  const auto& shipped = library->Load<game::MorphingSettings>("assets/morphingSettings.json");
  morphing.morphingSettings = shipped.morphingSettings;
  for (auto& s : morphing.morphingSettings) s.currentValue = s.value;
  for (const char* gone : {"MorphHands", "MorphLegs", "MorphNeck", "MorphBody"}) {
    player->SetShape(gone, -100.0f, true, true);
  }
  boss->makeDamage = library->Load<ml::Template>("templates/boss/boss.json")
                         .root()
                         .GetComponent<game::Boss>()
                         ->makeDamage;
  GameClass::numericIndicator->IndicatorValue(30);
  OpenTrace();
  StartDuel();
  const double start = Now();
  while (!boss->playerIsDefeated && Now() - start < 10.0) Step();
  EXPECT_TRUE(boss->playerIsDefeated);
  int landed = 0;
  for (const auto& blow : TraceEvents("duel_blow")) landed += blow["landed"] == true ? 1 : 0;
  EXPECT_GE(landed, 2);
}

TEST_F(DuelTest, ATapStartsABlowOnlyWhileAllowedAndABlockedTapKeepsTheTimer) {
  boss->punchPeriod = 100.0f;  // no beat of the boss gets in the way
  runner->speed = 0.0f;        // nor the runner's animation event that allows the next tap
  OpenTrace();
  StartDuel();
  Tap();  // allowed at once
  EXPECT_FALSE(boss->playerAllowed);
  const double first = Now();
  StepSeconds(0.25f);
  Tap();  // blocked: no blow and no new 0.5 s timer
  while (Now() - first < 0.5 - 1e-6) Step();
  Step();
  EXPECT_TRUE(boss->playerAllowed);
  EXPECT_EQ(BlowStarts("player").size(), 1u);
}

TEST_F(DuelTest, TapsOutsideTheDuelStrikeNothing) {
  OpenTrace();
  Tap();
  StepSeconds(0.6f);
  EXPECT_TRUE(TraceEvents("duel_blow").empty());
  EXPECT_EQ(boss->IndicatorValue(), 1000);
}

TEST_F(DuelTest, TheDefenderReactsByTheKindOfBlowAndItsSide) {
  struct Case {
    const char* hit;
    bool byPlayer;
    const char* reaction;
  };
  const Case cases[] = {{"Enemy_kick", true, "Enemy_strong_head_hit"},
                        {"Enemy_punch", true, "Enemy_head_hit"},
                        {"Enemy_punch_fast", true, "Enemy_head_hit"},
                        {"Enemy_kick", false, "Enemy_strong_head_hit"},
                        {"Enemy_punch", false, "Enemy_strong_head_hit"},
                        {"Enemy_punch_fast", false, "Enemy_strong_head_hit"}};
  for (const Case& c : cases) {
    SetUp();
    GameClass::numericIndicator->IndicatorValue(10000);
    boss->hits = {c.hit};
    boss->punchPeriod = c.byPlayer ? 100.0f : 1.0f;
    StartDuel();
    if (c.byPlayer) {
      Tap();
      StepSeconds(boss->GetHitDelay(c.hit, true) + 0.02f);
    } else {
      StepSeconds(0.52f + boss->GetHitDelay(c.hit, false));
    }
    ml::Animator& defender = c.byPlayer ? *bossAnimator : *runner;
    EXPECT_TRUE(Heading(defender, c.reaction)) << c.hit << " by player " << c.byPlayer;
    ml::Animator& attacker = c.byPlayer ? *runner : *bossAnimator;
    EXPECT_TRUE(Heading(attacker, c.hit)) << c.hit << " by player " << c.byPlayer;
    TearDown();
  }
}

TEST_F(DuelTest, SevenLandedBlowsBeatTheBoss) {
  boss->punchPeriod = 100.0f;
  bool won = false;
  GameClass::winEvent.AddListener(*boss, [&] { won = true; });
  StartDuel();
  std::vector<int> numbers;
  std::vector<float> weights;
  for (int i = 0; i < 7; ++i) {
    boss->playerAllowed = true;  // as the runner's animation event would
    Tap();
    StepSeconds(0.5f);
    numbers.push_back(boss->IndicatorValue());
    weights.push_back(HealthWeight());
  }
  EXPECT_EQ(numbers, (std::vector<int>{850, 700, 550, 400, 250, 100, 0}));
  const float expected[] = {0.85f, 0.70f, 0.55f, 0.40f, 0.25f, 0.10f, 0.0f};
  for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(weights[i], expected[i], 1e-4f) << i;
  EXPECT_EQ(boss->valueText->text, "0");
  EXPECT_EQ(boss->AddValue(-150), -150);  // the stored number is 0, not -50
  EXPECT_TRUE(boss->isDefeated);
  EXPECT_FALSE(boss->playerIsDefeated);
  EXPECT_TRUE(won);
  EXPECT_FALSE(boss->enabled());
  EXPECT_TRUE(Heading(*bossAnimator, "Enemy_dying"));
  EXPECT_TRUE(Heading(*runner, "Win"));
  EXPECT_FALSE(boss->indicator->activeSelf());
  EXPECT_FALSE(GameClass::numericIndicator->sceneObject().activeSelf());
  EXPECT_EQ(Count(HapticPattern::LightImpact), 7);
  EXPECT_EQ(Count(HapticPattern::Success), 1);
  EXPECT_TRUE(GameClass::touchInput->onFingerDownCallback == nullptr);
  // Without a level manager the scene reloads 4 seconds after the end.
  StepSeconds(3.4f);
  EXPECT_EQ(loads, 0);
  StepSeconds(0.5f);
  EXPECT_EQ(loads, 1);
}

TEST_F(DuelTest, TheSeventhLandedBlowLeavesTheUnraisedSum) {
  boss->IndicatorValue(100);
  EXPECT_EQ(boss->AddValue(-150), -50);
  EXPECT_EQ(boss->IndicatorValue(), 0);
  EXPECT_EQ(boss->valueText->text, "0");
  boss->IndicatorValue(-30);
  EXPECT_EQ(boss->IndicatorValue(), 0);
  // A boss authored with a huge number stays huge, not negative.
  boss->IndicatorValue(std::numeric_limits<int>::max());
  EXPECT_EQ(boss->AddValue(1), std::numeric_limits<int>::max());
  EXPECT_EQ(boss->valueText->text, std::to_string(std::numeric_limits<int>::max()));
}

TEST_F(DuelTest, ALandedBlowOfTheRunnerShowsItsDamageAsideInAFreshText) {
  boss->punchPeriod = 100.0f;
  StartDuel();
  Step();  // the shown indicator's damage text runs its first frame
  game::DamageText* shown = boss->damageText.Get();
  Tap();
  StepSeconds(0.3f);
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(boss->damageText.Get(), shown);
  EXPECT_EQ(boss->damageText->sceneObject().parent(), shown->sceneObject().parent());
  EXPECT_EQ(shown->valueText->text, "-150");
  ml::Animator* a = shown->animator.Get();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(Heading(*a, "Left") || Heading(*a, "Right"));
}

TEST_F(DuelTest, AnEmptiedBodyLosesTheDuel) {
  GameClass::numericIndicator->IndicatorValue(0);  // each boss blow takes the whole body
  boss->hits = {"Enemy_kick"};
  StartDuel();
  StepSeconds(0.8f);
  EXPECT_TRUE(boss->playerIsDefeated);
  EXPECT_FALSE(boss->isDefeated);
  EXPECT_FALSE(boss->enabled());
  EXPECT_TRUE(Heading(*runner, "Enemy_dying"));
  StepSeconds(0.3f);
  EXPECT_TRUE(Heading(*bossAnimator, "Win"));
  EXPECT_EQ(Count(HapticPattern::HeavyImpact), 1);
  EXPECT_EQ(Count(HapticPattern::Failure), 1);
  EXPECT_EQ(GameClass::numericIndicator->IndicatorValue(), 0);
  EXPECT_FALSE(boss->indicator->activeSelf());
  EXPECT_FALSE(GameClass::numericIndicator->sceneObject().activeSelf());
  Tap();  // taps no longer reach the boss
  StepSeconds(0.5f);
  EXPECT_EQ(boss->IndicatorValue(), 1000);
}

TEST_F(DuelTest, ABossBlowUnderWayWhenTheBossFallsDealsNoDamage) {
  GameClass::numericIndicator->IndicatorValue(1000);
  boss->hits = {"Enemy_punch_fast"};  // the boss's lands 0.5 s after it starts
  boss->getDamage = 1000;             // one landed blow of the runner wins
  StartDuel();
  StepSeconds(0.6f);  // the boss's blow is under way
  boss->playerAllowed = true;
  Tap();
  StepSeconds(0.25f);
  ASSERT_TRUE(boss->isDefeated);
  const float body = player->MaxHealth();
  StepSeconds(0.3f);  // the boss's blow lands now
  EXPECT_TRUE(Heading(*runner, "Enemy_strong_head_hit") || Heading(*runner, "Win"));
  EXPECT_FLOAT_EQ(player->MaxHealth(), body);
  EXPECT_EQ(GameClass::numericIndicator->IndicatorValue(), 1000);
  EXPECT_EQ(Count(HapticPattern::HeavyImpact), 0);
}

TEST_F(DuelTest, ARunnerBlowUnderWayWhenTheRunnerFallsLeavesTheBossWhole) {
  GameClass::numericIndicator->IndicatorValue(0);
  boss->hits = {"Enemy_punch_fast"};
  StartDuel();
  StepSeconds(0.9f);  // the boss's blow lands at 1.0 s and empties the body
  boss->playerAllowed = true;
  Tap();  // the runner's lands at about 1.1 s
  StepSeconds(0.35f);
  ASSERT_TRUE(boss->playerIsDefeated);
  EXPECT_FLOAT_EQ(HealthWeight(), 1.0f);
  EXPECT_EQ(boss->IndicatorValue(), 1000);
  EXPECT_TRUE(boss->bodyPiece->sceneObject().activeSelf());
  EXPECT_TRUE(Heading(*bossAnimator, "Enemy_head_hit"));
  EXPECT_EQ(Count(HapticPattern::LightImpact), 0);
}

// A level manager with no levels: enough to see the duel reach it.
class DuelWithManager : public DuelTest {
 protected:
  void SetUp() override {
    DuelTest::SetUp();
    ml::SceneObject& object = scene->CreateObject("GameManager");
    object.AddComponent<game::GameManager>();
    scene->Activate(object);
    Step();
  }
};

TEST_F(DuelWithManager, AWinCompletesTheLevelAndKeepsTheScene) {
  OpenTrace();
  boss->punchPeriod = 100.0f;
  boss->getDamage = 1000;
  StartDuel();
  Tap();
  StepSeconds(5.0f);
  EXPECT_TRUE(boss->isDefeated);
  const auto analytics = TraceEvents("analytics");
  ASSERT_FALSE(analytics.empty());
  EXPECT_EQ(analytics.back()["status"], "complete");
  EXPECT_EQ(loads, 0);
}

TEST_F(DuelWithManager, ALossFailsTheLevelAndKeepsTheScene) {
  GameClass::numericIndicator->IndicatorValue(0);
  StartDuel();
  StepSeconds(5.0f);
  EXPECT_TRUE(boss->playerIsDefeated);
  EXPECT_EQ(loads, 0);
}

}  // namespace
