// Broken controllers and clips fail with the file, the field and the reason.
#include "tests/engine/anim/AnimFixture.h"
#include "tests/support/CaseName.h"

namespace animtest {
namespace {

// The helpers below nest: states go into Base, Base into Layers, keys into Curve, curves into
// Clip. The pieces are pasted in as raw JSON, so a case can break one spot and leave the rest
// sound.
std::string Layers(const std::string& layers) {
  return R"({ "type": "AnimatorController", "layers": [ )" + layers + " ] }";
}
// Gives one layer, at index 0, which is why the paths expected from it start with /layers/0.
// Without transitions the list is there but empty.
std::string Base(const std::string& states, const std::string& transitions = "") {
  return Layers(R"({ "name": "Base", "states": [ )" + states + R"( ], "transitions": [ )" +
                transitions + " ] }");
}
const std::string kTwo = R"({ "name": "A", "clip": "clips/ok.json" }, { "name": "B" })";
// Writes no "length" field, so the keys have to give the clip its length: a last key at 1 is
// enough, a single key at 0 is not. A case that needs a stated length spells out its own JSON.
std::string Clip(const std::string& curves, const std::string& events = "") {
  return R"({ "type": "AnimationClip", "curves": [ )" + curves + R"( ], "events": [ )" + events +
         " ] }";
}
// The bone and channel are fixed, so two of these in one clip are two curves for the same channel,
// which is itself an error.
std::string Curve(const std::string& keys) {
  return R"({ "path": "Body", "property": "Position", "keys": [ )" + keys + " ] }";
}
std::string Key(const std::string& time) {
  return R"({ "time": )" + time + R"(, "value": [0, 0, 0] })";
}

// The path is compared whole and the reason only in part, so a message may gain words but must
// keep pointing at the same field.
struct BadCase {
  const char* name;
  std::string json;      // the file loaded, "bad.json"
  const char* jsonPath;  // where the error points
  const char* reason;    // a part of the reason
  // googletest prints a parameter through this function; without it a failure would show the
  // struct's raw bytes.
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

// Takes WithParamInterface instead of TestWithParam because AnimTest is already a googletest
// fixture, and a second Test base would make the class ambiguous.
class BadContentTest : public AnimTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadContentTest, NamesFileAndField) {
  const BadCase& c = GetParam();
  Write("clips/ok.json", HoldClip("Body", "Position", "[0, 0, 0]"));
  // A sound controller, for the case that names it where a clip is expected. Both helper files are
  // written for every case, whether it uses them or not.
  Write("other.json", Base(R"({ "name": "A" })"));
  Write("bad.json", c.json);
  try {
    library_->LoadAsset("bad.json");
    // FAIL returns from the test and throws nothing by default, so the handler below does not
    // catch it. An exception of another type leaves the test and is reported as a failure.
    FAIL() << "loaded";
  } catch (const ml::ContentError& e) {
    EXPECT_EQ(e.file(), "bad.json");
    EXPECT_EQ(e.jsonPath(), c.jsonPath);
    EXPECT_THAT(e.reason(), ::testing::HasSubstr(c.reason));
  }
}

// Each case should hold one mistake, or another error could be reported in its place: the
// transitions with a bad state or duration still have an exit time, since one with nothing to wait
// for is an error too. For a duplicate the path points at the second item, index 1. For a list
// that is empty or left out it points at the list, as with /layers/0/states.
INSTANTIATE_TEST_SUITE_P(
    Controllers, BadContentTest,
    ::testing::Values(
        BadCase{"TransitionToUnknownState",
                Base(kTwo, R"({ "from": "A", "to": "Nowhere", "exitTime": 1 })"),
                "/layers/0/transitions/0/to", "no state \"Nowhere\" in layer \"Base\""},
        BadCase{"TransitionFromUnknownState",
                Base(kTwo, R"({ "from": "Z", "to": "B", "exitTime": 1 })"),
                "/layers/0/transitions/0/from", "no state \"Z\""},
        BadCase{
            "ConditionOnUnknownParameter",
            Base(kTwo, R"({ "from": "A", "to": "B", "conditions": [ { "parameter": "Go" } ] })"),
            "/layers/0/transitions/0/conditions/0/parameter", "no parameter named \"Go\""},
        BadCase{
            "ConditionModeForAnotherType",
            R"({ "type": "AnimatorController", "parameters": [ { "name": "Run", "type": "Bool" } ],
                     "layers": [ { "name": "Base", "states": [ { "name": "A" }, { "name": "B" } ],
                       "transitions": [ { "from": "A", "to": "B",
                         "conditions": [ { "parameter": "Run", "mode": "Greater" } ] } ] } ] })",
            "/layers/0/transitions/0/conditions/0/mode", "Greater does not test a Bool"},
        BadCase{"TransitionWithNothingToWaitFor", Base(kTwo, R"({ "from": "A", "to": "B" })"),
                "/layers/0/transitions/0", "needs a condition or an exit time"},
        BadCase{"NegativeDuration",
                Base(kTwo, R"({ "from": "A", "to": "B", "exitTime": 1, "duration": -1 })"),
                "/layers/0/transitions/0/duration", "not negative"},
        BadCase{"SecondStateOfTheSameName", Base(R"({ "name": "A" }, { "name": "A" })"),
                "/layers/0/states/1/name", "a second state named \"A\""},
        BadCase{"StateNamedAnyState", Base(R"({ "name": "Any State" })"), "/layers/0/states/0/name",
                "a name of its own"},
        BadCase{"NegativeStateSpeed", Base(R"({ "name": "A", "speed": -1 })"),
                "/layers/0/states/0/speed", "not negative"},
        BadCase{"UnknownDefaultState",
                Layers(R"({ "name": "Base", "defaultState": "Q", "states": [ { "name": "A" } ] })"),
                "/layers/0/defaultState", "no state \"Q\""},
        BadCase{"NoLayers", Layers(""), "/layers", "needs a layer"},
        BadCase{"LayerWithoutStates", Layers(R"({ "name": "Base" })"), "/layers/0/states",
                "needs a state"},
        BadCase{"SecondLayerOfTheSameName",
                Layers(R"({ "name": "Base", "states": [ { "name": "A" } ] },
                             { "name": "Base", "states": [ { "name": "A" } ] })"),
                "/layers/1/name", "a second layer named \"Base\""},
        BadCase{"WeightAboveOne", Layers(R"({ "name": "Base", "states": [ { "name": "A" } ] },
                             { "name": "Top", "weight": 2, "states": [ { "name": "A" } ] })"),
                "/layers/1/weight", "between 0 and 1"},
        BadCase{"UnknownBlending", Layers(R"({ "name": "Base", "states": [ { "name": "A" } ] },
                             { "name": "Top", "blending": "Multiply", "states": [ { "name": "A" } ] })"),
                "/layers/1/blending", "expected one of Override, Additive"},
        BadCase{
            "AdditiveBase",
            Layers(R"({ "name": "Base", "blending": "Additive", "states": [ { "name": "A" } ] })"),
            "/layers/0/blending", "the base layer is an Override layer"},
        BadCase{
            "SecondParameterOfTheSameName",
            R"({ "type": "AnimatorController", "parameters": [ { "name": "Go" }, { "name": "Go" } ],
                     "layers": [ { "name": "Base", "states": [ { "name": "A" } ] } ] })",
            "/parameters/1/name", "a second parameter named \"Go\""},
        BadCase{"UnknownField",
                Layers(R"({ "name": "Base", "states": [ { "name": "A", "loops": true } ] })"),
                "/layers/0/states/0/loops", "has no field \"loops\""},
        BadCase{"ClipOfAnotherType", Base(R"({ "name": "A", "clip": "other.json" })"),
                "/layers/0/states/0/clip", "not an asset of the expected type"}),
    testcase::ByName());

