// The level loop end to end through the real start-up, content and headless runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Bootstrap.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameClass.h"
#include "game/player/Player.h"
#include "game/track/Modifier.h"
#include "game/track/Obstacle.h"
#include "platform/Platform.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// An obstacle for levels that have none of their own: it registers as the obstacles do
// and says when the runner enters and leaves it, but never stops the runner.
class FixtureObstacle : public game::GameClass {
 public:
  std::string kind;

 protected:
  void OnCreate() override { game::Obstacle::Register(sceneObject(), kind); }
  void OnFrame() override {
    const game::Player* runner = player.Get();
    if (!runner || left_) return;
    const float z = runner->transform().position().z;
    const float at = transform().position().z;
    if (!inside_ && z > at - 1.0f) {
      inside_ = true;
      obstacleBegin.Invoke();
    } else if (inside_ && z > at + 1.0f) {
      left_ = true;
      obstacleEnd.Invoke();
    }
  }

 private:
  bool inside_ = false;
  bool left_ = false;
};

struct FixtureSpot {
  const char* object;
  const char* kind;
  float z;
  game::MorphingNames layer;  // the layer that must be big enough to pass
  float minValue;
};

// Registered out of track order, each after one of the first level's gate pairs
// (z 15, 30, 45): legs pass the moat, hands the wall, the neck the trampoline.
constexpr FixtureSpot kFixtureObstacles[] = {
    {"FixtureWall", "BRICK WALL", 37.0f, game::MorphingNames::MorphHands, 0.1f},
    {"FixtureMoat", "MOAT", 22.0f, game::MorphingNames::MorphLegs, 0.1f},
    {"FixtureTrampoline", "TRAMPOLINE", 50.0f, game::MorphingNames::MorphNeck, 0.1f},
};

// Puts the fixture obstacles on a level that registered none, before the lobby's
// first frame sorts and shows them.
void AddFixtureObstaclesIfNone() {
  if (game::GameClass::obstaclesList && !game::GameClass::obstaclesList->empty()) return;
  ml::Scene& scene = ml::SceneManager::Get().activeScene();
  for (const FixtureSpot& spot : kFixtureObstacles) {
    ml::SceneObject& object = scene.CreateObject(spot.object);
    object.transform().SetPosition({0.0f, 0.0f, spot.z});
    object.AddComponent<game::Obstacle>().passingMorphings = {{spot.layer, spot.minValue}};
    object.AddComponent<FixtureObstacle>().kind = spot.kind;
    scene.Activate(object);
  }
}

