// The shipped obstacles and enemies on one course, played through with the shipped
// runner: once with a body that passes everything, once with one that fails it all.
#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/assets/ContentLibrary.h"
#include "engine/assets/Template.h"
#include "engine/core/Scene.h"
#include "game/core/MorphingSettings.h"
#include "game/core/NumericIndicator.h"
#include "game/player/Player.h"
#include "game/player/TouchInput.h"
#include "game/track/Enemy.h"
#include "tests/game/GameFixture.h"

namespace {

using game::GameClass;

// Loads the real content and plays the whole course, so a change to the shipped templates or
// settings can fail these tests as well as a change to the code. Play runs the course to its end,
// and the tests then judge the run from the trace events it left.
class Course : public gametest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The copy is static and outlives a fixture, so it is reset before each test as well as after
    // it.
    game::Enemy::modifiersListCopy.reset();
    library = std::make_unique<ml::ContentLibrary>(ML_CONTENT_DIR);
    library->Install();
    ml::SceneObject& control = scene->CreateObject("TouchInput");
    auto& touch = control.AddComponent<game::TouchInput>();
    touch.gameSettingsAsset = &library->Load<game::GameSettings>("assets/gameSettings.json");
    touch.morphingSettingsAsset =
        &library->Load<game::MorphingSettings>("assets/morphingSettings.json");
    touch.playerParams = &library->Load<game::PlayerParams>("assets/playerParams.json");
    // The TouchInput goes live before the runner and the level are made, since it is what
    // publishes the settings to GameClass. Play later reads the morphing settings from there.
    scene->Activate(control);
    runner = ml::Instantiate(library->Load<ml::Template>("templates/player.json"))
                 .GetComponent<game::Player>();
    ml::Instantiate(library->Load<ml::Template>("templates/levels/course.json"));
    Step();
  }
  void TearDown() override {
    // Dropped before the base fixture tears the scene down, as the list refers to gates that live
    // in that scene.
    game::Enemy::modifiersListCopy.reset();
    GameFixture::TearDown();
  }

  // What the lobby's play button does, with the body and the number given: the enemies
  // measure themselves by the gates, then the run starts.
  void Play(float layers, int number) {
    // Each body layer gets the same value, so one number decides whether the body passes or fails
    // the obstacles: 0.6 passes them and 0.0 fails them.
    for (game::MorphingSetting& s : GameClass::morphingSettings->morphingSettings)
      s.currentValue = layers;
    GameClass::numericIndicator->IndicatorValue(number);
    // The enemies work out their power from this copy when playButtonEvent fires, so it must be
    // filled before the event. StartLevel comes last, when the powers are already known.
    game::Enemy::modifiersListCopy = GameClass::modifiersList;
    GameClass::playButtonEvent.Invoke();
    runner->StartLevel();
    // The frame limit is one minute at 60 frames a second. If the runner gets stuck, the loop ends
    // with frames at the limit, and the tests' check on frames reports it.
    while (runner->transform().position().z < 150.0f && frames < 60 * 60) {
      Step();
      ++frames;
    }
  }

  // The obstacles' begin and end events, in order.
  std::vector<std::string> Announcements() {
    // Begins are gathered before ends, and the sort by time below is stable. A begin and an end
    // with the same time therefore keep the begin first.
    std::vector<std::pair<double, std::string>> all;
    for (const char* event : {"obstacle_begin", "obstacle_end"}) {
      for (const auto& j : TraceEvents(event))
        all.emplace_back(j["t"].get<double>(),
                         std::string(event == std::string("obstacle_begin") ? "+" : "-") +
                             j["obstacle"].get<std::string>());
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto& [t, name] : all) names.push_back(name);
    return names;
  }

  std::unique_ptr<ml::ContentLibrary> library;
  game::Player* runner = nullptr;
  int frames = 0;
};

// Each end follows directly on its own begin, so this order also checks that no obstacle starts
// before the one ahead of it has ended.
const std::vector<std::string> kOrder = {
    "+BRICK WALL", "-BRICK WALL", "+MOAT", "-MOAT", "+DIRT", "-DIRT", "+TRAMPOLINE", "-TRAMPOLINE"};

TEST_F(Course, APassingBodyChargesSwimsNothingWadesFastFliesFarAndBeatsBothEnemies) {
  // Opened before Play, so the events of the whole run are in the trace.
  OpenTrace();
  Play(0.6f, 400);
  EXPECT_LT(frames, 60 * 60) << "the runner reached the end of the course";
  const auto walls = TraceEvents("wall");
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(walls[0]["whole"], true);
  EXPECT_TRUE(TraceEvents("swim").empty());
  const auto mud = TraceEvents("mud");
  ASSERT_EQ(mud.size(), 2u);
  EXPECT_EQ(mud[0]["slow"], false);
  const auto jumps = TraceEvents("jump");
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ(jumps[0]["long"], true);
  const auto powers = TraceEvents("enemy_power");
  ASSERT_EQ(powers.size(), 2u);
  EXPECT_EQ(powers[1]["big"], true);
  // The number grows with each win: 400 + 50 = 450 after the small enemy, then 450 + 80 = 530
  // after the big one.
  const auto punches = TraceEvents("enemy");
  ASSERT_EQ(punches.size(), 2u);
  EXPECT_EQ(punches[0]["won"], true);
  EXPECT_EQ(punches[0]["number"], 450);
  EXPECT_EQ(punches[1]["won"], true);
  EXPECT_EQ(punches[1]["number"], 530);
  EXPECT_EQ(Announcements(), kOrder);
}

TEST_F(Course, AFailingBodyBoxesSwimsWadesFallsShortAndLosesToBothEnemies) {
  OpenTrace();
  Play(0.0f, 100);
  EXPECT_LT(frames, 60 * 60) << "the runner reached the end of the course";
  const auto walls = TraceEvents("wall");
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(walls[0]["whole"], false);
  // Two events make one swim: the first turns it on, the second turns it off.
  const auto swims = TraceEvents("swim");
  ASSERT_EQ(swims.size(), 2u);
  EXPECT_EQ(swims[0]["on"], true);
  EXPECT_EQ(swims[1]["on"], false);
  const auto mud = TraceEvents("mud");
  ASSERT_EQ(mud.size(), 2u);
  EXPECT_EQ(mud[0]["slow"], true);
  const auto jumps = TraceEvents("jump");
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ(jumps[0]["long"], false);
  const auto powers = TraceEvents("enemy_power");
  ASSERT_EQ(powers.size(), 2u);
  // The course's gates are not set up, so they are worth nothing: 100 against 100,
  // and an equal number is the enemy's win.
  EXPECT_EQ(powers[0]["power"], 100);
  // Losing takes 50 from 100 and leaves 50. The second loss would go below zero or to it, and the
  // number stops at 0.
  const auto punches = TraceEvents("enemy");
  ASSERT_EQ(punches.size(), 2u);
  EXPECT_EQ(punches[0]["won"], false);
  EXPECT_EQ(punches[0]["number"], 50);
  EXPECT_EQ(punches[1]["won"], false);
  EXPECT_EQ(punches[1]["number"], 0) << "the number never shows below 0";
  EXPECT_EQ(Announcements(), kOrder);
}

}  // namespace