// Key times must strictly increase: of 0, 0.5 and 0.5 the last equals the one before it, so the
// path ends in keys/2/time. Most cases use a key at 1 to give the clip a length, so that a missing
// length is not what fails. CurveWithoutKeys has no length either, yet expects the empty key list
// to be the error reported.
INSTANTIATE_TEST_SUITE_P(
    Clips, BadContentTest,
    ::testing::Values(
        BadCase{"KeysOutOfOrder", Clip(Curve(Key("0") + "," + Key("0.5") + "," + Key("0.5"))),
                "/curves/0/keys/2/time", "key times must increase"},
        BadCase{"NegativeKeyTime", Clip(Curve(Key("-1") + "," + Key("1"))), "/curves/0/keys/0/time",
                "from 0"},
        BadCase{
            "KeyAfterTheEnd",
            R"({ "type": "AnimationClip", "length": 1, "curves": [ )" + Curve(Key("2")) + " ] }",
            "/curves/0/keys/0/time", "after the clip's end"},
        BadCase{"CurveWithoutKeys", Clip(Curve("")), "/curves/0/keys", "needs a key"},
        BadCase{"TwoCurvesForOneChannel", Clip(Curve(Key("1")) + "," + Curve(Key("1"))),
                "/curves/1", "a second Position curve for \"Body\""},
        BadCase{"UnknownProperty",
                Clip(R"({ "path": "Body", "property": "Colour", "keys": [ )" + Key("1") + " ] }"),
                "/curves/0/property", "expected one of Position, Rotation, Scale"},
        BadCase{"NoLength", Clip(Curve(Key("0"))), "/length", "a length above 0"},
        BadCase{"EventPastTheEnd", Clip(Curve(Key("1")), R"({ "time": 1.5, "function": "Step" })"),
                "/events/0/time", "normalised"},
        BadCase{"EventWithoutMethod", Clip(Curve(Key("1")), R"({ "time": 0.5 })"),
                "/events/0/function", "names a method"},
        BadCase{"EventArgumentOfNoKind",
                Clip(Curve(Key("1")), R"({ "time": 0.5, "function": "Step", "arg": [1] })"),
                "/events/0/arg", "expected a bool, a number or a string"}),
    testcase::ByName());

