// The small track helpers: the aligner and the height trigger reached through the
// runner's contact dispatch, the endless mover, the object that rises as the runner
// nears, and the finish with its confetti.
#include <cmath>
#include <fstream>

#include "engine/fx/ParticleEffect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/core/Follower.h"
#include "game/core/GameSettings.h"
#include "game/player/Player.h"
#include "game/player/TouchInput.h"
#include "game/track/Aligner.h"
#include "game/track/DistanceAlpha.h"
#include "game/track/Finish.h"
#include "game/track/Mover.h"
#include "game/track/YFollowCamera.h"
#include "tests/game/ShippedFixture.h"

namespace tracktest {
namespace {

using game::GameClass;

// Most tests build a runner and a helper, deliver the contact by hand with RunInto, then step
// frames and read positions. No physics collision is needed to set a helper off.
class TrackHelpers : public gametest::ShippedFixture {
 protected:
  // A runner standing still (its sideways input stays readable between frames).
  game::Player& MakeRunner(glm::vec3 position) {
    ml::SceneObject& o = scene->CreateObject("Player");
    o.transform().SetPosition(position);
    game::Player& runner = o.AddComponent<game::Player>();
    scene->Activate(o);
    return runner;
  }

  game::TouchInput& MakeTouch() {
    ml::SceneObject& o = scene->CreateObject("TouchInput");
    game::TouchInput& input = o.AddComponent<game::TouchInput>();
    scene->Activate(o);
    return input;
  }

  // A helper on an object with a child trigger collider tagged "Trigger", as the level
  // templates place them.
  template <class T>
  T& MakeHelper(const std::string& name, glm::vec3 position = {}) {
    // The component and its trigger child are both in place before the object is activated, so a
    // helper that looks for its trigger on waking can find it.
    ml::SceneObject& o = scene->CreateObject(name);
    o.transform().SetPosition(position);
    T& helper = o.AddComponent<T>();
    ml::SceneObject& trigger = scene->CreateObject("Trigger", &o);
    trigger.SetTag("Trigger");
    trigger.AddComponent<ml::BoxCollider>();
    scene->Activate(o);
    return helper;
  }

  // What the runner's contact handler does when it runs into `helper`'s trigger.
  void RunInto(game::Player& runner, ml::Component& helper) {
    // The child is found by name and used unchecked, so `helper` must have one called "Trigger",
    // as MakeHelper and the rig's JSON provide.
    ml::SceneObject& trigger = *helper.sceneObject().Find("Trigger");
    ml::ControllerHit hit;
    hit.collider = trigger.GetComponent<ml::Collider>();
    hit.sceneObject = &trigger;
    runner.OnControllerContact(hit);
  }

  // Writes a one-object template into the test folder and instantiates it.
  ml::SceneObject& FromJson(const std::string& json) {
    // Each call overwrites the same file and replaces the library, which destroys the previous
    // one. A test that needs two templates at once needs another way to hold them.
    std::ofstream(dir / "helper.json") << json;
    local = std::make_unique<ml::ContentLibrary>(dir);
    return ml::Instantiate(local->Load<ml::Template>("helper.json"));
  }

  float X(const ml::Component& c) const { return c.transform().position().x; }
  float Y(const ml::Component& c) const { return c.transform().position().y; }

