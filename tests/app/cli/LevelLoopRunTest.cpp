// The level loop end to end through the real start-up, content and headless runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Bootstrap.h"
#include "game/core/GameClass.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;

class LevelLoopRun : public ::testing::Test {
 protected:
  // The process id and the test's name together keep tests that run side by side, or one after
  // another, out of each other's files.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("ml-loop-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a folder left by a run that died before TearDown may
    // still stand here, with saved values that would change where a test starts.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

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
    // The runs of one test share this file while each names its own trace: what one run saves, the
    // next one loads. A test that needs a fresh start deletes it between runs.
    options.prefs = (dir / "prefs.json").string();
    options.trace = (dir / traceName).string();
    options.frames = frames;
    {
      // The inner block destroys the hooks and then the Bootstrap before the trace is read back.
      // The hooks hold references to bootstrap, so they must not outlive it.
      app::Bootstrap bootstrap(options, nullptr);
      ml::AppHooks hooks;
      hooks.start = [&](ml::SystemList systems) {
        return bootstrap.Start("headless", std::move(systems));
      };
      hooks.beforeFrame = [&] { bootstrap.BeforeFrame(); };
      hooks.finish = [&](long long n) { bootstrap.Finish(n); };
      ml::RunOptions run;
      run.frames = frames;
      // EXPECT rather than ASSERT, whose plain return does not compile in a function with a
      // result. A failed run therefore still hands back whatever trace there is.
      EXPECT_EQ(ml::RunHeadless(run, hooks), 0);
    }
    // If there is no trace file the stream does not open and the result is an empty string, which
    // Lines turns into no lines.
    std::ifstream in(dir / traceName);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Expects one JSON value on each line; parse throws on anything else, a blank line included, and
  // that fails the test.
  static std::vector<nlohmann::json> Lines(const std::string& trace) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  fs::path dir;
};

TEST_F(LevelLoopRun, WinsSavesReloadsAndStartsTheNextLevel) {
  const auto lines = Lines(Run("first.jsonl", 900));
  // The milestones, in order; other events may come between them.
  const std::vector<std::function<bool(const nlohmann::json&)>> milestones = {
      [](const auto& j) {
        // The event is tested first so that && stops before fields other events may lack: on a
        // const json, operator[] requires the key to exist.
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
  // Index of the milestone waited for. A line can meet only that one, so an event that comes too
  // early does not count: a reload before the save leaves next at 4, and the message names that
  // milestone.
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
  const auto lines = Lines(Run("game.jsonl", 1500, "Game", true));
  int gates = 0;
  bool won = false;
  bool completed = false;
  bool next = false;
  for (const auto& j : lines) {
    // Gates count only until the duel is won, since the trace may run on into the next level and
    // its gates. The three flags latch, so their order is not checked here.
    gates += j["event"] == "gate" && !won;
    won = won || (j["event"] == "duel_end" && j["winner"] == "player");
    completed = completed ||
                (j["event"] == "analytics" && j["status"] == "complete" && j["name"] == "Level0");
    next = next || (j["event"] == "level_start" && j["levelN"] == 1);
  }
  EXPECT_EQ(gates, 3) << "one gate of each of the first level's three pairs";
  EXPECT_TRUE(won) << "the bot's taps (seed 1) win this duel";
  EXPECT_TRUE(completed);
  EXPECT_TRUE(next) << "the bot pressed the victory panel's button";
}

TEST_F(LevelLoopRun, TheSocialOverlayPausesTheGameUntilItCloses) {
  // The release at frame 31 makes the press at frame 90 a new one: the first opens the overlay,
  // the second closes it, and 30 of the 120 frames remain for time to move on.
  std::ofstream(dir / "keys.jsonl") << R"({"frame": 30, "type": "key_down", "key": "O"}
{"frame": 31, "type": "key_up", "key": "O"}
{"frame": 90, "type": "key_down", "key": "O"})";
  const auto lines =
      Lines(Run("overlay.jsonl", 120, "LoopDemo", false, (dir / "keys.jsonl").string()));
  // -1 stands for an event that never came. The check that shownAt is above 0 is needed, as two
  // missing events would otherwise compare equal.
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
  // A level won in the first run would be saved and the second would start from it, so the file
  // goes. Run sets no seed; both runs take the default one.
  fs::remove(dir / "prefs.json");
  const std::string second = Run("b.jsonl", 600);
  // Two empty traces would also be equal.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  // Physics, particles, the bot's finger and the random drops too.
  EXPECT_EQ(Run("c.jsonl", 400, "EngineDemo", true), Run("d.jsonl", 400, "EngineDemo", true));
}

}  // namespace
