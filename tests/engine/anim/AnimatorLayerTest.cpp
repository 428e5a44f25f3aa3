// Layer blending: override and additive layers at their weights, and the pose left
// to bones and channels that no layer animates.
#include "tests/engine/anim/AnimFixture.h"
#include "tests/support/CaseName.h"

namespace animtest {
namespace {

// Most poses here are built from few channels with round values, so that each expected number can
// be worked out from the layer weights. Layers apply in the order of the controller's list: an
// override layer pulls the result so far towards its own pose, an additive one adds its change to
// it.
class LayerTest : public AnimTest {
 protected:
  // The base puts Body at (2, 2, 0). Tall stretches it to a y scale of 3, Shift moves it
  // to x 6, Lean adds the change of a clip that runs x from 1 to 3 and turns 90 degrees
  // about z (held at its end).
  ml::Animator& Layered() {
    Write("clips/base.json", HoldClip("Body", "Position", "[2, 2, 0]"));
    Write("clips/tall.json", HoldClip("Body", "Scale", "[1, 3, 1]"));
    Write("clips/shift.json", HoldClip("Body", "Position", "[6, 2, 0]"));
    // The x curve starts at 1, not 0, which tells the change of the clip (3 - 1 = 2) from its
    // plain value of 3. No length is given; the last keys lie at 0.5 s.
    Write("clips/lean.json", R"({ "type": "AnimationClip", "curves": [
        { "path": "Body", "property": "Position",
          "keys": [ { "time": 0, "value": [1, 0, 0] }, { "time": 0.5, "value": [3, 0, 0] } ] },
        { "path": "Body", "property": "Rotation",
          "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.5, "value": [0, 0, 90] } ] } ] })");
    // The layers above the base start at weight 0, so a test sees just the ones it raises. Their
    // indices follow this list: Tall 1, Shift 2, Lean 3.
    Write("layers.json", R"({ "type": "AnimatorController", "layers": [
        { "name": "Base", "states": [ { "name": "Stand", "clip": "clips/base.json", "loop": true } ] },
        { "name": "Tall", "weight": 0, "states": [ { "name": "T", "clip": "clips/tall.json" } ] },
        { "name": "Shift", "weight": 0, "states": [ { "name": "S", "clip": "clips/shift.json" } ] },
        { "name": "Lean", "weight": 0, "blending": "Additive",
          "states": [ { "name": "L", "clip": "clips/lean.json" } ] } ] })");
    return Hero("layers.json");
  }
};

// One layer raised to one weight, and the pose Body must then have. The layer is given by name and
// looked up in the test, so the cases do not depend on its index.
struct WeightCase {
  const char* layer;
  float weight;
  glm::vec3 position;
  float scaleY;
  // Signed degrees about z, where 0 means the layer does not turn Body.
  float turnZ;
  friend void PrintTo(const WeightCase& c, std::ostream* os) { *os << c.layer << "@" << c.weight; }
};

class LayerWeightTest : public LayerTest, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(LayerWeightTest, ShowsItsShareOfThePose) {
  const WeightCase& c = GetParam();
  ml::Animator& a = Layered();
  a.SetLayerWeight(a.GetLayerIndex(c.layer), c.weight);
  // Runs past Lean's half second, so its clip stands at its last key and its full change counts.
  Run(1.0f);
  ml::Transform& body = Bone(a, "Body");
  EXPECT_NEAR(glm::distance(body.localPosition(), c.position), 0.0f, 1e-4f);
  EXPECT_NEAR(body.localScale().y, c.scaleY, 1e-4f);
  const float turn = body.localEulerAngles().z;
  // An Euler angle may come back just under 360 instead of just under 0. Folding the upper half
  // makes 359.995 read as -0.005, which is within the tolerance of 0.
  EXPECT_NEAR(turn > 180.0f ? turn - 360.0f : turn, c.turnZ, 1e-2f);
}

// Override layers go from the pose below to their own: Shift at 0.5 gives 2 + 0.5 * (6 - 2) = 4,
// and Tall at 0.5 gives a scale of 1 + 0.5 * (3 - 1) = 2. Lean at 0.5 adds half its change, 2 +
// 0.5 * 2 = 3, and half its turn, 45 degrees.
INSTANTIATE_TEST_SUITE_P(Weights, LayerWeightTest,
                         ::testing::Values(WeightCase{"Tall", 0.0f, {2, 2, 0}, 1.0f, 0.0f},
                                           WeightCase{"Tall", 0.5f, {2, 2, 0}, 2.0f, 0.0f},
                                           WeightCase{"Tall", 1.0f, {2, 2, 0}, 3.0f, 0.0f},
                                           WeightCase{"Shift", 0.5f, {4, 2, 0}, 1.0f, 0.0f},
                                           WeightCase{"Shift", 1.0f, {6, 2, 0}, 1.0f, 0.0f},
                                           WeightCase{"Lean", 0.0f, {2, 2, 0}, 1.0f, 0.0f},
                                           WeightCase{"Lean", 0.5f, {3, 2, 0}, 1.0f, 45.0f},
                                           WeightCase{"Lean", 1.0f, {4, 2, 0}, 1.0f, 90.0f}),
                         [](const ::testing::TestParamInfo<WeightCase>& weight) {
                           // GoogleTest does not accept a dot in a test name, so the weight
                           // becomes a whole percentage, as in TallAt50. The cast cuts off
                           // fractions: two weights of one layer within the same percent would get
                           // the same name, and names must be unique.
                           const int percent = static_cast<int>(weight.param.weight * 100.0f);
                           return std::string(weight.param.layer) + "At" + std::to_string(percent);
                         });

// Shift first takes x from 2 halfway to 6, which is 4, and Lean then adds 2. In the opposite order
// x would be 5, halfway from 4 to 6. The weights are set in another order than the layers have,
// which must not matter.
TEST_F(LayerTest, LayersStackInOrder) {
  ml::Animator& a = Layered();
  a.SetLayerWeight(a.GetLayerIndex("Shift"), 0.5f);
  a.SetLayerWeight(a.GetLayerIndex("Lean"), 1.0f);
  a.SetLayerWeight(a.GetLayerIndex("Tall"), 1.0f);
  Run(1.0f);
  EXPECT_NEAR(Bone(a, "Body").localPosition().x, 4.0f + 2.0f, 1e-4f);
  EXPECT_NEAR(Bone(a, "Body").localScale().y, 3.0f, 1e-4f);
}

TEST_F(LayerTest, WeightsAreClampedAndUnknownLayersIgnored) {
  ml::Animator& a = Layered();
  EXPECT_EQ(a.GetLayerIndex("Nope"), -1);
  EXPECT_EQ(a.GetLayerIndex("Lean"), 3);
  // An unknown name gives -1, and the callers may pass that straight on, so indices below and
  // above the range must both do nothing.
  a.SetLayerWeight(-1, 1.0f);
  a.SetLayerWeight(9, 1.0f);
  EXPECT_EQ(a.GetLayerWeight(9), 0.0f);
  a.SetLayerWeight(1, 1.4f);
  EXPECT_EQ(a.GetLayerWeight(1), 1.0f);
  a.SetLayerWeight(1, -0.2f);
  EXPECT_EQ(a.GetLayerWeight(1), 0.0f);
  // A weight of 0 on the base layer has no effect on the pose: Body still gets the base position
  // in full.
  a.SetLayerWeight(0, 0.0f);
  Run(0.1f);
  EXPECT_EQ(Bone(a, "Body").localPosition(), glm::vec3(2, 2, 0)) << "the base always counts";
}

// The character's seven morph layers, each deforming a bone of its own: a layer's
// weight shows that share of its deformation and nothing of the others'.
TEST_F(LayerTest, MorphLayersShowTheirOwnWeights) {
  const std::vector<std::string> names = {"Neck",      "Body",      "MorphHands", "MorphLegs",
                                          "MorphNeck", "MorphBody", "Legs"};
  // The base state has no clip, so what shows on the bones comes from the morph layers alone.
  std::string layers = R"({ "name": "Base", "states": [ { "name": "Idle" } ] })";
  std::vector<std::string> bones;
  // Each round adds one clip, one layer and one bone under the same name. The bone is scaled to y
  // = 2, so its scale reads as 1 plus the layer's weight.
  for (const std::string& name : names) {
    Write("clips/" + name + ".json", HoldClip("Rig/" + name, "Scale", "[1, 2, 1]"));
    layers += R"(, { "name": ")" + name +
              R"(", "weight": 0, "states": [ { "name": "Full", "clip": "clips/)" + name +
              R"(.json" } ] })";
    bones.push_back("Rig/" + name);
  }
  Write("morph.json", R"({ "type": "AnimatorController", "layers": [ )" + layers + " ] }");
  // The parent goes to the front of the list, ahead of the bones that lie under it.
  bones.insert(bones.begin(), "Rig");
  ml::Animator& a = Hero("morph.json", bones);
  for (size_t i = 0; i < names.size(); ++i) {
    // The weights run from 0 to 0.9 and are all different, so a layer that took another's weight
    // would show. MorphLegs, with i = 3, gets 0.45 and must end at a y scale of 1.45.
    a.SetLayerWeight(a.GetLayerIndex(names[i]), 0.15f * static_cast<float>(i));
  }
  Run(0.1f);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_NEAR(Bone(a, "Rig/" + names[i]).localScale().y, 1.0f + 0.15f * static_cast<float>(i),
                1e-5f)
        << names[i];
  }
}