  std::unique_ptr<ml::ContentLibrary> local;
};

TEST_F(TrackHelpers, AlignerIsIdleUntilTouchedThenTakesSteeringAway) {
  game::TouchInput& input = MakeTouch();
  game::Player& runner = MakeRunner({-2.0f, 0.0f, 0.0f});
  auto& aligner = MakeHelper<game::Aligner>("Aligner");
  Step(3);
  EXPECT_FALSE(aligner.enabled());
  EXPECT_FLOAT_EQ(runner.horizontalShift, 0.0f) << "no pull before the touch";

  // Some sideways movement is set first, so finding 0 after the contact shows that the aligner
  // cleared it.
  runner.horizontalMovement = 3.0f;
  RunInto(runner, aligner);
  EXPECT_TRUE(input.ignoreInput);
  EXPECT_FLOAT_EQ(runner.horizontalMovement, 0.0f);
  // With its collider off, the trigger can't be run into a second time.
  EXPECT_FALSE(aligner.sceneObject().Find("Trigger")->GetComponent<ml::Collider>()->enabled());
  EXPECT_TRUE(aligner.enabled());
}

TEST_F(TrackHelpers, AlignerPushesTowardTheCentreLineUntilWithinItsShift) {
  struct Case {
    float x;
    float push;  // 0: inside the dead band, the aligner stops at once
  };
  // The push has a fixed size of 0.5 and points against the sign of x: -2.0 gives +0.5 and 2.0
  // gives -0.5. The band excludes its edge, so -0.49 is left alone while exactly 0.5 is still
  // pushed.
  for (Case c : {Case{0.3f, 0.0f}, Case{-0.49f, 0.0f}, Case{-2.0f, 0.5f}, Case{2.0f, -0.5f},
                 Case{0.5f, -0.5f}}) {
    SCOPED_TRACE(c.x);
    game::Player& runner = MakeRunner({c.x, 0.0f, 0.0f});
    auto& aligner = MakeHelper<game::Aligner>("Aligner");
    Step();
    RunInto(runner, aligner);
    // The contact only switches the aligner on; the push, or the decision to stop, is read after
    // the following frame.
    Step();
    EXPECT_FLOAT_EQ(runner.horizontalShift, c.push);
    EXPECT_EQ(aligner.enabled(), c.push != 0.0f);
    // Both objects go before the next case, so that a case doesn't meet the last one's runner or
    // aligner.
    scene->Destroy(runner.sceneObject());
    scene->Destroy(aligner.sceneObject());
    Step();
  }
}

TEST_F(TrackHelpers, AlignerBringsARunningCharacterBackAndStaysOffAfterwards) {
  game::TouchInput& input = MakeTouch();
  game::GameSettings settings;
  GameClass::gameSettings = &settings;  // after the touch control, which publishes its own
  ml::SceneObject& o = scene->CreateObject("Player");
  o.transform().SetPosition({-2.0f, 1.0f, 0.0f});
  o.AddComponent<ml::CharacterController>();
  game::Player& runner = o.AddComponent<game::Player>();
  // Without gravity or forward speed the sideways pull is what moves the runner, so x alone shows
  // the aligner's work.
  runner.gravityEnabled = false;
  runner.speed = 0.0f;
  scene->Activate(o);
  auto& aligner = MakeHelper<game::Aligner>("Aligner", {0.0f, 0.0f, 20.0f});
  runner.Move(true, false);
  Step();
  RunInto(runner, aligner);
  int frames = 0;
  // The limit of 600 frames, ten seconds, keeps a runner that never arrives from hanging the test;
  // the check after the loop then fails instead.
  while (aligner.enabled() && frames < 600) {
    Step();
    ++frames;
  }
  EXPECT_FALSE(aligner.enabled());
  // The band is 0.5 wide on each side, and the extra 0.1 allows for where the last frame's
  // movement ends. From -2.0 the runner has to cover about 1.5 units.
  EXPECT_LT(std::abs(X(runner)), 0.5f + 0.1f);
  EXPECT_GT(frames, 10) << "pulled over a while, not snapped";
  EXPECT_TRUE(input.ignoreInput) << "steering stays off after the alignment";
  // The settings are a local of this test, so the global pointer must be cleared before they go
  // out of scope.
  GameClass::gameSettings = nullptr;
}

TEST_F(TrackHelpers, HeightTriggerTurnsTheRigsHeightFollowingBackOn) {
  // The target path is relative to the camera object: up to the rig, then down to its sibling. The
  // camera starts with followY off, the state the trigger has to change.
  ml::SceneObject& root = FromJson(R"({ "name": "Rig", "children": [
      { "name": "Runner", "components": [ { "type": "Player" } ] },
      { "name": "Cam", "components": [ { "type": "Follower", "target": "../Runner", "followY": false } ] },
      { "name": "Height", "components": [ { "type": "YFollowCamera" } ],
        "children": [ { "name": "Trigger", "tag": "Trigger", "components": [ { "type": "BoxCollider" } ] } ] } ] })");
  auto& runner = *root.Find("Runner")->GetComponent<game::Player>();
  auto& rig = *root.Find("Cam")->GetComponent<game::Follower>();
  Step();
  runner.transform().SetPosition({0.0f, 3.0f, 5.0f});
  Step();
  // The runner is already 3 up, but the rig stays at 0 until the contact. One frame after it, the
  // rig has the runner's full height.
  EXPECT_FLOAT_EQ(Y(rig), 0.0f);
  RunInto(runner, *root.Find("Height")->GetComponent<game::YFollowCamera>());
  Step();
  EXPECT_FLOAT_EQ(Y(rig), 3.0f);
}

