// Jumping to states by name or identifier, normalised time and looping, speeds.
#include "tests/engine/anim/AnimFixture.h"

namespace animtest {
namespace {

// Apart from Slow, the states of the base layer turn their normalised time into x in a plain way,
// so a test can check a jump both by the reported time and by the pose. Hide is Show played
// backwards, and Spin and Slow share one clip at different speeds. A step of zero length is used
// to carry out a jump without moving time on.
class PlayTest : public AnimTest {
 protected:
  // Show runs Body's x from 0 to 10 in a second, Hide back; Spin loops x 0 to 10 every
  // 2 s; Extra is only on the second layer.
  ml::Animator& Panel() {
    Write("clips/show.json", RampClip("Body", "Position", "[0, 0, 0]", "[10, 0, 0]"));
    Write("clips/hide.json", RampClip("Body", "Position", "[10, 0, 0]", "[0, 0, 0]"));
    Write("clips/spin.json", RampClip("Body", "Position", "[0, 0, 0]", "[10, 0, 0]", 2.0f));
    Write("clips/extra.json", HoldClip("Body", "Scale", "[2, 2, 2]"));
    // Show comes first on its layer and is the default state. Rest has no clip, so the second
    // layer changes nothing until Extra is played.
    Write("panel.json", R"({ "type": "AnimatorController", "layers": [
        { "name": "Base", "states": [ { "name": "Show", "clip": "clips/show.json" },
                                      { "name": "Hide", "clip": "clips/hide.json" },
                                      { "name": "Spin", "clip": "clips/spin.json", "loop": true },
                                      { "name": "Slow", "clip": "clips/spin.json", "loop": true,
                                        "speed": 0.5 } ] },
        { "name": "Over", "states": [ { "name": "Rest" }, { "name": "Extra", "clip": "clips/extra.json" } ] } ] })");
    return Hero("panel.json");
  }

  float X(ml::Animator& a) { return Bone(a, "Body").localPosition().x; }
  static float Time(const ml::Animator& a) {
    return a.GetCurrentAnimatorStateInfo(0).normalizedTime;
  }
};