class LevelLoopRun : public support::ScratchTest {
 protected:
  // One process's run: the shared game state starts as a fresh process's would.
  std::string Run(const std::string& traceName, int frames, const std::string& scene = "LoopDemo",
                  bool autoplay = false, const std::string& script = "") {
    game::GameClass::ResetProcessStateForTests();
    app::Options options;
    options.headless = true;
    options.scene = scene;
    options.autoplay = autoplay;
    options.script = script;
    options.content = ML_CONTENT_DIR;
    options.prefs = (dir / "prefs.json").string();
    options.trace = (dir / traceName).string();
    options.frames = frames;
    options.picks = picks;
    options.seed = seed;
    {
      app::Bootstrap bootstrap(options, nullptr);
      ml::AppHooks hooks;
      hooks.start = [&](ml::SystemList systems) {
        const bool started = bootstrap.Start("headless", std::move(systems));
        if (started && afterStart) afterStart();
        return started;
      };
      long long frame = 0;
      hooks.beforeFrame = [&] {
        bootstrap.BeforeFrame();
        if (beforeFrame) beforeFrame(++frame);
      };
      hooks.finish = [&](long long n) { bootstrap.Finish(n); };
      ml::RunOptions run;
      run.frames = frames;
      EXPECT_EQ(ml::RunHeadless(run, hooks), 0);
    }
    std::ifstream in(dir / traceName);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static std::vector<nlohmann::json> Lines(const std::string& trace) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  unsigned long long seed = 1;
  std::vector<std::string> picks;              // the bot's lobby picks
  std::function<void()> afterStart;            // once the first scene is built
  std::function<void(long long)> beforeFrame;  // with the number of the coming frame
};

TEST_F(LevelLoopRun, WinsSavesReloadsAndStartsTheNextLevel) {
  const auto lines = Lines(Run("first.jsonl", 900));
  // The milestones, in order; other events may come between them.
  const std::vector<std::function<bool(const nlohmann::json&)>> milestones = {
      [](const auto& j) {
        return j["event"] == "level_start" && j["levelN"] == 0 && j["caption"] == "LEVEL 1";
      },
      [](const auto& j) {
        return j["event"] == "analytics" && j["status"] == "start" && j["name"] == "Level0";
      },
      [](const auto& j) {
        return j["event"] == "analytics" && j["status"] == "complete" && j["name"] == "Level0";
      },
      [](const auto& j) {
        return j["event"] == "panel" && j["name"] == "victory" && j["shown"] == true;
      },
      [](const auto& j) { return j["event"] == "prefs_saved" && j["LevelN"] == 1; },
      [](const auto& j) { return j["event"] == "reload"; },
      [](const auto& j) {
        return j["event"] == "level_start" && j["levelN"] == 1 && j["caption"] == "LEVEL 2";
      },
      [](const auto& j) {
        return j["event"] == "analytics" && j["status"] == "start" && j["name"] == "Level1";
      },
      [](const auto& j) { return j["event"] == "end" && j["frames"] == 900; },
  };
  size_t next = 0;
  for (const auto& line : lines) {
    if (next < milestones.size() && milestones[next](line)) ++next;
  }
  EXPECT_EQ(next, milestones.size()) << "stopped before milestone " << next;

  const auto again = Lines(Run("second.jsonl", 5));
  auto start = std::find_if(again.begin(), again.end(),
                            [](const auto& j) { return j["event"] == "level_start"; });
  ASSERT_NE(start, again.end());
  EXPECT_EQ((*start)["caption"], "LEVEL 2") << "the saved level is where the next run starts";
}

TEST_F(LevelLoopRun, EveryEngineLayerShowsInTheDemoScene) {
  const auto lines = Lines(Run("demo.jsonl", 600, "EngineDemo", true));
  std::set<std::string> events;
  for (const auto& j : lines) events.insert(j["event"].get<std::string>());
  // contacts: physics and touch steering; blast: bodies and overlap; wave: the bot
  // tapping a UI button; anim event: a clip event; camera: priorities; sound; haptic.
  for (const char* e : {"demo_contact", "demo_blast", "demo_wave", "demo_anim_event", "demo_camera",
                        "sound", "haptic"}) {
    EXPECT_TRUE(events.count(e)) << e;
  }
}

TEST_F(LevelLoopRun, TheBotRunsTheGamesFirstLevelThroughGatesBeatsTheBossAndGoesOn) {
  afterStart = AddFixtureObstaclesIfNone;
  seed = 2;  // the bot's picks and taps with this seed win the duel
  const auto lines = Lines(Run("game.jsonl", 2400, "Game", true));
  int gates = 0;
  bool won = false;
  bool completed = false;
  bool next = false;
  for (const auto& j : lines) {
    gates += j["event"] == "gate" && !won;
    won = won || (j["event"] == "duel_end" && j["winner"] == "player");
    completed = completed ||
                (j["event"] == "analytics" && j["status"] == "complete" && j["name"] == "Level0");
    next = next || (j["event"] == "level_start" && j["levelN"] == 1);
  }
  EXPECT_EQ(gates, 3) << "one gate of each of the first level's three pairs";
  EXPECT_TRUE(won) << "the bot's taps (seed 2) win this duel";
  EXPECT_TRUE(completed);
  EXPECT_TRUE(next) << "the bot pressed the victory panel's button";
}

TEST_F(LevelLoopRun, TheSocialOverlayPausesTheGameUntilItCloses) {
  std::ofstream(dir / "keys.jsonl") << R"({"frame": 30, "type": "key_down", "key": "O"}
{"frame": 31, "type": "key_up", "key": "O"}
{"frame": 90, "type": "key_down", "key": "O"})";
  const auto lines =
      Lines(Run("overlay.jsonl", 120, "LoopDemo", false, (dir / "keys.jsonl").string()));
  double shownAt = -1;
  double hiddenAt = -1;
  for (const auto& j : lines) {
    if (j["event"] == "social" && j["call"] == "overlay_shown") shownAt = j["t"];
    if (j["event"] == "social" && j["call"] == "overlay_hidden") hiddenAt = j["t"];
  }
  EXPECT_GT(shownAt, 0.0);
  EXPECT_EQ(hiddenAt, shownAt) << "no scene time passes under the overlay";
  EXPECT_GT(lines.back()["t"].get<double>(), hiddenAt) << "time runs again once it closes";
}

TEST_F(LevelLoopRun, TheSameSeedGivesTheSameTraceByteForByte) {
  const std::string first = Run("a.jsonl", 600);
  fs::remove(dir / "prefs.json");
  const std::string second = Run("b.jsonl", 600);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  // Physics, particles, the bot's finger and the random drops too.
  EXPECT_EQ(Run("c.jsonl", 400, "EngineDemo", true), Run("d.jsonl", 400, "EngineDemo", true));
}