// Two kinds of channel behave differently. One that some clip of the controller animates returns
// to its authored value while the playing state leaves it out; one that no clip animates is not
// written at all, and whatever the game sets there stays.
TEST_F(LayerTest, WhatNoClipAnimatesIsLeftToTheGame) {
  Write("clips/arm.json", HoldClip("Body/Arm", "Scale", "[3, 3, 3]"));
  Write("clips/still.json", HoldClip("Body", "Position", "[0, 1, 0]"));
  Write("pose.json", R"({ "type": "AnimatorController", "layers": [ { "name": "Base", "states": [
      { "name": "Flex", "clip": "clips/arm.json", "loop": true },
      { "name": "Still", "clip": "clips/still.json", "loop": true } ] } ] })");
  ml::Animator& a = Hero("pose.json", {"Body", "Body/Arm", "Other"});
  // Set before the first frame, so 1.5 counts as the authored scale that the arm returns to when
  // Flex stops.
  Bone(a, "Body/Arm").SetLocalScale(glm::vec3(1.5f));
  Bone(a, "Other").SetLocalPosition({7, 0, 0});
  Run(0.2f);
  EXPECT_EQ(Bone(a, "Body/Arm").localScale(), glm::vec3(3.0f));
  EXPECT_EQ(Bone(a, "Body").localPosition(), glm::vec3(0.0f))
      << "authored pose where Flex is silent";
  // Still animates Body's position but not the arm's scale, so the two channels swap roles: the
  // position now follows the clip and the scale goes back to 1.5.
  a.Play("Still");
  Bone(a, "Body").SetLocalEulerAngles({0, 30, 0});  // no clip turns Body: the game may
  Bone(a, "Other").SetLocalPosition({8, 0, 0});
  Run(0.2f);
  EXPECT_EQ(Bone(a, "Body/Arm").localScale(), glm::vec3(1.5f)) << "back to its authored scale";
  EXPECT_EQ(Bone(a, "Body").localPosition(), glm::vec3(0, 1, 0));
  EXPECT_NEAR(Bone(a, "Body").localEulerAngles().y, 30.0f, 1e-3f);
  EXPECT_EQ(Bone(a, "Other").localPosition(), glm::vec3(8, 0, 0));
}