TEST_F(PlayTest, PlayByIdentifierStartsAtTheGivenNormalisedTime) {
  ml::Animator& a = Panel();
  const int hide = ml::Animator::StringToHash("Hide");
  a.Play(hide, 0, 1.0f);  // the end of the closing animation
  ml::SceneManager::Get().Step(0.0f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Hide"));
  // The time stays at exactly 1 for a state started at its end; it is not wrapped to 0.
  EXPECT_FLOAT_EQ(Time(a), 1.0f);
  EXPECT_NEAR(X(a), 0.0f, 1e-5f);
  a.Play(ml::Animator::StringToHash("Show"), 0, 0.25f);
  ml::SceneManager::Get().Step(0.0f);
  EXPECT_NEAR(X(a), 2.5f, 1e-5f);
}

// Show has reached x = 3 at 0.3. Hide runs from 10 down to 0, so at 1 - 0.3 = 0.7 it also gives 3,
// and a tenth of a second later 2.
TEST_F(PlayTest, MirroredRestartReversesWithoutAJump) {
  ml::Animator& a = Panel();
  a.Play("Show", 0, 0.0f);
  Run(0.3f);
  const float shown = X(a);
  // Normalised time keeps counting after a clip has ended. Without the limit, a panel open for 2.5
  // passes would ask for a start at -1.5.
  const float t = std::clamp(Time(a), 0.0f, 1.0f);
  a.Play(ml::Animator::StringToHash("Hide"), 0, 1.0f - t);
  ml::SceneManager::Get().Step(0.0f);
  EXPECT_NEAR(X(a), shown, 1e-4f);
  Run(0.1f);
  EXPECT_NEAR(X(a), shown - 1.0f, 1e-3f);
}

TEST_F(PlayTest, LeftOutTimeKeepsAPlayingStateAndStartsAnotherFromItsBeginning) {
  ml::Animator& a = Panel();
  a.Play("Show");
  Run(0.4f);
  // The state is already playing and no time is given, so it goes on from 0.4 to 0.5. A restart
  // would give 0.1 instead.
  a.Play("Show");
  Run(0.1f);
  EXPECT_NEAR(Time(a), 0.5f, 1e-4f);
  a.Play("Hide");
  ml::SceneManager::Get().Step(0.0f);
  EXPECT_FLOAT_EQ(Time(a), 0.0f);
}

TEST_F(PlayTest, AnyLayerFindsTheStateAndUnknownStatesAreIgnored) {
  ml::Animator& a = Panel();
  // No layer is given, so the search goes past the base layer to the second one. An unknown name
  // or identifier must not disturb what plays.
  a.Play("Extra");
  a.Play("Nowhere");
  a.Play(12345, 0, 0.0f);
  Run(0.1f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(1).IsName("Extra"));
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Show")) << "the default state plays on";
  EXPECT_EQ(Bone(a, "Body").localScale(), glm::vec3(2.0f));
  // The identifier may be made from the full path, layer and state joined by a dot, as well as
  // from the short name. With a layer index the search stays on that layer.
  EXPECT_TRUE(a.HasState(1, ml::Animator::StringToHash("Over.Extra")));
  EXPECT_FALSE(a.HasState(0, ml::Animator::StringToHash("Extra")));
}

TEST_F(PlayTest, NormalisedTimeCountsLoopsWhileTheClipWraps) {
  ml::Animator& a = Panel();
  a.Play("Spin");
  Run(5.0f);  // two and a half passes of 2 s
  // 5 s over a 2 s clip make 2.5 passes. The whole part counts the loops, and the fraction of 0.5
  // gives the pose, x = 5.
  EXPECT_NEAR(Time(a), 2.5f, 1e-4f);
  EXPECT_NEAR(X(a), 5.0f, 1e-3f);
  a.Play("Show");
  Run(2.5f);
  EXPECT_NEAR(Time(a), 2.5f, 1e-4f) << "a clip that does not loop counts on too";
  EXPECT_NEAR(X(a), 10.0f, 1e-5f) << "and holds its last frame";
}

TEST_F(PlayTest, AnimatorAndStateSpeedsMultiply) {
  ml::Animator& a = Panel();
  a.Play("Slow");
  a.speed = 3.0f;
  Run(1.0f);
  // 3 s of animator time at the state's speed of 0.5 play 1.5 s of the 2 s clip, which is 0.75.
  EXPECT_NEAR(Time(a), 1.0f * 3.0f * 0.5f / 2.0f, 1e-4f);
  const ml::AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
  // The 2 s clip divided by the state's speed of 0.5. The animator's speed of 3 does not enter
  // into it.
  EXPECT_FLOAT_EQ(info.length, 4.0f) << "seconds of a pass at the state's speed";
  EXPECT_TRUE(info.loop);
  a.speed = 0.0f;
  Run(1.0f);
  EXPECT_NEAR(Time(a), 0.75f, 1e-4f);
  a.speed = -1.0f;
  Run(1.0f);
  EXPECT_NEAR(Time(a), 0.75f, 1e-4f) << "a negative speed pauses";
}

// The expected identifiers are written out as numbers, so a change to the function fails here even
// if it still tells the names apart. The cast is needed because these values exceed the largest
// int: 2166136261 becomes -2128831035.
TEST(StringToHash, IsFixedAndTellsTheGameNamesApart) {
  // Checked by the compiler, which also ensures that the function can be used in constant
  // expressions.
  static_assert(ml::Animator::StringToHash("") == static_cast<int>(2166136261u));
  EXPECT_EQ(ml::Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));
  EXPECT_EQ(ml::Animator::StringToHash("foobar"), static_cast<int>(0xbf9cf968u));
  const std::vector<std::string> names = {"SettingsShow",
                                          "SettingsHide",
                                          "Run",
                                          "Push",
                                          "Boxing",
                                          "BigHit",
                                          "Swim",
                                          "Mud",
                                          "Fly",
                                          "Work",
                                          "Open",
                                          "HideLobby",
                                          "ShowButton",
                                          "Show",
                                          "Hide",
                                          "Idle",
                                          "Fight",
                                          "Win",
                                          "Begin",
                                          "Center",
                                          "Left",
                                          "Right",
                                          "Health",
                                          "Enemy_boxing_idle",
                                          "Enemy_punch",
                                          "Enemy_kick",
                                          "Enemy_dying",
                                          "Enemy_punch_fast",
                                          "Enemy_head_hit",
                                          "Enemy_strong_head_hit"};
  for (size_t i = 0; i < names.size(); ++i) {
    // Starting at i + 1 compares each pair once and never a name with itself. Two names with the
    // same identifier could not be told apart by a call that takes the number.
    for (size_t j = i + 1; j < names.size(); ++j) {
      EXPECT_NE(ml::Animator::StringToHash(names[i]), ml::Animator::StringToHash(names[j]))
          << names[i] << " " << names[j];
    }
  }
}

TEST_F(PlayTest, IsNameTakesTheShortNameOrTheFullPath) {
  ml::Animator& a = Panel();
  const ml::AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Show"));
  EXPECT_TRUE(info.IsName("Base.Show"));
  // The short name matches but the layer does not, so the path is compared as a whole.
  EXPECT_FALSE(info.IsName("Over.Show"));
  EXPECT_FALSE(info.IsName("Hide"));
  // With no fade running there is no next state, and its info must not match even an empty name.
  EXPECT_FALSE(a.GetNextAnimatorStateInfo(0).IsName("")) << "no next state names nothing";
}

}  // namespace
}  // namespace animtest
