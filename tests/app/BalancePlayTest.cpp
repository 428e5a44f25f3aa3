// The balance check's plays, in one process: each starts as a fresh run would, reads
// what a traced run writes, and leaves no file and no output behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Balance.h"
#include "app/Bootstrap.h"
#include "game/core/GameClass.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;

class BalancePlay : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes running side by side apart, and the
  // first remove_all clears what an earlier process with the same id left. The environment
  // variable is set before a test body makes its Balance or Bootstrap.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ml-balance-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Where the player's own preferences and analytics would go.
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    options.content = ML_CONTENT_DIR;
  }
  void TearDown() override { fs::remove_all(dir); }

  // The same play as a person would run it: `morphlane --headless --autoplay --level N
  // --seed S --trace FILE`, tallied from the file up to the duel's end.
  app::PlayOutcome TracedRun(const app::BalancePlay& play) {
    // Game state is shared by the whole process, so without this reset the run would begin with
    // whatever the plays before it left.
    game::GameClass::ResetProcessStateForTests();
    app::Options run;
    run.headless = true;
    run.autoplay = true;
    run.content = ML_CONTENT_DIR;
    run.level = play.levelN;
    run.seed = play.seed;
    run.botSkill = play.skill;
    run.worstPicks = play.worstPicks;
    run.prefs = (dir / "traced" / "prefs.json").string();
    run.trace = (dir / "traced.jsonl").string();
    // 5400 frames is the cap on the run. The duel has to end within it, since the test compares
    // this outcome with one that it requires to have ended.
    run.frames = 60 * 90;
    {
      // The hooks hold the bootstrap by reference, so both live in this block. The trace is read
      // only after the block has closed and the bootstrap is destroyed.
      app::Bootstrap bootstrap(run, nullptr);
      ml::AppHooks hooks;
      hooks.start = [&](ml::SystemList systems) {
        return bootstrap.Start("headless", std::move(systems));
      };
      hooks.beforeFrame = [&] { bootstrap.BeforeFrame(); };
      hooks.finish = [&](long long n) { bootstrap.Finish(n); };
      ml::RunOptions frames;
      frames.frames = run.frames;
      EXPECT_EQ(ml::RunHeadless(frames, hooks), 0);
    }
    app::PlayTally tally;
    std::ifstream in(dir / "traced.jsonl");
    for (std::string line; std::getline(in, line);) tally.Read(line);
    // The test's last check wants the folder empty, so the run's own preferences and trace must go
    // before this returns.
    fs::remove_all(dir / "traced");
    fs::remove(dir / "traced.jsonl");
    return tally.outcome();
  }

  static void ExpectSame(const app::PlayOutcome& a, const app::PlayOutcome& b, const char* what) {
    EXPECT_EQ(a.levelN, b.levelN) << what;
    EXPECT_EQ(a.level, b.level) << what;
    EXPECT_EQ(a.ended, b.ended) << what;
    EXPECT_EQ(a.won, b.won) << what;
    EXPECT_EQ(a.obstaclesMet, b.obstaclesMet) << what;
    EXPECT_EQ(a.obstaclesPassed, b.obstaclesPassed) << what;
    EXPECT_EQ(a.blowsDealt, b.blowsDealt) << what;
    EXPECT_EQ(a.blowsTaken, b.blowsTaken) << what;
    EXPECT_DOUBLE_EQ(a.seconds, b.seconds) << what;
  }

  fs::path dir;
  app::Options options;
};

TEST_F(BalancePlay, EachPlayIsTheTracedRunOfItsFlagsWhateverCameBefore) {
  const app::Balance balance(options, nullptr);
  // The two plays differ in all four fields, so state leaking out of the second has a good chance
  // of showing when the first is repeated.
  const app::BalancePlay first{0, 3, false, 1.0f};
  const app::BalancePlay other{1, 4, true, 0.5f};
  int levels = 0;
  ::testing::internal::CaptureStdout();
  const app::PlayOutcome a = balance.Play(first, &levels);
  balance.Play(other);
  const app::PlayOutcome again = balance.Play(first);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "no trace unless asked";

  EXPECT_EQ(a.levelN, 0);
  EXPECT_TRUE(a.ended) << "the bot gets to the end of the duel";
  EXPECT_GT(a.obstaclesMet, 0);
  // The sum asks for one blow by either side, without fixing which side lands it.
  EXPECT_GT(a.blowsDealt + a.blowsTaken, 0);
  ExpectSame(a, again, "the same play after another one");
  ExpectSame(a, TracedRun(first), "the same play run on its own with a trace");

  std::ifstream in(fs::path(ML_CONTENT_DIR) / "levels/gameLevels.json");
  const nlohmann::json list = nlohmann::json::parse(in);
  int listed = 0;
  // Levels are listed in groups by location, so the total is a sum over the groups: groups of 3
  // and 2 levels would give 5.
  for (const auto& group : list.at("locations")) {
    listed += static_cast<int>(group["levels"].size());
  }
  EXPECT_EQ(levels, listed) << "the level list the game's level manager plays";
  EXPECT_TRUE(fs::is_empty(dir)) << "nothing written where the player's data lives";
}

}  // namespace
