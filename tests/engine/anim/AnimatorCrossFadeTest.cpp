// Cross-fades: explicit ones and those of transitions, their timing and interruption.
#include <functional>

#include "tests/engine/anim/AnimFixture.h"

namespace animtest {
namespace {

// A, B and C hold a constant x, so during a fade between two of them x shows the blend weight
// directly: from A to B, x = 10 times the weight. R moves instead, which makes the play time of a
// state visible as well.
class CrossFadeTest : public AnimTest {
 protected:
  // A holds x = 0 for 2 s, B x = 10 and C x = -10 for 1 s; R runs x from 0 to 10 in 1 s.
  ml::Animator& Fader() {
    // A is twice as long as B, so a fade measured in A's length cannot be mistaken for one
    // measured in B's.
    Write("clips/a.json", HoldClip("Body", "Position", "[0, 0, 0]", 2.0f));
    Write("clips/b.json", HoldClip("Body", "Position", "[10, 0, 0]"));
    Write("clips/c.json", HoldClip("Body", "Position", "[-10, 0, 0]"));
    Write("clips/r.json", RampClip("Body", "Position", "[0, 0, 0]", "[10, 0, 0]"));
    // The duration of 0.5 is a share of A's 2 s clip, which makes this fade one second long like
    // the others.
    Write("fade.json", R"({ "type": "AnimatorController",
      "parameters": [ { "name": "Go", "type": "Trigger" } ],
      "layers": [ { "name": "Base", "states": [
          { "name": "A", "clip": "clips/a.json", "loop": true },
          { "name": "B", "clip": "clips/b.json", "loop": true },
          { "name": "C", "clip": "clips/c.json", "loop": true },
          { "name": "R", "clip": "clips/r.json" } ],
        "transitions": [ { "from": "A", "to": "B", "duration": 0.5,
                           "conditions": [ { "parameter": "Go" } ] } ] } ] })");
    return Hero("fade.json");
  }

  float X(ml::Animator& a) { return Bone(a, "Body").localPosition().x; }
};

struct FadeCase {
  const char* name;
  std::function<void(ml::Animator&)> start;  // a fade that takes one second from the next frame
  // GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes
  // of the struct.
  friend void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }
};

class FadeTimingTest : public CrossFadeTest, public ::testing::WithParamInterface<FadeCase> {};

// Each way of starting the fade must give the same course: x = 0 + 0.5 * 10 = 5 after half a
// second, then 10 with B as the current state. B's clip lasts 1 s, so its normalised time of 1
// equals the whole fade; it would be 0 if B waited for the fade to end.
TEST_P(FadeTimingTest, IsHalfwayAtHalfItsDuration) {
  ml::Animator& a = Fader();
  Run(0.3f);
  GetParam().start(a);
  Run(0.5f);
  EXPECT_NEAR(X(a), 5.0f, 1e-3f);
  EXPECT_TRUE(a.IsInTransition(0));
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A")) << "the source stays current";
  EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("B"));
  Run(0.5f);
  EXPECT_NEAR(X(a), 10.0f, 1e-3f);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-3f)
      << "the target played on during the fade";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FadeTimingTest,
    ::testing::Values(
        // Half of A's 2 s clip.
        FadeCase{"Normalised", [](ml::Animator& a) { a.CrossFade("B", 0.5f); }},
        FadeCase{"Seconds", [](ml::Animator& a) { a.CrossFadeInFixedTime("B", 1.0f); }},
        FadeCase{
            "ByHash",
            [](ml::Animator& a) { a.CrossFade(ml::Animator::StringToHash("B"), 0.5f, 0, 0.0f); }},
        // The transition fires in the next frame and starts blending in the one after.
        FadeCase{"Transition",
                 [](ml::Animator& a) {
                   a.SetTrigger("Go");
                   // Uses up the frame in which the transition fires. Without it the following
                   // half second would hold 0.4 s of blending and x would be 4.
                   ml::SceneManager::Get().Step(0.1f);
                 }}),
    [](const auto& param) { return std::string(param.param.name); });

// The second fade starts from the blended x of 5: halfway to C that gives 5 + 0.5 * (-10 - 5) =
// -2.5. Starting from B alone would give 0, from A alone -5.
TEST_F(CrossFadeTest, CuttingAFadeShortBlendsOnFromThePoseShown) {
  ml::Animator& a = Fader();
  a.CrossFadeInFixedTime("B", 1.0f);
  Run(0.5f);
  ASSERT_NEAR(X(a), 5.0f, 1e-3f);
  a.CrossFadeInFixedTime("C", 1.0f);
  Run(0.5f);
  EXPECT_NEAR(X(a), -2.5f, 1e-3f);
  Run(0.5f);
  EXPECT_NEAR(X(a), -10.0f, 1e-3f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("C"));
}

// The same state takes part twice, with a separate time for each pass. When the fade ends, the
// time of the new pass remains, 0.2, and x = 2 follows from it.
TEST_F(CrossFadeTest, FadingIntoThePlayingStateRestartsItUnderTheBlend) {
  ml::Animator& a = Fader();
  a.Play("R");
  Run(0.5f);
  a.CrossFade("R", 0.2f, 0, 0.0f);  // 0.2 s of R's 1 s clip
  Run(0.1f);
  EXPECT_NEAR(X(a), (6.0f + 1.0f) / 2.0f, 1e-3f) << "old pass at 0.6, new at 0.1, half blended";
  Run(0.1f);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
  EXPECT_NEAR(X(a), 2.0f, 1e-3f);
}

TEST_F(CrossFadeTest, ZeroDurationCutsAtOnceAndTheStartTimeCounts) {
  ml::Animator& a = Fader();
  a.CrossFade("R", 0.0f, 0, 0.25f);
  // A step of zero length applies the pose without moving time on, so x stays at the start time's
  // value: 0.25 * 10 = 2.5.
  ml::SceneManager::Get().Step(0.0f);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_NEAR(X(a), 2.5f, 1e-4f);
}

TEST_F(CrossFadeTest, PlayingCancelsAFade) {
  ml::Animator& a = Fader();
  a.CrossFadeInFixedTime("B", 1.0f);
  Run(0.3f);
  // At this point x is 3 on the way to B. Play drops both sides of the fade, so the next frame
  // shows C at full weight.
  a.Play("C");
  ml::SceneManager::Get().Step(0.1f);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_NEAR(X(a), -10.0f, 1e-4f);
}

}  // namespace
}  // namespace animtest