TEST_F(LayerTest, AFadeOnAnOverrideLayerBlendsWithThePoseBelow) {
  // The layer's states animate different channels: the one leaving lets the base show
  // through in proportion.
  Write("clips/base.json", HoldClip("Body", "Position", "[2, 0, 0]"));
  Write("clips/up.json", HoldClip("Body", "Position", "[2, 4, 0]"));
  Write("clips/wide.json", HoldClip("Body", "Scale", "[3, 1, 1]"));
  Write("fade.json", R"({ "type": "AnimatorController", "layers": [
      { "name": "Base", "states": [ { "name": "B", "clip": "clips/base.json", "loop": true } ] },
      { "name": "Top", "states": [ { "name": "Up", "clip": "clips/up.json", "loop": true },
                                    { "name": "Wide", "clip": "clips/wide.json", "loop": true } ] } ] })");
  ml::Animator& a = Hero("fade.json");
  Run(0.1f);
  // The last argument picks layer 1; the base layer plays on without a fade.
  a.CrossFadeInFixedTime("Wide", 1.0f, 1);
  Run(0.5f);
  // Up's y of 4 counts half over the base's 0, giving 2. The scale goes halfway from the untouched
  // 1 to Wide's 3, giving 2 as well.
  EXPECT_NEAR(Bone(a, "Body").localPosition().y, 2.0f, 1e-4f);
  EXPECT_NEAR(Bone(a, "Body").localScale().x, 2.0f, 1e-4f);
}

