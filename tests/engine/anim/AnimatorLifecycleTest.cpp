// The animator in the life of its scene object: switched off and on, copied, bones
// destroyed under it, no controller, and no allocation once running.
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/engine/anim/AnimFixture.h"
#include "tests/support/CaseName.h"

namespace {
// On only around the measured frames, since the operators below serve the whole test program. Both
// variables are atomic because any thread may allocate.
std::atomic<bool> countingAllocations{false};
std::atomic<long> allocations{0};

// Out of line, so that the compiler does not pair a visible free with operator new.
[[gnu::noinline]] void Release(void* p) noexcept {
  // Memory from malloc and from aligned_alloc is released by the same free, so one function serves
  // all the delete forms below.
  std::free(p);
}
}  // namespace

// Counts the allocations made while `countingAllocations` is on, for the steady-state test.
void* operator new(std::size_t size) {
  if (countingAllocations) ++allocations;
  // A request for zero bytes must still give a usable pointer, while malloc(0) may return null,
  // which would be taken here for a failure.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align) {
  if (countingAllocations) ++allocations;
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 40 bytes
  // aligned to 32 become (40 + 31) / 32 * 32 = 64.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
// This form reports failure by returning null, as its callers expect, and must not throw.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (countingAllocations) ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
// The array forms pass on to the single ones, which do the counting, so an allocation is counted
// once.
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return operator new(size, align);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
// Releasing memory is not counted. The size and alignment that some of the following forms receive
// are not needed, because free takes the pointer alone.
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  Release(p);
}

namespace animtest {
namespace {

// Idle moves Body steadily, so x tells how long an animator has been running: 1 for each tenth of
// a second up to 10. Run gives y 5 with no blend, which makes the active state plain from the
// position. The tests change the object, its bones or its controller between frames and then look
// at both the pose and the animator's state.
class LifecycleTest : public AnimTest {
 protected:
  // Idle runs Body's x from 0 to 10 over 1 s; the bool Run leads to Run (y 5).
  ml::Animator& Runner() {
    Write("clips/idle.json", RampClip("Body", "Position", "[0, 0, 0]", "[10, 0, 0]"));
    Write("clips/run.json", HoldClip("Body", "Position", "[0, 5, 0]"));
    Write("clips/tall.json", HoldClip("Body", "Scale", "[1, 3, 1]"));
    // The transition has a duration of 0, so no mixed pose has to be allowed for. Tall starts at
    // weight 0, which is the value a reset must bring back.
    Write("run.json", R"({ "type": "AnimatorController",
      "parameters": [ { "name": "Run", "type": "Bool" } ],
      "layers": [ { "name": "Base", "states": [
          { "name": "Idle", "clip": "clips/idle.json" },
          { "name": "Run", "clip": "clips/run.json", "loop": true } ],
        "transitions": [ { "from": "Idle", "to": "Run", "duration": 0,
                           "conditions": [ { "parameter": "Run" } ] } ] },
        { "name": "Tall", "weight": 0, "states": [ { "name": "T", "clip": "clips/tall.json" } ] } ] })");
    return Hero("run.json");
  }

  static float Time(const ml::Animator& a) {
    return a.GetCurrentAnimatorStateInfo(0).normalizedTime;
  }
};

TEST_F(LifecycleTest, ADisabledAnimatorHoldsItsPose) {
  ml::Animator& a = Runner();
  Run(0.3f);
  a.SetEnabled(false);
  Run(0.5f);
  // x stays at the 3 reached before switching off; a running animator would have gone on to 8.
  EXPECT_NEAR(Bone(a, "Body").localPosition().x, 3.0f, 1e-4f);
  Bone(a, "Body").SetLocalPosition({0, 0, 9});  // a ragdoll taking over
  Run(0.2f);
  // While enabled, the animator would write its own position back over this one. Disabled, it must
  // leave the bone alone.
  EXPECT_EQ(Bone(a, "Body").localPosition(), glm::vec3(0, 0, 9));
}

// The parameter is the value for keepStateOnDisable.
class SwitchOffTest : public LifecycleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SwitchOffTest, SwitchingOffStartsOverUnlessTheStateIsKept) {
  const bool keep = GetParam();
  ml::Animator& a = Runner();
  a.keepStateOnDisable = keep;
  // State, parameter and layer weight all leave their defaults here, so each can be seen to be
  // kept or reset.
  a.SetBool("Run", true);
  a.SetLayerWeight(1, 1.0f);
  Run(0.3f);
  ASSERT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));
  // Off and on again with no frame between: the reset is complete as soon as the object is active,
  // not after the next step.
  a.sceneObject().SetActive(false);
  a.sceneObject().SetActive(true);
  EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).IsName("Run"), keep);
  EXPECT_EQ(a.GetBool("Run"), keep);
  EXPECT_EQ(a.GetLayerWeight(1), keep ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Keep, SwitchOffTest, ::testing::Bool(),
                         testcase::ByFlag("StateKept", "StartsOver"));