TEST_F(TrackHelpers, MoverGoesThereAndBackForEverUntilStopped) {
  auto& mover = MakeHelper<game::Mover>("Gate", {2.0f, 0.0f, 10.0f});
  // A tween of 0 means that no movement is running.
  EXPECT_EQ(mover.tween, 0);
  Step();  // first frame: the movement starts with the next frame
  EXPECT_NE(mover.tween, 0);
  Step(30);
  // The default move is 1 unit along x in one second, so from 2.0 the gate is at 2.5 after 30
  // frames, at 3.0 after 60 and back at 2.0 after 120.
  EXPECT_NEAR(X(mover), 2.5f, 1e-3f) << "in-out sine is halfway at half time";
  Step(30);
  EXPECT_NEAR(X(mover), 3.0f, 1e-3f);
  Step(60);
  EXPECT_NEAR(X(mover), 2.0f, 1e-3f);
  // 75 frames are one way out (60) and 15 frames of the way back, so the gate is stopped in
  // mid-movement, where a mover still running would show.
  Step(75);
  EXPECT_GT(X(mover), 2.5f);
  // A gate stops its mover by message when it is touched.
  ASSERT_TRUE(mover.sceneObject().SendMessage("StopMoving"));
  const float stoppedAt = X(mover);
  // 200 frames are more than a full there-and-back of 120, so a surviving tween would be noticed.
  Step(200);
  EXPECT_FLOAT_EQ(X(mover), stoppedAt);
  EXPECT_FLOAT_EQ(Y(mover), 0.0f);
  mover.StopMoving();  // a second stop finds nothing to cancel
}

TEST_F(TrackHelpers, MoverWaitsItsStartDelayAndTakesAuthoredValues) {
  ml::SceneObject& o = FromJson(R"({ "name": "Gate", "position": [0, 0, 5],
      "components": [ { "type": "Mover", "moveTo": [0, 2, 0], "moveTime": 0.5, "startDelay": 0.5 } ] })");
  auto& mover = *o.GetComponent<game::Mover>();
  // One frame starts the mover and 30 more use up the 0.5 s delay, so the gate is still at its
  // place. The next 30 are the whole movement.
  Step(1 + 30);
  EXPECT_FLOAT_EQ(Y(mover), 0.0f);
  Step(30);
  EXPECT_NEAR(Y(mover), 2.0f, 1e-3f);
  // `moveTo` is an offset, not a destination: its z is 0, yet the gate keeps its own z of 5.
  EXPECT_FLOAT_EQ(mover.transform().position().z, 5.0f);
}

TEST_F(TrackHelpers, DistanceAlphaSinksFarObjectsAndRaisesThemAsTheRunnerNears) {
  struct Case {
    float ahead;
    bool sunk;
  };
  // The limit is 30 units and belongs to the far side: 29.9 stays up, 30.0 sinks. Sinking takes 4
  // off the height, from 1 to -3, and the component stays enabled only while it still has a rise
  // to do.
  for (Case c : {Case{10.0f, false}, Case{29.9f, false}, Case{30.0f, true}, Case{50.0f, true}}) {
    SCOPED_TRACE(c.ahead);
    game::Player& runner = MakeRunner({0.0f, 0.0f, 0.0f});
    auto& rising = MakeHelper<game::DistanceAlpha>("Obstacle", {0.0f, 1.0f, c.ahead});
    Step(2);
    EXPECT_FLOAT_EQ(Y(rising), c.sunk ? -3.0f : 1.0f);
    EXPECT_EQ(rising.enabled(), c.sunk);
    scene->Destroy(runner.sceneObject());
    scene->Destroy(rising.sceneObject());
    Step();
  }
}