// The controller is sound and the fault lies inside the clip it loads, so the error carries the
// clip's file and a path within that file. When the clip file is fine but of the wrong type, as in
// ClipOfAnotherType, the controller's own field is named instead.
TEST_F(AnimTest, ABrokenClipIsReportedInItsOwnFile) {
  Write("clips/broken.json", Clip(Curve(Key("1") + "," + Key("0"))));
  Write("c.json", Base(R"({ "name": "A", "clip": "clips/broken.json" })"));
  try {
    library_->LoadAsset("c.json");
    FAIL() << "loaded";
  } catch (const ml::ContentError& e) {
    EXPECT_EQ(e.file(), "clips/broken.json");
    EXPECT_EQ(e.jsonPath(), "/curves/0/keys/1/time");
  }
}

TEST_F(AnimTest, AMissingClipFileIsReported) {
  Write("c.json", Base(R"({ "name": "A", "clip": "clips/missing.json" })"));
  // Only the kind of exception is checked here, not the file or path it carries.
  EXPECT_THROW(library_->LoadAsset("c.json"), ml::ContentError);
}

TEST_F(AnimTest, AnAnimatorInASceneFileLoadsItsController) {
  Write("clips/up.json", HoldClip("Body", "Position", "[0, 3, 0]"));
  Write("c.json", Base(R"({ "name": "Up", "clip": "clips/up.json" })"));
  Write("hero.json", R"({ "name": "Hero", "children": [ { "name": "Body" } ],
      "components": [ { "type": "Animator", "controller": "c.json", "speed": 2 } ] })");
  // Loading the prefab pulls in the whole chain, from hero.json to c.json to clips/up.json, so all
  // three must be written before this.
  const auto& prefab = library_->Load<ml::Template>("hero.json");
  ml::SceneObject& hero = ml::Instantiate(prefab);
  auto* animator = hero.GetComponent<ml::Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->speed, 2.0f);
  // 0.1 seconds at the default step of 0.1 is one frame, enough for the animator to pose the bone
  // once.
  Run(0.1f);
  // The clip holds one value throughout, so the pose is the same at any time and the doubled speed
  // does not alter it. Comparing exactly works because 0 and 3 have exact float values.
  EXPECT_EQ(hero.Find("Body")->transform().localPosition(), glm::vec3(0, 3, 0));
}

}  // namespace
}  // namespace animtest
