// Animation events: once per pass at their time, in order, even across big steps.
#include "tests/engine/anim/AnimFixture.h"

namespace animtest {
namespace {

using ::testing::ElementsAre;

// The clips last one second and Run advances in frames of 0.1 s unless given another step, so an
// event's time tells the frame it belongs to. A test plays a state, steps the scene and compares
// what the probe received, by name and argument or by frame number.
class EventTest : public AnimTest {
 protected:
  // Walk loops a 1 s clip with a step at 0.25 and a word at 0.75. Once plays 1 s with
  // events at its start, middle and end. Edges loops with events at 0 and 1.
  ml::Animator& Walker() {
    // Say is listed ahead of Step although its time is later, so the expected order comes from the
    // times and not from the file.
    Write("clips/walk.json", R"({ "type": "AnimationClip", "length": 1,
      "events": [ { "time": 0.75, "function": "Say", "arg": "left" },
                  { "time": 0.25, "function": "Step" } ] })");
    Write("clips/once.json", R"({ "type": "AnimationClip", "length": 1,
      "events": [ { "time": 0, "function": "Count", "arg": 1 },
                  { "time": 0.5, "function": "Scale", "arg": 0.5 },
                  { "time": 1, "function": "Say", "arg": "end" } ] })");
    Write("clips/edges.json", R"({ "type": "AnimationClip", "length": 1,
      "events": [ { "time": 0, "function": "Count", "arg": 0 },
                  { "time": 1, "function": "Count", "arg": 1 } ] })");
    // Wave plays the same clip in step with Walk but at weight 0. If its events got through, each
    // Step and Say would be received twice.
    Write("walk.json", R"({ "type": "AnimatorController", "layers": [
        { "name": "Base", "states": [ { "name": "Walk", "clip": "clips/walk.json", "loop": true },
                                      { "name": "Once", "clip": "clips/once.json" },
                                      { "name": "Edges", "clip": "clips/edges.json", "loop": true } ] },
        { "name": "Upper", "weight": 0,
          "states": [ { "name": "Wave", "clip": "clips/walk.json", "loop": true } ] } ] })");
    return Hero("walk.json");
  }

  std::vector<long long> Frames() const {
    std::vector<long long> frames;
    for (const Received& r : probe_->received) frames.push_back(r.frame);
    return frames;
  }
};

TEST_F(EventTest, FireOncePerPassAtTheirTime) {
  Walker();
  Run(2.0f);
  EXPECT_THAT(probe_->Methods(), ElementsAre("Step", "Say:left", "Step", "Say:left"));
  // Frame 3 covers 0.2 to 0.3 s and so passes 0.25; the second pass reaches it at 1.25 s, in frame
  // 13.
  EXPECT_THAT(Frames(), ElementsAre(3, 8, 13, 18)) << "in the frame that passes the time";
}

TEST_F(EventTest, ABigStepFiresEveryPassedEventInOrder) {
  Walker();
  // One step of 2.6 s passes 0.25, 0.75, 1.25, 1.75 and 2.25 but not 2.75, hence five events.
  ml::SceneManager::Get().Step(2.6f);
  EXPECT_THAT(probe_->Methods(), ElementsAre("Step", "Say:left", "Step", "Say:left", "Step"));
}

TEST_F(EventTest, AClipThatDoesNotLoopFiresEachEventOnceWithItsArgument) {
  ml::Animator& a = Walker();
  a.Play("Once");
  Run(3.0f);
  // The state is long past its end by now, so even a step worth five passes must add nothing.
  ml::SceneManager::Get().Step(5.0f);
  EXPECT_THAT(probe_->Methods(), ElementsAre("Count:1", "Scale:0.500000", "Say:end"));
  EXPECT_THAT(Frames(), ElementsAre(1, 5, 10));
}

TEST_F(EventTest, EventsAtBothEndsOfALoopFireOncePerPass) {
  ml::Animator& a = Walker();
  a.Play("Edges");
  // The extra 0.05 s carries the clip over the end at 2 s. At each wrap the event at 1 comes
  // before the event at 0 of the next pass.
  Run(2.05f, 0.05f);
  EXPECT_THAT(probe_->Methods(),
              ElementsAre("Count:0", "Count:1", "Count:0", "Count:1", "Count:0"));
}

TEST_F(EventTest, TheStateFadedIntoFiresItsEvents) {
  ml::Animator& a = Walker();
  a.Play("Once");
  Run(0.2f);
  probe_->received.clear();
  // Once stands at 0.2 s here. After 0.3 s more it reaches its event at 0.5, while Walk, started
  // at 0, has passed 0.25.
  a.CrossFadeInFixedTime("Walk", 1.0f);
  Run(0.3f);
  EXPECT_THAT(probe_->Methods(), ElementsAre("Scale:0.500000", "Step"))
      << "the source until it is faded out, the target from its start";
}

TEST_F(EventTest, ALayerAtWeightZeroSendsNothing) {
  ml::Animator& a = Walker();
  a.Play("Once", 0, 0.6f);  // past the base layer's own events but its last
  Run(0.3f);
  EXPECT_TRUE(probe_->received.empty());
  // Wave has run on unheard to 0.3 s, past its Step. The next 0.5 s takes it over 0.75 only, so
  // Say:left arrives without a Step before it.
  a.SetLayerWeight(1, 0.5f);
  Run(0.5f);
  EXPECT_THAT(probe_->Methods(), ElementsAre("Say:end", "Say:left"));
}

TEST_F(EventTest, AHandlerThatSwitchesTheAnimatorOffStopsTheRest) {
  Walker();
  probe_->deactivateOnStep = true;
  // This step covers five events; the first handler switches the animator off, and the four still
  // due must not be sent.
  ml::SceneManager::Get().Step(2.6f);
  EXPECT_THAT(probe_->Methods(), ElementsAre("Step"));
}

TEST_F(EventTest, AnEventNoComponentHandlesIsDropped) {
  // The unhandled event comes first, so the test also shows that it does not hold up the one after
  // it.
  Write("clips/odd.json", R"({ "type": "AnimationClip", "length": 1,
      "events": [ { "time": 0.1, "function": "NobodyHasThis" }, { "time": 0.2, "function": "Step" } ] })");
  Write("odd.json", R"({ "type": "AnimatorController", "layers": [
      { "name": "Base", "states": [ { "name": "Odd", "clip": "clips/odd.json" } ] } ] })");
  Hero("odd.json");
  Run(0.5f);
  EXPECT_THAT(probe_->Methods(), ElementsAre("Step"));
}

}  // namespace
}  // namespace animtest
