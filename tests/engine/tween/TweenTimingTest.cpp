/*
 * Pins down on which step delayed calls and tweens fire and which values they produce on the way.
 * It covers step sizes that do not add up exactly, delays, ping-pong loops, chained completions
 * and a stopped time scale. A component that logs its own frame and late steps shows where the
 * tween stage falls within a frame. Unless a step size is given, 60 steps make one second.
 */
#include <string>
#include <vector>

#include "tests/engine/tween/TweenFixture.h"

namespace {

struct WaitCase {
  float delta;
  float seconds;
  int frames;  // the step on which the call must run
};

TEST_F(TweenTest, DelayedCallRunsOnTheStepThatReachesItsTime) {
  // 25 steps of 0.02 sum to a hair under 0.5 in floating point; the call must still run.
  const WaitCase cases[] = {
      {kFrame, 0.5f, 30}, {0.02f, 0.5f, 25}, {0.1f, 0.3f, 3}, {0.25f, 1.0f, 4}, {kFrame, 0.0f, 1}};
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.delta << " s steps, " << c.seconds << " s wait");
    int calls = 0;
    ml::Tween::DelayedCall(c.seconds, [&] { ++calls; });
    // Stops one step short of the expected one, so a call that runs too early is caught as well as
    // one that runs late. For the zero wait this is Step(0), and the call then runs on the first
    // real step.
    Step(c.frames - 1, c.delta);
    EXPECT_EQ(calls, 0);
    Step(1, c.delta);
    EXPECT_EQ(calls, 1);
    // Further steps show that the call runs once and does not repeat.
    Step(10, c.delta);
    EXPECT_EQ(calls, 1);
  }
}

// Schedules a call on its first frame step and records the frame order around it.
class Scheduler : public ml::Component {
 public:
  // Not owned. It must be set before the first step, because OnFrame and OnLateFrame write through
  // it without a check.
  std::vector<std::string>* log = nullptr;
  double scheduledAt = -1.0;
  double firedAt = -1.0;

 protected:
  void OnFrame() override {
    const double now = ml::SceneManager::Get().time().sceneTime;
    // A negative time means nothing is scheduled yet, so the call is made on the first frame only.
    if (scheduledAt < 0.0) {
      scheduledAt = now;
      // The callback captures this and is not tied to an object, so the component has to live
      // until it fires.
      ml::Tween::DelayedCall(0.5f, [this] {
        firedAt = ml::SceneManager::Get().time().sceneTime;
        log->push_back("call");
      });
    }
    log->push_back("frame");
  }
  void OnLateFrame() override { log->push_back("late"); }
};

TEST_F(TweenTest, CallMadeDuringAFrameRunsHalfASecondOfSceneTimeLaterInTheTweenStage) {
  std::vector<std::string> log;
  ml::SceneObject& object = Make("Scheduler");
  auto& scheduler = object.AddComponent<Scheduler>();
  scheduler.log = &log;
  // The first of these steps makes the call and does not count towards its wait, so only 29 steps
  // have counted here. The 31st step completes the 30 needed for 0.5 s.
  Step(30);
  EXPECT_LT(scheduler.firedAt, 0.0) << "the frame that scheduled it must not count";
  Step(1);
  EXPECT_NEAR(scheduler.firedAt - scheduler.scheduledAt, 0.5, 1e-6);
  // The last frame: components' frame step, then the call, then the late step.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
            (std::vector<std::string>{"frame", "call", "late"}));
}

TEST_F(TweenTest, ValueTweenStepsThroughTheRangeAndEndsExactlyOnItsTarget) {
  std::vector<float> steps;
  int completions = 0;
  ml::Tween::Value(2.0f, 6.0f, 1.0f, [&](float v) { steps.push_back(v); }).SetOnComplete([&] {
    ++completions;
  });
  // Four steps cover the second; the other two show that neither the step callback nor the
  // completion runs again.
  Step(6, 0.25f);
  // The range is 4 wide, so each quarter adds 1. Quarters are exact in binary, which allows an
  // exact comparison.
  EXPECT_EQ(steps, (std::vector<float>{3.0f, 4.0f, 5.0f, 6.0f}));
  EXPECT_EQ(completions, 1);

  steps.clear();
  ml::Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) {
    steps.push_back(v);
  }).SetEase(ml::Ease::OutQuad);
  Step(2, 0.25f);
  ASSERT_EQ(steps.size(), 2u);
  // Halfway in time OutQuad has already covered 0.75 of the range.
  EXPECT_NEAR(steps[1], 0.75f, 1e-6f);
}

