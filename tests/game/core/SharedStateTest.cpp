/*
 * Exercises the static state shared across the game and the helpers around it: trace text,
 * transform edits, haptics, saved preferences, the reset by Init, obstacles and tween cancelling.
 * Tests set GameClass fields directly, call one operation and check what changed and what stayed.
 * Where preferences matter, RestartServices separates values that reached the store from those
 * held only in memory. The trace-line test needs no engine and runs without the fixture.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "game/core/Saving.h"
#include "game/core/Trace.h"
#include "game/core/Transformation.h"
#include "tests/game/GameFixture.h"

namespace {

using game::GameClass;
using game::TraceValue;
using gametest::GameFixture;
// Passed as a component, NaN means "leave this one as it is".
constexpr float NaN = GameClass::NaN;

TEST(TraceLine, FormatsValuesCollectionsAndNesting) {
  struct Case {
    std::vector<TraceValue> values;
    const char* line;
  };
  // Top-level values are joined by spaces without brackets, while nested lists get brackets and
  // commas. A null prints as nothing but keeps its separator, hence the leading space in " x". No
  // values give an empty line, but one empty list gives "[]".
  const std::vector<Case> cases = {
      {{1, std::vector<int>{2, 3}, "a"}, "1 [2, 3] a"},
      {{TraceValue::List({std::vector<int>{1, 2}, std::vector<int>{3}})}, "[[1, 2], [3]]"},
      {{}, ""},
      {{nullptr, "x"}, " x"},
      {{1.5f, true, std::string("hi")}, "1.5 true hi"},
      {{TraceValue::List({})}, "[]"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::Trace::Line(c.values), c.line);
}

TEST_F(GameFixture, PrintOfOneListLogsTheListItselfNotItsElements) {
  // A lone list is logged as its type and size; beside other values, as on the next line, its
  // elements are written out.
  GameClass::print({std::vector<int>{2, 3}});
  GameClass::print({1, std::vector<int>{2, 3}, "a"});
  GameClass::print({});
  EXPECT_EQ(logLines, (std::vector<std::string>{"List(2)", "1 [2, 3] a", ""}));
}

TEST_F(GameFixture, TransformHelpersKeepNaNComponents) {
  ml::SceneObject& parent = scene->CreateObject("Parent");
  ml::SceneObject& child = scene->CreateObject("Child", &parent);
  // With the parent at x 1 and the child at local x 2, the child's world x is 3.
  parent.transform().SetLocalPosition({1, 0, 0});
  child.transform().SetLocalPosition({2, 3, 4});
  child.transform().SetLocalEulerAngles({10, 20, 30});
  ml::Transform& t = child.transform();

  // The result is in world space: x stays 3 and z stays 4, while the local x checked next is still
  // 2.
  EXPECT_EQ(GameClass::SetPosition(t, NaN, 5, NaN), glm::vec3(3, 5, 4));
  EXPECT_EQ(t.localPosition(), glm::vec3(2, 5, 4)) << "only the world y changed";
  // Local x goes from 2 to 3, y keeps the 5 set above, and adding 0 leaves z at 4.
  EXPECT_EQ(GameClass::AddLocalPosition(t, 1, NaN, 0), glm::vec3(3, 5, 4));
  const glm::vec3 e = GameClass::SetLocalRotation(t, NaN, 30, NaN);
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 30, 1e-3);
  EXPECT_NEAR(e.z, 30, 1e-3);
  EXPECT_NEAR(t.localEulerAngles().y, 30, 1e-3);
  // The scale starts at 1 on each axis, so the sums are 2, an untouched 1 and 0.5.
  EXPECT_EQ(GameClass::AddScale(t, 1, NaN, -0.5f), glm::vec3(2, 1, 0.5f));
}

TEST_F(GameFixture, UnknownTransformFieldChangesNothing) {
  ml::Transform& t = scene->CreateObject("T").transform();
  t.SetLocalPosition({1, 2, 3});
  // For an unknown field the result comes from the arguments alone, with NaN turned into 0. It
  // does not fall back on the transform's own x, which is 1.
  EXPECT_EQ(game::Transformation::SetTransform(7, t, NaN, 2, 3, true), glm::vec3(0, 2, 3));
  EXPECT_EQ(game::Transformation::SetTransform(-1, t, 4, NaN, 6, false), glm::vec3(4, 0, 6));
  EXPECT_EQ(t.localPosition(), glm::vec3(1, 2, 3));
}

class HapticChoice : public GameFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(HapticChoice, PicksThePatternPerPlatformAndHonoursTheSwitch) {
  android = GetParam();
  // The platform flag is set before the restart so that the new services start with it, and the
  // hook is installed afterwards, on the services then in use.
  RestartServices();
  std::vector<ml::HapticPattern> played;
  services->haptics().SetPlatformHook([&](ml::HapticPattern p) { played.push_back(p); });
  GameClass::Haptic(game::HapticType::Light);
  GameClass::Haptic(game::HapticType::Strong);
  GameClass::Haptic(game::HapticType::Win);
  GameClass::Haptic(game::HapticType::Lose);
  // A value outside the four kinds plays nothing, so the expected list has no entry for it.
  GameClass::Haptic(static_cast<game::HapticType>(9));
  GameClass::hapticEnabled = false;
  // With the switch off this second strong call is silent, so only the first one appears in the
  // list.
  GameClass::Haptic(game::HapticType::Strong);
  const auto strong = android ? ml::HapticPattern::MediumImpact : ml::HapticPattern::HeavyImpact;
  EXPECT_EQ(played, (std::vector<ml::HapticPattern>{ml::HapticPattern::LightImpact, strong,
                                                    ml::HapticPattern::Success,
                                                    ml::HapticPattern::Failure}));
}

INSTANTIATE_TEST_SUITE_P(Platforms, HapticChoice, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Android" : "Elsewhere"; });

TEST_F(GameFixture, AFreshInstallReadsSoundOnHapticsOnLevelZero) {
  // The fields start opposite to the expected defaults, so the checks pass only if Load really
  // overwrites them.
  GameClass::soundEnabled = false;
  GameClass::hapticEnabled = false;
  GameClass::levelN = 9;
  game::Saving::Load();
  EXPECT_TRUE(GameClass::soundEnabled);
  EXPECT_TRUE(GameClass::hapticEnabled);
  EXPECT_EQ(GameClass::levelN, 0);
}

TEST_F(GameFixture, LoadingKeepsTheSavedKeysInMemoryAndWritesNothing) {
  game::Saving::Load();
  const ml::Preferences& store = services->preferences();
  for (const char* key : {"SoundEnabled", "HapticEnabled", "LevelN"})
    EXPECT_TRUE(store.HasKey(key)) << key << " is added by the first save, in a frame";
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(store.GetInt("LevelN", -1), 0);
  // The restart drops what was only in memory, so a key still present afterwards would have come
  // from a write.
  RestartServices();
  EXPECT_FALSE(services->preferences().HasKey("LevelN")) << "loading wrote the store";
}

TEST_F(GameFixture, AnyNonZeroSwitchReadsAsOnAndIsWrittenBackAsOne) {
  ml::Preferences& store = services->preferences();
  // 7 reads as on and is saved as 1, because the switch is held as a bool in between.
  store.SetInt("SoundEnabled", 7);
  store.SetInt("HapticEnabled", 0);
  store.SetInt("LevelN", 4);
  game::Saving::Load();
  EXPECT_TRUE(GameClass::soundEnabled);
  EXPECT_FALSE(GameClass::hapticEnabled);
  EXPECT_EQ(GameClass::levelN, 4);

  game::Saving::Save();
  RestartServices();
  EXPECT_EQ(services->preferences().GetInt("SoundEnabled", -1), 1);
  EXPECT_EQ(services->preferences().GetInt("HapticEnabled", -1), 0);
  EXPECT_EQ(services->preferences().GetInt("LevelN", -1), 4);
}

TEST_F(GameFixture, InitResetsTheSlotsButKeepsEventsAndPicks) {
  GameClass::levelN = 5;
  GameClass::started = true;
  GameClass::locationN = 2;
  GameClass::soundEnabled = false;
  // Puts an entry in the list first, so the reset is seen to remove the list itself rather than
  // just empty it.
  GameClass::AddObstacle({nullptr, "MOAT", 12.0f});
  GameClass::selectedParams = std::vector<std::string>{"Legs"};
  GameClass::morphingValue = 3;
  int heard = 0;
  // The listener is added before Init, so hearing the event afterwards proves that Init kept it.
  GameClass::obstacleEnd.AddListener([&] { ++heard; });
  GameClass::Init();
  EXPECT_EQ(GameClass::levelN, 0);
  EXPECT_FALSE(GameClass::started);
  EXPECT_EQ(GameClass::locationN, -1);
  EXPECT_TRUE(GameClass::soundEnabled);
  EXPECT_FALSE(GameClass::obstaclesList.has_value());
  EXPECT_EQ(GameClass::selectedParams, std::vector<std::string>{"Legs"});
  EXPECT_EQ(GameClass::morphingValue, 3);
  GameClass::obstacleEnd.Invoke();
  EXPECT_EQ(heard, 1);
}

TEST_F(GameFixture, AddObstacleCreatesTheListAndKeepsDuplicatesInOrder) {
  EXPECT_FALSE(GameClass::obstaclesList.has_value());
  GameClass::AddObstacle({nullptr, "MOAT", 30.0f});
  GameClass::AddObstacle({nullptr, "DIRT", 10.0f});
  GameClass::AddObstacle({nullptr, "MOAT", 30.0f});
  ASSERT_TRUE(GameClass::obstaclesList.has_value());
  // The second MOAT equals the first in name and number, yet it is kept as a third entry.
  ASSERT_EQ(GameClass::obstaclesList->size(), 3u);
  EXPECT_EQ((*GameClass::obstaclesList)[1].name, "DIRT");
}

TEST_F(GameFixture, CancelTweeningByIdZeroDoesNothingAndByObjectStopsItsTweens) {
  ml::SceneObject& o = scene->CreateObject("O");
  scene->Activate(o);
  const int id = ml::Tween::MoveX(o, 5.0f, 1.0f).id();
  // The delayed call is tied to no object, so cancelling the tweens of the object must leave it
  // running until its own id is cancelled.
  const int other = ml::Tween::DelayedCall(1.0f, [] {}).id();
  GameClass::CancelTweening(0);
  EXPECT_TRUE(ml::Tween::IsTweening(id));
  GameClass::CancelTweening(o);
  EXPECT_FALSE(ml::Tween::IsTweening(id));
  EXPECT_TRUE(ml::Tween::IsTweening(other));
  GameClass::CancelTweening(other);
  EXPECT_FALSE(ml::Tween::IsTweening(other));
}

}  // namespace