TEST_F(TrackHelpers, DistanceAlphaRisesLinearlyOnceAndThenStaysPut) {
  game::Player& runner = MakeRunner({0.0f, 0.0f, 0.0f});
  auto& rising = MakeHelper<game::DistanceAlpha>("Obstacle", {0.0f, 0.0f, 50.0f});
  Step();
  ASSERT_FLOAT_EQ(Y(rising), -4.0f);
  runner.transform().SetPosition({0.0f, 0.0f, 20.0f});
  Step(5);
  EXPECT_FLOAT_EQ(Y(rising), -4.0f) << "30 ahead is not close yet";
  // The obstacle is at z 50, so the runner is now 29.5 away, just inside the limit.
  runner.transform().SetPosition({0.0f, 0.0f, 20.5f});
  Step();  // the rise starts this frame and runs from the next
  EXPECT_FALSE(rising.enabled());
  // The rise of 4 units takes 18 frames, 0.3 s. Being linear, it is at -2 after 9 of them.
  Step(9);
  EXPECT_NEAR(Y(rising), -2.0f, 1e-3f);
  Step(9);
  EXPECT_NEAR(Y(rising), 0.0f, 1e-4f);
  // The runner is now 150 units away, far past the limit, and the obstacle still must not sink
  // again.
  runner.transform().SetPosition({0.0f, 0.0f, -100.0f});
  Step(10);
  EXPECT_NEAR(Y(rising), 0.0f, 1e-4f);
}

TEST_F(TrackHelpers, DistanceAlphaWithoutARunnerStaysWhereItWasPlaced) {
  // At 80 ahead it would sink if there were a runner, so the unchanged height shows that a missing
  // runner leaves it alone.
  auto& rising = MakeHelper<game::DistanceAlpha>("Obstacle", {0.0f, 1.0f, 80.0f});
  Step(3);
  EXPECT_FLOAT_EQ(Y(rising), 1.0f);
}

TEST_F(TrackHelpers, FinishMarksTheLineAndThrowsConfettiHalfASecondAfterTheWin) {
  ml::SceneObject& finish = Shipped("templates/finish/finish.json");
  // The finish is moved before its first frame, and the line's z read after that frame must be the
  // moved one.
  finish.transform().SetPosition({0.0f, 0.0f, 70.0f});
  ml::SceneObject& confetti = *finish.Find("Confetti");
  ASSERT_FALSE(confetti.activeSelf());
  Step();
  EXPECT_FLOAT_EQ(GameClass::finishZ, 70.0f);
  Step(10);
  EXPECT_FALSE(confetti.activeSelf()) << "nothing before the win";

  GameClass::winEvent.Invoke();
  // Half a second is 30 frames. The checks stand at 29 and 31, which leaves one frame of play on
  // either side.
  Step(29);
  EXPECT_FALSE(confetti.activeSelf());
  Step(2);
  EXPECT_TRUE(confetti.activeSelf());
  std::vector<ml::ParticleEffect*> effects;
  confetti.GetComponentsInChildren(effects);
  // An empty list would let the loop below pass without checking a single effect.
  ASSERT_FALSE(effects.empty());
  for (ml::ParticleEffect* e : effects) EXPECT_TRUE(e->IsAlive());
}

TEST_F(TrackHelpers, AFinishGoneWithItsLevelNoLongerHearsTheWin) {
  ml::SceneObject& old = Shipped("templates/finish/finish.json");
  Step();
  scene->Destroy(old);
  Step();
  ml::SceneObject& current = Shipped("templates/finish/finish.json");
  Step();
  GameClass::winEvent.Invoke();
  Step(40);
  EXPECT_TRUE(current.Find("Confetti")->activeSelf());
  // The destroyed finish must have taken its listener with it: two finishes were made, and only
  // the current one is still counted.
  EXPECT_EQ(GameClass::winEvent.listenerCount(), 1u);
}

}  // namespace
}  // namespace tracktest
