/*
 * Starts tweens and delayed calls, then stops or queries them by id, by handle, by object or all
 * at once, and checks which callbacks still run. Time moves only through Step, where 30 default
 * steps make half a second. Callbacks write into locals captured by reference, so those locals
 * have to outlive the steps that may run them. Several tests stop tweens from inside a callback,
 * while the system is still working through that frame.
 */
#include <vector>

#include "tests/engine/tween/TweenFixture.h"

namespace {

TEST_F(TweenTest, IdsAreNeverZeroAndNeverReusedEvenAcrossAnEngineRestart) {
  std::vector<int> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(ml::Tween::DelayedCall(0.0f, [] {}).id());
  Step(1);  // all three finish; their records go back to the pool
  // This tween starts after three records went back to the pool, so it can take over a used record
  // and must still get a new id.
  ids.push_back(ml::Tween::Value(0, 1, 1, [](float) {}).id());
  ml::SceneManager::Get().Shutdown();
  scene = &ml::SceneManager::Get().CreateEmptyScene("T");
  ml::SceneManager::Get().InstallSystems<ml::TweenSystem>();  // a fresh system
  // The ids keep rising although the system that handed out the earlier ones is gone, so an old id
  // held across a restart cannot match a new tween.
  ids.push_back(ml::Tween::DelayedCall(1.0f, [] {}).id());
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_NE(ids[i], 0);
    if (i > 0) {
      EXPECT_GT(ids[i], ids[i - 1]);
    }
  }
  EXPECT_EQ(ml::TweenHandle().id(), 0);
}

TEST_F(TweenTest, IdZeroStandsForNoTween) {
  int calls = 0;
  const int id = ml::Tween::DelayedCall(0.5f, [&] { ++calls; }).id();
  EXPECT_FALSE(ml::Tween::IsTweening(0));
  // Cancelling zero or an empty handle must be a no-op and not hit the pending call, which still
  // fires on step 30.
  ml::Tween::Cancel(0);
  ml::TweenHandle().Cancel();
  EXPECT_TRUE(ml::Tween::IsTweening(id));
  Step(30);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, RunningTestCoversTheDelayTheMovementAndEndsBeforeTheCompletion) {
  ml::SceneObject& object = Make("A");
  ml::SceneObject& other = Make("B");
  bool runningInsideCompletion = true;
  bool objectBusyInsideCompletion = true;
  const int id = ml::Tween::MoveZ(object, 5.0f, 0.5f).SetDelay(0.5f).id();
  // A handle rebuilt from the bare id reaches the same tween, so the completion can be attached
  // after the id is known and captured.
  ml::TweenHandle(id).SetOnComplete([&] {
    runningInsideCompletion = ml::Tween::IsTweening(id);
    objectBusyInsideCompletion = ml::Tween::IsTweening(object);
  });
  ml::Tween::DelayedCall(0.2f, [] {});  // not tied to any object
  EXPECT_TRUE(ml::Tween::IsTweening(id));
  EXPECT_TRUE(ml::Tween::IsTweening(object));
  EXPECT_FALSE(ml::Tween::IsTweening(other));
  // 45 steps are 0.75 s: the 0.5 s delay has passed and the movement is halfway. The next 15 steps
  // reach the end at 1 s.
  Step(45);
  EXPECT_TRUE(ml::Tween::IsTweening(id));
  Step(15);
  // Both flags started as true, so false proves that the completion ran and that the tween no
  // longer counted as running by then.
  EXPECT_FALSE(runningInsideCompletion);
  EXPECT_FALSE(objectBusyInsideCompletion);
  EXPECT_FALSE(ml::Tween::IsTweening(id));
  EXPECT_FALSE(ml::Tween::IsTweening(object));
  EXPECT_FALSE(ml::TweenHandle(id).IsTweening());
}

TEST_F(TweenTest, CancelByIdStopsOneTweenWhereItIsWithoutItsCompletion) {
  ml::SceneObject& object = Make("A");
  bool completed = false;
  const ml::TweenHandle moving =
      ml::Tween::MoveX(object, 1.0f, 1.0f).SetOnComplete([&] { completed = true; });
  int otherCalls = 0;
  ml::Tween::DelayedCall(object, 1.0f, [&] { ++otherCalls; });
  Step(30);
  moving.Cancel();
  const float x = object.transform().position().x;
  // 30 of 60 steps leave x halfway from 0 to 1. Cancelling neither snaps it to the target nor
  // returns it to the start.
  EXPECT_NEAR(x, 0.5f, 1e-4f);
  EXPECT_FALSE(moving.IsTweening());
  // The call tied to the same object is a separate tween, so cancelling one id leaves the object
  // busy.
  EXPECT_TRUE(ml::Tween::IsTweening(object));
  Step(60);
  EXPECT_EQ(object.transform().position().x, x);
  EXPECT_FALSE(completed);
  EXPECT_EQ(otherCalls, 1);
  ml::Tween::Cancel(moving.id());  // a finished or cancelled id is ignored
}

TEST_F(TweenTest, CancelByObjectDropsItsTweensAndTiedCallsOnly) {
  ml::SceneObject& a = Make("A");
  ml::SceneObject& b = Make("B");
  std::vector<char> fired;
  ml::Tween::MoveLocalY(a, 1.0f, 0.5f).SetOnComplete([&] { fired.push_back('m'); });
  ml::Tween::Value(a, 0, 1, 0.5f, [](float) {}).SetOnComplete([&] { fired.push_back('v'); });
  ml::Tween::DelayedCall(a, 0.5f, [&] { fired.push_back('a'); });
  ml::Tween::DelayedCall(b, 0.5f, [&] { fired.push_back('b'); });
  ml::Tween::DelayedCall(0.5f, [&] { fired.push_back('u'); });
  Step(10);
  ml::Tween::Cancel(a);
  EXPECT_FALSE(ml::Tween::IsTweening(a));
  EXPECT_TRUE(ml::Tween::IsTweening(b));
  Step(30);
  // The three entries tied to a are gone with their completions; the call tied to b and the untied
  // one still run, in the order they were made.
  EXPECT_EQ(fired, (std::vector<char>{'b', 'u'}));
}

