// States, parameters and the transitions they drive.
#include <functional>

#include "tests/engine/anim/AnimFixture.h"
#include "tests/support/CaseName.h"

namespace animtest {
namespace {

// Supplies a controller whose states, clips and parameters are fixed, while each test brings its
// own transitions. Machine writes the files and loads them onto a hero, and Current turns the
// state of layer 0 back into a name the tests can compare.
class StateMachineTest : public AnimTest {
 protected:
  // Idle and Run loop for a second each; Push lasts half a second, Hit one.
  ml::Animator& Machine(const std::string& transitions) {
    // Idle, Run, Push and Hit hold Body at four different positions, so the pose alone can tell
    // these states apart. Jump plays hit.json as well and can be told from Hit by its state name
    // alone.
    Write("clips/idle.json", HoldClip("Body", "Position", "[0, 0, 0]"));
    Write("clips/run.json", HoldClip("Body", "Position", "[0, 0, 1]"));
    Write("clips/push.json", HoldClip("Body", "Position", "[0, 1, 0]", 0.5f));
    Write("clips/hit.json", HoldClip("Body", "Position", "[1, 0, 0]"));
    // The transitions text is pasted between the brackets of the array, so a caller passes bare
    // objects separated by commas, without brackets of its own. The tests rely on Idle being the
    // state the machine starts in.
    Write("sm.json", R"({ "type": "AnimatorController",
      "parameters": [ { "name": "Push", "type": "Trigger" }, { "name": "Jump", "type": "Trigger" },
                      { "name": "Hit", "type": "Trigger" }, { "name": "Run", "type": "Bool" },
                      { "name": "Speed", "type": "Float" }, { "name": "Lives", "type": "Int" } ],
      "layers": [ { "name": "Base", "states": [
          { "name": "Idle", "clip": "clips/idle.json", "loop": true },
          { "name": "Run", "clip": "clips/run.json", "loop": true },
          { "name": "Push", "clip": "clips/push.json" },
          { "name": "Jump", "clip": "clips/hit.json" },
          { "name": "Hit", "clip": "clips/hit.json" } ],
        "transitions": [ )" +
                         transitions + R"( ] } ] })");
    return Hero("sm.json");
  }

  // Asks the layer about each state name in turn, since the state info is queried by name. A state
  // outside the list gives "?", which makes the comparison fail with a readable value.
  static std::string Current(const ml::Animator& a) {
    for (const char* name : {"Idle", "Run", "Push", "Jump", "Hit"}) {
      if (a.GetCurrentAnimatorStateInfo(0).IsName(name)) return name;
    }
    return "?";
  }
};

// Push leaves by time alone: it has no conditions, and exit time 1 is the end of its half-second
// clip. Only Idle tests the Push and Jump triggers, so a trigger set during Push has to wait for
// the return to Idle.
constexpr const char* kPushAndBack = R"(
  { "from": "Idle", "to": "Push", "duration": 0, "conditions": [ { "parameter": "Push" } ] },
  { "from": "Idle", "to": "Jump", "duration": 0, "conditions": [ { "parameter": "Jump" } ] },
  { "from": "Push", "to": "Idle", "duration": 0, "exitTime": 1 })";

// Follows one trigger through its life: set, taken by the transition, gone. Push is entered at
// time 0, is still current 0.4 s later, and the next 0.2 s cross its end at 0.5 s.
TEST_F(StateMachineTest, TriggerFiresItsTransitionInTheSameFrameAndIsUsedUp) {
  ml::Animator& a = Machine(kPushAndBack);
  Run(0.2f);
  EXPECT_EQ(Current(a), "Idle");
  a.SetTrigger("Push");
  EXPECT_TRUE(a.GetBool("Push"));
  // A single step, because the claim is about one frame: the state change, the cleared trigger and
  // the new pose must all be visible after it.
  ml::SceneManager::Get().Step(0.1f);
  EXPECT_EQ(Current(a), "Push");
  EXPECT_FALSE(a.GetBool("Push")) << "the transition uses the trigger up";
  EXPECT_EQ(Bone(a, "Body").localPosition(), glm::vec3(0, 1, 0)) << "the new state shows at once";
  Run(0.4f);
  EXPECT_EQ(Current(a), "Push");
  Run(0.2f);
  EXPECT_EQ(Current(a), "Idle") << "the exit time at the end of Push returns to Idle";
  // A full second in Idle gives a trigger that was left set ample time to fire again.
  Run(1.0f);
  EXPECT_EQ(Current(a), "Idle") << "a used trigger fires nothing more";
}

// Push is entered within the first 0.1 s and Jump is set while it plays. At about 0.3 s Push still
// runs and the trigger is kept; the last 0.4 s pass the end at 0.5 s, so Idle is reached and left
// again for Jump.
TEST_F(StateMachineTest, TriggerWaitsForATransitionThatTestsIt) {
  ml::Animator& a = Machine(kPushAndBack);
  a.SetTrigger("Push");
  Run(0.1f);
  a.SetTrigger("Jump");  // Push has no transition on Jump
  Run(0.3f);
  EXPECT_EQ(Current(a), "Push");
  EXPECT_TRUE(a.GetBool("Jump"));
  Run(0.4f);  // Push ends, Idle takes the waiting trigger
  EXPECT_EQ(Current(a), "Jump");
  EXPECT_FALSE(a.GetBool("Jump"));
}

// Both calls come before any frame runs, so the machine is never updated while the trigger is set.
TEST_F(StateMachineTest, ResetTriggerWithdrawsIt) {
  ml::Animator& a = Machine(kPushAndBack);
  a.SetTrigger("Push");
  a.ResetTrigger("Push");
  Run(0.5f);
  EXPECT_EQ(Current(a), "Idle");
}

// One row of the condition table: the JSON array of conditions, the parameter change made before
// the first frame, and whether Idle should then give way to Run.
struct ConditionCase {
  const char* name;
  const char* conditions;
  std::function<void(ml::Animator&)> set;
  bool runs;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
  // raw bytes of the struct.
  friend void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }
};

class ConditionTest : public StateMachineTest,
                      public ::testing::WithParamInterface<ConditionCase> {};

// The machine has a single transition without an exit time, so the conditions alone decide where
// it stands after 0.3 s. The case's text follows the "conditions" key directly and must therefore
// be a complete array.
TEST_P(ConditionTest, DecidesTheTransition) {
  const ConditionCase& c = GetParam();
  ml::Animator& a = Machine(std::string(R"({ "from": "Idle", "to": "Run", "duration": 0,
                                             "conditions": )") +
                            c.conditions + " }");
  c.set(a);
  Run(0.3f);
  EXPECT_EQ(Current(a), c.runs ? "Run" : "Idle");
}

// A condition without a mode asks for a true value, and IfNot for a false one, which an untouched
// bool has. Greater is strict: 0.6 passes a threshold of 0.5, but 0.5 itself does not. In
// AllMustHold, Run is true and Push is not set, so one condition of two is not enough. The last
// case shows that SetTrigger leaves a parameter of type Bool unchanged.
INSTANTIATE_TEST_SUITE_P(
    Parameters, ConditionTest,
    ::testing::Values(
        ConditionCase{"BoolTrue", R"([ { "parameter": "Run" } ])",
                      [](ml::Animator& a) { a.SetBool("Run", true); }, true},
        ConditionCase{"BoolStillFalse", R"([ { "parameter": "Run" } ])",
                      [](ml::Animator& a) { a.SetBool("Run", false); }, false},
        ConditionCase{"BoolFalse", R"([ { "parameter": "Run", "mode": "IfNot" } ])",
                      [](ml::Animator&) {}, true},
        ConditionCase{"BoolFalseButSet", R"([ { "parameter": "Run", "mode": "IfNot" } ])",
                      [](ml::Animator& a) { a.SetBool("Run", true); }, false},
        ConditionCase{"FloatAbove",
                      R"([ { "parameter": "Speed", "mode": "Greater", "threshold": 0.5 } ])",
                      [](ml::Animator& a) { a.SetFloat("Speed", 0.6f); }, true},
        ConditionCase{"FloatAtThresholdIsNotAbove",
                      R"([ { "parameter": "Speed", "mode": "Greater", "threshold": 0.5 } ])",
                      [](ml::Animator& a) { a.SetFloat("Speed", 0.5f); }, false},
        ConditionCase{"IntEquals",
                      R"([ { "parameter": "Lives", "mode": "Equals", "threshold": 3 } ])",
                      [](ml::Animator& a) { a.SetInteger("Lives", 3); }, true},
        ConditionCase{"IntDiffers",
                      R"([ { "parameter": "Lives", "mode": "Equals", "threshold": 3 } ])",
                      [](ml::Animator& a) { a.SetInteger("Lives", 2); }, false},
        ConditionCase{"AllMustHold", R"([ { "parameter": "Run" }, { "parameter": "Push" } ])",
                      [](ml::Animator& a) { a.SetBool("Run", true); }, false},
        ConditionCase{"TriggerOnABoolNameDoesNothing", R"([ { "parameter": "Run" } ])",
                      [](ml::Animator& a) { a.SetTrigger("Run"); }, false}),
    [](const auto& param) { return std::string(param.param.name); });

// The two transitions test opposite values of one bool. If taking the first cleared the bool as it
// clears a trigger, the second would lead straight back to Idle, so being in Run after 0.5 s also
// shows that the value lasted.
TEST_F(StateMachineTest, BoolTransitionsGoBothWays) {
  ml::Animator& a = Machine(R"(
    { "from": "Idle", "to": "Run", "duration": 0, "conditions": [ { "parameter": "Run" } ] },
    { "from": "Run", "to": "Idle", "duration": 0,
      "conditions": [ { "parameter": "Run", "mode": "IfNot" } ] })");
  a.SetBool("Run", true);
  Run(0.5f);
  EXPECT_EQ(Current(a), "Run");
  EXPECT_TRUE(a.GetBool("Run")) << "a bool is not used up";
  a.SetBool("Run", false);
  Run(0.1f);
  EXPECT_EQ(Current(a), "Idle");
}

class AnyStateTest : public StateMachineTest, public ::testing::WithParamInterface<bool> {};

// The parameter is the value of canTransitionToSelf. The first trigger leaves Run for Hit in both
// cases; the second arrives when Hit is already current, and only there do the cases part.
TEST_P(AnyStateTest, LeavesEveryStateAndRestartsItselfOnlyWhenAllowed) {
  const bool toSelf = GetParam();
  ml::Animator& a = Machine(std::string(R"(
    { "from": "Any State", "to": "Hit", "duration": 0, "canTransitionToSelf": )") +
                            (toSelf ? "true" : "false") + R"(,
      "conditions": [ { "parameter": "Hit" } ] },
    { "from": "Idle", "to": "Run", "duration": 0, "conditions": [ { "parameter": "Run" } ] })");
  // Goes to Run first, so that the Any State transition is seen leaving a state other than the
  // starting one.
  a.SetBool("Run", true);
  Run(0.2f);
  ASSERT_EQ(Current(a), "Run");
  a.SetTrigger("Hit");
  Run(0.1f);
  EXPECT_EQ(Current(a), "Hit");
  Run(0.5f);
  // Hit's clip lasts one second, so normalised time equals the seconds spent in the state.
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
  a.SetTrigger("Hit");
  Run(0.1f);
  EXPECT_EQ(Current(a), "Hit");
  // The state name is Hit either way, so the time has to tell a restart from playing on: back to
  // 0, or 0.5 + 0.1 = 0.6.
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, toSelf ? 0.0f : 0.6f, 1e-4f);
  EXPECT_EQ(a.GetBool("Hit"), !toSelf) << "a trigger no transition took stays set";
}

INSTANTIATE_TEST_SUITE_P(ToSelf, AnyStateTest, ::testing::Bool(),
                         testcase::ByFlag("Allowed", "NotAllowed"));

TEST_F(StateMachineTest, FractionalExitTimeOfALoopIsOfferedOncePerPass) {
  ml::Animator& a = Machine(R"(
    { "from": "Idle", "to": "Run", "duration": 0, "exitTime": 0.5,
      "conditions": [ { "parameter": "Run" } ] })");
  Run(0.7f);
  a.SetBool("Run", true);  // too late for this pass's exit point
  Run(0.7f);               // normalised time 1.4
  EXPECT_EQ(Current(a), "Idle");
  Run(0.2f);  // passes 1.5
  EXPECT_EQ(Current(a), "Run");
}

// There are no conditions, so time alone decides. Exit time 2 means two full passes of the
// one-second Idle loop: at 1.9 s the state still holds, at 2.1 s it has gone to Hit.
TEST_F(StateMachineTest, AnAnyStateTransitionWithExitTimeWaitsForTheCurrentState) {
  ml::Animator& a = Machine(R"(
    { "from": "Any State", "to": "Hit", "duration": 0, "exitTime": 2,
      "canTransitionToSelf": false })");
  Run(1.9f);
  EXPECT_EQ(Current(a), "Idle");
  Run(0.2f);
  EXPECT_EQ(Current(a), "Hit");
}

}  // namespace
}  // namespace animtest