TEST_F(LifecycleTest, APlayOnActivationSurvivesTheAnimatorsOwnActivation) {
  // A panel's component plays its closed state from its activation step, which may run
  // before or after the animator's own.
  ml::Animator& a = Runner();
  a.sceneObject().SetActive(false);
  // Called while the object is inactive. The request has to outlast the activation, which would
  // otherwise start Idle at time 0 and show x = 0 instead of 10.
  a.Play("Idle", 0, 1.0f);
  a.sceneObject().SetActive(true);
  ml::SceneManager::Get().Step(0.0f);
  EXPECT_NEAR(Bone(a, "Body").localPosition().x, 10.0f, 1e-4f);
}

TEST_F(LifecycleTest, ACopyAnimatesItsOwnBones) {
  ml::Animator& a = Runner();
  Run(0.2f);
  // Copied from an animator already in use at 0.2 s. The copy must find the bones under its own
  // object and keep its own parameters.
  ml::SceneObject& copy = scene->Instantiate(a.sceneObject());
  auto* b = copy.GetComponent<ml::Animator>();
  ASSERT_NE(b, nullptr);
  b->SetBool("Run", true);
  Run(0.2f);
  // The original runs on undisturbed to 0.4 s, so x = 4, while the copy has gone to Run.
  EXPECT_NEAR(Bone(a, "Body").localPosition().x, 4.0f, 1e-4f);
  EXPECT_EQ(copy.Find("Body")->transform().localPosition(), glm::vec3(0, 5, 0));
  EXPECT_FALSE(a.GetBool("Run"));
}

TEST_F(LifecycleTest, ADestroyedBoneIsSkipped) {
  Write("clips/two.json", R"({ "type": "AnimationClip", "length": 1, "curves": [
      { "path": "Body", "property": "Position", "keys": [ { "time": 0, "value": [1, 0, 0] } ] },
      { "path": "Arm", "property": "Position", "keys": [ { "time": 0, "value": [2, 0, 0] } ] } ] })");
  Write("two.json", R"({ "type": "AnimatorController", "layers": [
      { "name": "Base", "states": [ { "name": "A", "clip": "clips/two.json" } ] } ] })");
  ml::Animator& a = Hero("two.json", {"Body", "Arm"});
  Run(0.1f);
  // Arm goes while the clip still has a curve for it. Body's curve in the same clip must go on
  // working.
  scene->Destroy(*a.sceneObject().Find("Arm"));
  Run(0.3f);
  EXPECT_EQ(Bone(a, "Body").localPosition(), glm::vec3(1, 0, 0));
  EXPECT_EQ(a.sceneObject().Find("Arm"), nullptr);
  // Objects made after it may take its handle slot or its memory: none is animated.
  std::vector<ml::SceneObject*> strangers;
  for (int i = 0; i < 8; ++i) strangers.push_back(&scene->CreateObject("Stranger"));
  Run(0.2f);
  for (ml::SceneObject* stranger : strangers) {
    // An animator still holding on to Arm's old place would move one of these objects to x = 2.
    EXPECT_EQ(stranger->transform().localPosition(), glm::vec3(0, 0, 0));
  }
  EXPECT_EQ(Bone(a, "Body").localPosition(), glm::vec3(1, 0, 0));
}