TEST_F(TweenTest, ResetDropsEveryPendingTweenAndCall) {
  ml::SceneObject& object = Make("A");
  int calls = 0;
  ml::Tween::DelayedCall(0.5f, [&] { ++calls; });
  ml::Tween::DelayedCall(object, 0.5f, [&] { ++calls; });
  ml::Tween::RotateY(object, 90.0f, 1.0f).SetOnComplete([&] { ++calls; });
  ml::Tween::Value(0, 1, 1, [&](float) { ++calls; }).SetDelay(2.0f);
  ml::Tween::Reset();
  EXPECT_EQ(system->activeCount(), 0u);
  // 180 steps are 3 s, enough for the longest entry: a 2 s delay followed by a 1 s range.
  Step(180);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(object.transform().localEulerAngles().y, 0.0f);
  // The system must stay usable after a reset: 0.1 s is reached on the sixth step.
  ml::Tween::DelayedCall(0.1f, [&] { ++calls; });
  Step(6);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, ResetInsideACompletionDropsTheRestButKeepsWhatItStartsAfterwards) {
  std::vector<char> fired;
  ml::Tween::DelayedCall(0.5f, [&] {
    fired.push_back('r');
    ml::Tween::Reset();
    // Started after the reset within the same callback, so it must survive. It fires 30 steps
    // later, on step 60.
    ml::Tween::DelayedCall(0.5f, [&] { fired.push_back('n'); });
  });
  ml::Tween::DelayedCall(0.5f, [&] { fired.push_back('x'); });  // due on the same frame
  ml::Tween::DelayedCall(0.7f, [&] { fired.push_back('y'); });
  Step(30);
  EXPECT_EQ(fired, (std::vector<char>{'r'}));
  Step(30);
  EXPECT_EQ(fired, (std::vector<char>{'r', 'n'}));
}

TEST_F(TweenTest, CompletionCanCancelATweenDueOnTheSameFrame) {
  std::vector<char> fired;
  // Declared before the first call because that callback captures it by reference; the real id is
  // filled in below, before any step runs.
  int second = 0;
  ml::Tween::DelayedCall(0.5f, [&] {
    fired.push_back('a');
    ml::Tween::Cancel(second);
  });
  second = ml::Tween::DelayedCall(0.5f, [&] { fired.push_back('b'); }).id();
  Step(40);
  EXPECT_EQ(fired, (std::vector<char>{'a'}));
}

TEST_F(TweenTest, StepCallbackMayCancelItsOwnTweenOrResetEverything) {
  // The callbacks carry heap state and use it after the cancel, so a callback
  // destroyed while it runs shows up under the address sanitizer.
  std::vector<int> steps;
  bool completed = false;
  int id = 0;
  id = ml::Tween::Value(0, 1, 1, [&, tag = std::vector<int>(64, 7)](float) {
         // The size is tested before the push, so the cancel happens in the second callback, which
         // still records its value. That gives two entries of 7.
         if (steps.size() == 1) ml::Tween::Cancel(id);
         steps.push_back(tag.back());
       }).SetOnComplete([&] {
           completed = true;
         }).id();
  std::vector<int> resetSteps;
  ml::Tween::Value(0, 1, 1, [&, tag = std::vector<int>(64, 9)](float) {
    // By the same counting the reset comes in the third callback, leaving three entries of 9.
    if (resetSteps.size() == 2) ml::Tween::Reset();
    resetSteps.push_back(tag.back());
  });
  Step(90);
  EXPECT_EQ(steps, (std::vector<int>{7, 7}));
  EXPECT_EQ(resetSteps, (std::vector<int>{9, 9, 9}));
  EXPECT_FALSE(completed);
  EXPECT_EQ(system->activeCount(), 0u);
}

TEST_F(TweenTest, LoadingASceneDropsWhatThePreviousSceneLeftPending) {
  int calls = 0;
  const int id = ml::Tween::DelayedCall(0.5f, [&] { ++calls; }).id();
  Step(10);
  scene = &ml::SceneManager::Get().CreateEmptyScene("Next");
  // Creating the scene is enough to drop the call; no step is needed in between.
  EXPECT_FALSE(ml::Tween::IsTweening(id));
  Step(60);
  EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, RecordsAreReusedSoRepeatedWaitsDoNotGrowThePool) {
  // A duel-like chain: every call schedules the next one.
  const size_t pooled = system->pooledCount();
  int calls = 0;
  std::function<void()> period = [&] {
    // The lambda captures period by reference to pass it on again, so period has to stay alive for
    // as long as the chain is stepped.
    ++calls;
    ml::Tween::DelayedCall(0.1f, period);
  };
  ml::Tween::DelayedCall(0.1f, period);
  Step(600);
  // 600 steps are 10 s, or 100 waits of 0.1 s. The bound of 99 leaves room for one wait pushed
  // back by rounding.
  EXPECT_GE(calls, 99);
  EXPECT_EQ(system->activeCount(), 1u);
  // About a hundred calls were made one after another, yet the count equals the one taken before
  // the first.
  EXPECT_EQ(system->pooledCount(), pooled);
}

}  // namespace