TEST_F(LevelLoopRun, TheBotPicksThroughTheLobbyAndTheGatesAreSetUpFromItsPicks) {
  picks = {"Neck", "Legs", "Hands"};
  afterStart = AddFixtureObstaclesIfNone;
  // What the level registered, read once the lobby has sorted it (before the run
  // consumes the obstacle list).
  std::vector<std::pair<std::string, float>> obstacles;
  std::vector<float> gates;
  beforeFrame = [&](long long frame) {
    if (frame != 2) return;
    for (const game::ObstacleItem& item : *game::GameClass::obstaclesList) {
      obstacles.emplace_back(item.obstacle->sceneObject().name(), item.z);
    }
    for (const auto& gate : *game::GameClass::modifiersList) {
      gates.push_back(gate->transform().position().z);
    }
  };
  const auto lines = Lines(Run("lobby.jsonl", 1900, "Game", true));  // the first run, 30 s
  ASSERT_FALSE(obstacles.empty());

  std::vector<nlohmann::json> picked, plays, setups, alarms;
  bool duel = false;
  for (const auto& j : lines) {
    if (j["event"] == "duel_start") duel = true;
    if (duel) continue;  // the first run only
    if (j["event"] == "pick") picked.push_back(j);
    if (j["event"] == "play") plays.push_back(j);
    if (j["event"] == "gate_setup") setups.push_back(j);
    if (j["event"] == "alarm" && j.contains("name")) alarms.push_back(j["name"]);
  }
  EXPECT_TRUE(duel) << "the run reaches the boss";
  ASSERT_EQ(picked.size(), 3u);
  for (size_t i = 0; i < picked.size(); ++i) {
    EXPECT_EQ(picked[i]["param"], picks[i]);
    EXPECT_EQ(picked[i]["picked"], true);
    EXPECT_EQ(picked[i]["count"], i + 1);
  }
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0]["params"], nlohmann::json(picks));

  // Every gate before the last obstacle is set up by the nearest obstacle beyond it,
  // with one of the picks; both gates of a pair share its z.
  for (const float z : gates) {
    const auto beyond = std::find_if(obstacles.begin(), obstacles.end(),
                                     [&](const auto& o) { return z < o.second; });
    const size_t count = std::count_if(setups.begin(), setups.end(), [&](const auto& j) {
      return std::abs(j["z"].template get<double>() - z) < 1e-3;
    });
    SCOPED_TRACE(testing::Message() << "gate at z " << z);
    if (beyond == obstacles.end()) {
      EXPECT_EQ(count, 0u) << "a gate beyond the last obstacle keeps its template look";
      continue;
    }
    EXPECT_EQ(count, 2u) << "the pair is set up once";
    for (const auto& j : setups) {
      if (std::abs(j["z"].get<double>() - z) >= 1e-3) continue;
      EXPECT_EQ(j["obstacle"], beyond->first);
      EXPECT_NE(std::find(picks.begin(), picks.end(), j["param"]), picks.end());
    }
  }
  // The alarm names the obstacles nearest first, whatever order they registered in.
  std::vector<std::pair<std::string, float>> nearest = obstacles;
  std::sort(nearest.begin(), nearest.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_EQ(obstacles, nearest) << "the lobby sorted the list";
  ASSERT_FALSE(alarms.empty());
  EXPECT_EQ(alarms.size(), obstacles.size());
  for (size_t i = 0; i < alarms.size() && i < obstacles.size(); ++i) {
    const auto spot = std::find_if(std::begin(kFixtureObstacles), std::end(kFixtureObstacles),
                                   [&](const auto& f) { return obstacles[i].first == f.object; });
    if (spot != std::end(kFixtureObstacles)) {
      EXPECT_EQ(alarms[i], spot->kind);
    }
  }
}

TEST_F(LevelLoopRun, ASecondPressOfPlaySetsNothingUpAgain) {
  // Three picks, then play twice in quick succession, before the lobby slides away.
  std::ofstream(dir / "taps.jsonl") << R"({"frame": 10, "type": "down", "x": 0.1, "y": 0.865}
{"frame": 12, "type": "up", "x": 0.1, "y": 0.865}
{"frame": 20, "type": "down", "x": 0.3, "y": 0.865}
{"frame": 22, "type": "up", "x": 0.3, "y": 0.865}
{"frame": 30, "type": "down", "x": 0.5, "y": 0.865}
{"frame": 32, "type": "up", "x": 0.5, "y": 0.865}
{"frame": 60, "type": "down", "x": 0.5, "y": 0.665}
{"frame": 61, "type": "up", "x": 0.5, "y": 0.665}
{"frame": 62, "type": "down", "x": 0.5, "y": 0.665}
{"frame": 63, "type": "up", "x": 0.5, "y": 0.665})";
  afterStart = AddFixtureObstaclesIfNone;
  int secondPressOnPlay = 0;
  beforeFrame = [&](long long frame) {
    if (frame != 62 && frame != 63) return;
    const auto* ui = ml::SceneManager::Get().FindSystem<ml::UiSystem>();
    const ml::UiHit hit = ui->HitTest(ui->screenSize() * glm::vec2(0.5f, 0.665f));
    secondPressOnPlay += hit.button && hit.button->sceneObject().name() == "Play";
  };
  const auto lines = Lines(Run("twice.jsonl", 120, "Game", false, (dir / "taps.jsonl").string()));
  EXPECT_EQ(secondPressOnPlay, 2) << "the second press lands on the play button";
  int plays = 0;
  int setups = 0;
  for (const auto& j : lines) {
    plays += j["event"] == "play";
    setups += j["event"] == "gate_setup";
  }
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(setups, 6) << "the three pairs before the last obstacle, once each";
}

}  // namespace