TEST_F(TweenTest, DelayHoldsTheMovementAndItsStartIsReadWhenItStarts) {
  ml::SceneObject& object = Make("Mover");
  bool done = false;
  ml::Tween::MoveX(object, 10.0f, 1.0f).SetDelay(0.5f).SetOnComplete([&] { done = true; });
  Step(1, 0.25f);
  EXPECT_EQ(object.transform().position().x, 0.0f);
  object.transform().SetPosition({4.0f, 0.0f, 0.0f});  // moved by someone else while waiting
  Step(1, 0.25f);
  // The delay ends exactly on this step, so the movement has covered nothing yet and x stays where
  // it was put.
  EXPECT_FLOAT_EQ(object.transform().position().x, 4.0f);
  Step(2, 0.25f);
  // Half of the way from 4 to 10 is 7. A start read when the tween was made would have been 0 and
  // given 5.
  EXPECT_FLOAT_EQ(object.transform().position().x, 7.0f);
  EXPECT_FALSE(done);
  Step(2, 0.25f);
  EXPECT_EQ(object.transform().position().x, 10.0f);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, CountedPingPongGoesThereAndBackThenCompletesOnTheStart) {
  std::vector<float> steps;
  int completions = 0;
  const int id = ml::Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { steps.push_back(v); })
                     .SetLoopPingPong(2)
                     .SetOnComplete([&] { ++completions; })
                     .id();
  // One leg lasts 1 s, so two round trips take 4 s, or 16 steps; after 15 the tween must still be
  // running.
  Step(15, 0.25f);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(ml::Tween::IsTweening(id));
  Step(1, 0.25f);
  // One round trip. The turning value 1 and the start value 0 appear once each, so no step is
  // spent standing still at a turn.
  const std::vector<float> leg = {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
  std::vector<float> expected = leg;
  expected.insert(expected.end(), leg.begin(), leg.end());
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(ml::Tween::IsTweening(id));
}

TEST_F(TweenTest, EndlessPingPongAfterADelayKeepsRetracingItsPath) {
  // The track's moving helpers: ease in-out sine, there and back for ever.
  ml::SceneObject& object = Make("Helper");
  object.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
  bool completed = false;
  const int id = ml::Tween::MoveLocal(object, {3.0f, 2.0f, 3.0f}, 1.0f)
                     .SetEase(ml::Ease::InOutSine)
                     .SetDelay(0.5f)
                     .SetLoopPingPong()
                     .SetOnComplete([&] { completed = true; })
                     .id();
  struct Sample {
    int frames;  // of 0.25 s, from the start
    float x;
  };
  // With two steps of delay, step 3 is a quarter into the first leg: 1 + 2 * 0.1464466 =
  // 1.2928932. A round trip takes 8 steps, so step 403 repeats step 3 after 50 trips, which would
  // expose drift in the loop.
  const Sample samples[] = {{2, 1.0f},  {3, 1.2928932f}, {6, 3.0f},         {8, 2.0f},
                            {10, 1.0f}, {12, 2.0f},      {403, 1.2928932f}, {406, 3.0f}};
  int done = 0;
  for (const Sample& s : samples) {
    // The table holds totals from the start, so only the difference to the previous sample is
    // stepped.
    Step(s.frames - done, 0.25f);
    done = s.frames;
    SCOPED_TRACE(testing::Message() << "after " << s.frames << " quarter seconds");
    EXPECT_NEAR(object.transform().localPosition().x, s.x, 1e-4f);
    EXPECT_EQ(object.transform().localPosition().y, 2.0f);
  }
  EXPECT_FALSE(completed);
  EXPECT_TRUE(ml::Tween::IsTweening(id));
}

TEST_F(TweenTest, CompletionCanStartTheNextTweenWhichCountsFromTheNextFrame) {
  // A hop: up in half a second, then back down in another half.
  ml::SceneObject& object = Make("Jumper");
  bool landed = false;
  // The second hop is started from inside the first one's completion, when the object is already
  // exactly at its top.
  ml::Tween::MoveY(object, 2.0f, 0.5f).SetEase(ml::Ease::OutSine).SetOnComplete([&] {
    ml::Tween::MoveY(object, 0.0f, 0.5f).SetEase(ml::Ease::InSine).SetOnComplete([&] {
      landed = true;
    });
  });
  Step(30);
  EXPECT_EQ(object.transform().position().y, 2.0f);
  // The new tween keeps the object busy although the first has just ended.
  EXPECT_TRUE(ml::Tween::IsTweening(object));
  Step(15);
  EXPECT_GT(object.transform().position().y, 0.0f);
  EXPECT_LT(object.transform().position().y, 2.0f);
  // Together with the 15 steps before, this makes 29 of the second tween's 30. It lands on step 60
  // overall, so the frame that started it did not count.
  Step(14);
  EXPECT_FALSE(landed);
  Step(1);
  EXPECT_TRUE(landed);
  EXPECT_EQ(object.transform().position().y, 0.0f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensAndCalls) {
  ml::SceneObject& object = Make("Frozen");
  int calls = 0;
  ml::Tween::DelayedCall(0.5f, [&] { ++calls; });
  ml::Tween::MoveX(object, 1.0f, 1.0f);
  Step(15);
  const float x = object.transform().position().x;
  ml::SceneManager::Get().time().timeScale = 0.0f;
  // A zero wait made while time stands still must hold too, as it needs a step in which time
  // moves.
  ml::Tween::DelayedCall(0.0f, [&] { ++calls; });
  Step(120);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(object.transform().position().x, x);
  ml::SceneManager::Get().time().timeScale = 1.0f;
  // The first moving step releases the zero wait; the 0.5 s call has then counted 16 of its 30
  // steps.
  Step(1);
  EXPECT_EQ(calls, 1);  // the zero wait
  Step(14);
  EXPECT_EQ(calls, 2);  // 15 + 15 frames of moving time
  // Both stretches add up to 0.5 s of moving time, half of the 1 s movement, so the 120 frozen
  // steps left no trace.
  EXPECT_NEAR(object.transform().position().x, 0.5f, 1e-4f);
}

}  // namespace