TEST_F(LayerTest, AnAdditiveFadeCutShortBlendsOnFromTheHeldShape) {
  // Right holds its last frame, so the layer keeps its difference without sampling it
  // again; cutting a fade short before any frame shows must still start from it.
  Write("clips/base.json", HoldClip("Body", "Position", "[2, 2, 0]"));
  Write("clips/right.json", RampClip("Body", "Position", "[0, 0, 0]", "[2, 0, 0]", 0.5f));
  Write("clips/up.json", RampClip("Body", "Position", "[0, 0, 0]", "[0, 4, 0]", 0.5f));
  Write("clips/wide.json", RampClip("Body", "Scale", "[1, 1, 1]", "[3, 1, 1]", 0.5f));
  Write("add.json", R"({ "type": "AnimatorController", "layers": [
      { "name": "Base", "states": [ { "name": "B", "clip": "clips/base.json", "loop": true } ] },
      { "name": "Add", "blending": "Additive",
        "states": [ { "name": "Right", "clip": "clips/right.json" },
                    { "name": "Up", "clip": "clips/up.json" },
                    { "name": "Wide", "clip": "clips/wide.json" } ] } ] })");
  ml::Animator& a = Hero("add.json");
  Run(1.0f);
  // The base's x of 2 plus Right's held change of 2.
  ASSERT_EQ(Bone(a, "Body").localPosition(), glm::vec3(4, 2, 0));
  a.CrossFadeInFixedTime("Up", 1.0f, 1);
  // No frame lies between the two fades, so Up has never been shown and must leave no trace. The
  // new fade starts from Right's change of 2 in x.
  a.CrossFadeInFixedTime("Wide", 1.0f, 1);
  Run(0.5f);
  // Half of Right's change is left, so x = 2 + 1 = 3; y stays at the base's 2 because Up has no
  // share. Wide has reached its end at 0.5 s, so its scale counts halfway from 1 to 3.
  EXPECT_NEAR(glm::distance(Bone(a, "Body").localPosition(), glm::vec3(3, 2, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(Bone(a, "Body").localScale().x, 2.0f, 1e-4f);
}

TEST_F(LayerTest, ABaseFadeCutShortBlendsOnFromTheSampledPose) {
  // Playing one state, the base layer samples it straight into the result; cutting a
  // fade short before any frame shows must still start from what it showed.
  Write("clips/right.json", RampClip("Body", "Position", "[0, 0, 0]", "[2, 0, 0]", 0.5f));
  Write("clips/up.json", RampClip("Body", "Position", "[0, 0, 0]", "[0, 4, 0]", 0.5f));
  Write("clips/wide.json", RampClip("Body", "Scale", "[1, 1, 1]", "[3, 1, 1]", 0.5f));
  Write("base.json", R"({ "type": "AnimatorController", "layers": [
      { "name": "Base", "states": [ { "name": "Right", "clip": "clips/right.json" },
                                     { "name": "Up", "clip": "clips/up.json" },
                                     { "name": "Wide", "clip": "clips/wide.json" } ] } ] })");
  ml::Animator& a = Hero("base.json");
  Run(1.0f);
  ASSERT_EQ(Bone(a, "Body").localPosition(), glm::vec3(2, 0, 0));
  a.CrossFadeInFixedTime("Up", 1.0f);
  // Follows the first fade with no frame between, so the pose to start from is still Right's x of
  // 2.
  a.CrossFadeInFixedTime("Wide", 1.0f);
  Run(0.5f);
  // Wide does not animate the position, so x goes halfway from 2 to the authored 0. A y above 0
  // would mean that Up had taken part.
  EXPECT_NEAR(glm::distance(Bone(a, "Body").localPosition(), glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(Bone(a, "Body").localScale().x, 2.0f, 1e-4f);
}

TEST_F(LayerTest, AnAnimatedChannelTheGameChangedIsWrittenBackEvenIfThePoseHeld) {
  Write("clips/base.json", HoldClip("Body", "Position", "[2, 2, 0]"));
  Write("hold.json", R"({ "type": "AnimatorController", "layers": [
      { "name": "Base", "states": [ { "name": "B", "clip": "clips/base.json", "loop": true } ] } ] })");
  ml::Animator& a = Hero("hold.json");
  Run(0.2f);
  Bone(a, "Body").SetLocalPosition({9, 9, 9});
  // Asks for the world position while the game's value stands, so a result worked out here must
  // not outlast the write in the next frame.
  const glm::vec3 world = Bone(a, "Body").position();
  ASSERT_EQ(world, glm::vec3(9, 9, 9));
  Run(0.1f);
  // The clip's value is the same as in the frame before. Skipping the write because the pose has
  // not changed would leave the bone at (9, 9, 9).
  EXPECT_EQ(Bone(a, "Body").localPosition(), glm::vec3(2, 2, 0));
  EXPECT_EQ(Bone(a, "Body").position(), glm::vec3(2, 2, 0)) << "the world pose follows";
}

}  // namespace
}  // namespace animtest