TEST_F(LifecycleTest, WithoutAControllerEverythingIsQuiet) {
  ml::SceneObject& o = scene->CreateObject("Bare");
  auto& a = o.AddComponent<ml::Animator>();
  // The object is made without the fixture's Hero, so it has to be activated by hand.
  scene->Activate(o);
  // None of these calls has anything to act on. They must pass without effect, and the values set
  // are not remembered: Run reads false afterwards.
  a.SetTrigger("Go");
  a.SetBool("Run", true);
  a.Play("Idle");
  a.CrossFade("Idle", 0.1f);
  a.SetLayerWeight(0, 1.0f);
  Run(0.2f);
  EXPECT_FALSE(a.GetBool("Run"));
  EXPECT_EQ(a.GetLayerIndex("Base"), -1);
  EXPECT_EQ(a.layerCount(), 0);
  EXPECT_FALSE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(LifecycleTest, AnotherControllerTakesOverFromItsDefaults) {
  ml::Animator& a = Runner();
  a.SetBool("Run", true);
  Run(0.2f);
  Write("clips/up.json", HoldClip("Body", "Position", "[0, 0, 7]"));
  Write("other.json", R"({ "type": "AnimatorController", "layers": [
      { "name": "Base", "states": [ { "name": "Up", "clip": "clips/up.json" } ] } ] })");
  // Assigning the pointer is all a caller does; the animator picks up the new controller by itself
  // in the frames that follow. The old state and its position of y 5 must be gone.
  a.controller = &Controller("other.json");
  Run(0.1f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Up"));
  EXPECT_EQ(Bone(a, "Body").localPosition(), glm::vec3(0, 0, 7));
}

TEST_F(LifecycleTest, RunningAllocatesNothing) {
  // The event lies at the very end of a looping clip, so sending events is part of the measured
  // work whenever Walk plays.
  Write("clips/walk.json", R"({ "type": "AnimationClip", "length": 0.5,
      "curves": [ { "path": "Body", "property": "Rotation", "interpolation": "Smooth",
                    "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.5, "value": [0, 0, 40] } ] } ],
      "events": [ { "time": 0.5, "function": "Say", "arg": "step" } ] })");
  // Covers the features that run every frame: looping states, a trigger from any state, an
  // override layer and an additive one. Without canTransitionToSelf the trigger does not restart
  // Walk when it is already playing.
  Write("busy.json", R"({ "type": "AnimatorController",
      "parameters": [ { "name": "Swap", "type": "Trigger" } ],
      "layers": [ { "name": "Base", "states": [
          { "name": "Idle", "clip": "clips/idle.json", "loop": true },
          { "name": "Walk", "clip": "clips/walk.json", "loop": true } ],
        "transitions": [ { "from": "Any State", "to": "Walk", "canTransitionToSelf": false,
                           "conditions": [ { "parameter": "Swap" } ] } ] },
        { "name": "Tall", "states": [ { "name": "T", "clip": "clips/tall.json" } ] },
        { "name": "Sway", "blending": "Additive", "states": [ { "name": "S", "clip": "clips/walk.json", "loop": true } ] } ] })");
  Runner();  // writes the shared clips
  ml::Animator& a = Hero("busy.json");
  // Room for the received events is made beforehand, so that the growth of the test's own list is
  // not counted against the animator.
  probe_->received.reserve(1000);
  // A cycle of 40 frames: a fade to Idle at its start and the trigger for Walk in its middle. The
  // weight of Tall switches between 0.5 and 1 with each frame, so the blended result never
  // settles.
  auto frame = [&](int i) {
    if (i % 40 == 0) a.CrossFade("Idle", 0.3f);
    if (i % 40 == 20) a.SetTrigger("Swap");
    a.SetLayerWeight(1, 0.5f + 0.5f * static_cast<float>(i % 2));
    ml::SceneManager::Get().Step(1.0f / 60.0f);
  };
  // Two and a half cycles of warm-up, with both kinds of switch in them. Storage that is allocated
  // on first use is thus in place before counting starts.
  for (int i = 0; i < 100; ++i) frame(i);
  allocations = 0;
  countingAllocations = true;
  for (int i = 100; i < 400; ++i) frame(i);
  // Switched off before the checks, as those may allocate too.
  countingAllocations = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_GT(probe_->received.size(), 5u) << "the events did run";
}

}  // namespace
}  // namespace animtest
