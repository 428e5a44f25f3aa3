// Random play and replays through the real start-up, content and headless runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/Bootstrap.h"
#include "app/InputRecorder.h"
#include "app/Invariants.h"
#include "engine/core/SceneManager.h"
#include "game/core/GameClass.h"
#include "platform/Platform.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

using support::ReadText;

// Plays whole sessions in a scratch folder and judges them by their trace. Run is the one way in:
// Replay calls it with a recorded script, and Frames reads from a finished trace how long the run
// was, so that a replay can be given the same length.
class RandomPlay : public support::ScratchTest {
 protected:
  // One process's run from a fresh install; returns its trace.
  std::string Run(app::Options options, const std::string& traceName, bool* failed = nullptr,
                  const std::function<void(app::Bootstrap&)>& started = nullptr) {
    // A test may call Run twice in one process. The game's process-wide state and the saved
    // preferences would both carry over, and a replay would then start from a different point than
    // the run it is compared with.
    game::GameClass::ResetProcessStateForTests();
    fs::remove(dir / "prefs.json");
    options.headless = true;
    options.content = ML_CONTENT_DIR;
    options.prefs = (dir / "prefs.json").string();
    // A trace path set by the caller stands; the full-disk test uses this to point it at
    // /dev/full.
    if (options.trace.empty()) options.trace = (dir / traceName).string();
    {
      // The inner block destroys the bootstrap before the trace is read back below.
      app::Bootstrap bootstrap(options, nullptr);
      ml::AppHooks hooks;
      hooks.start = [&](ml::SystemList systems) {
        const bool ok = bootstrap.Start("headless", std::move(systems));
        // The callback runs only after a successful start and before the first frame, when a test
        // can already reach the scene manager and the invariants.
        if (ok && started) started(bootstrap);
        return ok;
      };
      hooks.beforeFrame = [&] { bootstrap.BeforeFrame(); };
      hooks.finish = [&](long long n) { bootstrap.Finish(n); };
      ml::RunOptions run;
      run.frames = options.frames;
      // The runner returns 0 even when a check has failed during play, so the verdict is taken
      // from bootstrap.failed(), while the bootstrap still exists.
      EXPECT_EQ(ml::RunHeadless(run, hooks), 0);
      if (failed) *failed = bootstrap.failed();
    }
    return ReadText(dir / traceName);
  }

  // Replays `script` for as many frames as the recorded run had.
  std::string Replay(const fs::path& script, long long frames) {
    // No seed is set here, so this suits only recordings made with the default seed.
    app::Options options;
    options.script = script.string();
    options.frames = static_cast<int>(frames);
    return Run(options, "replay.jsonl");
  }

  static long long Frames(const std::string& trace) {
    // The text from the last opening brace on is parsed as the final event. That event must
    // therefore stay a flat object with a "frames" field: a nested object would move the cut
    // inside it.
    const std::string last = trace.substr(trace.rfind('{'));
    return nlohmann::json::parse(last)["frames"].get<long long>();
  }
};

TEST_F(RandomPlay, TheBotsRecordedLevelReplaysToTheSameTrace) {
  app::Options bot;
  bot.autoplay = true;
  bot.frames = 1800;  // the first level won (26 s), saved and the second begun
  bot.record = (dir / "bot.jsonl").string();
  const std::string played = Run(bot, "bot-trace.jsonl");
  // Without these two checks, a run that never reached the duel or the next level could still
  // match its replay. levelN counts from zero, so 1 is the second level.
  ASSERT_NE(played.find("\"duel_end\""), std::string::npos);
  ASSERT_NE(played.find("\"levelN\":1"), std::string::npos);
  EXPECT_EQ(Replay(dir / "bot.jsonl", 1800), played);
}

TEST_F(RandomPlay, ARecordedMonkeyRunReplaysToTheSameTrace) {
  app::Options monkey;
  monkey.monkey = 3000;
  monkey.seed = 11;
  monkey.record = (dir / "monkey.jsonl").string();
  // Starts as true, so the check below passes only if Run really stored false.
  bool failed = true;
  const std::string played = Run(monkey, "monkey-trace.jsonl", &failed);
  EXPECT_FALSE(failed);
  const std::string script = ReadText(dir / "monkey.jsonl");
  EXPECT_NE(script.find("\"finger\": 1"), std::string::npos) << "several fingers at once";
  EXPECT_NE(script.find("key_down"), std::string::npos);
  app::Options replay;
  // The replay needs the seed of the recorded run as well as its input, so the options are filled
  // in here instead of through Replay. The monkey run was given a number of events, not frames,
  // hence the length read from its trace.
  replay.seed = 11;
  replay.script = (dir / "monkey.jsonl").string();
  replay.frames = static_cast<int>(Frames(played));
  EXPECT_EQ(Run(replay, "replay.jsonl"), played);
}

TEST_F(RandomPlay, AFailedCheckStopsTheRunWithTheSeedAndTheEvent) {
  app::Options monkey;
  monkey.monkey = 100000;
  monkey.seed = 5;
  std::vector<std::string> errors;
  bool failed = false;
  const std::string trace = Run(monkey, "trace.jsonl", &failed, [&](app::Bootstrap& b) {
    // The sink gets a view, so each line is copied into a string of its own.
    ml::SceneManager::Get().SetLogSink([&](std::string_view line) { errors.emplace_back(line); });
    int frames = 0;
    // The counter is captured by value and lives on inside the mutable lambda, since the local is
    // gone once this callback returns. An empty string means the rule holds: calls 1 to 300 pass
    // and call 301 returns "broken".
    b.invariants()->Add({"a rule that breaks at frame 300", [frames]() mutable {
                           return ++frames > 300 ? std::string("broken") : std::string();
                         }});
  });
  // The sink refers to the local errors list, so it is removed before that list goes away.
  ml::SceneManager::Get().SetLogSink(nullptr);
  EXPECT_TRUE(failed);
  ASSERT_FALSE(errors.empty());
  const std::string& message = errors.back();
  EXPECT_NE(message.find("seed 5, event "), std::string::npos) << message;
  EXPECT_NE(message.find("a rule that breaks at frame 300: broken"), std::string::npos) << message;
  EXPECT_LT(Frames(trace), 310) << "the run stops at the first failure";
}

// A full disk must not pass for a finished trace or recording.
TEST_F(RandomPlay, ATraceOrARecordingThatCannotBeWrittenFailsTheRun) {
  // On Linux, writes to /dev/full fail as if the disk had no space left.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  for (const bool toTrace : {true, false}) {
    app::Options options;
    options.autoplay = true;
    options.frames = 300;
    (toTrace ? options.trace : options.record) = "/dev/full";
    bool failed = false;
    Run(options, "trace.jsonl", &failed);
    EXPECT_TRUE(failed) << (toTrace ? "trace" : "recording");
  }
}

TEST_F(RandomPlay, ScreenPositionsReplayToTheSamePixels) {
  for (float size : {540.0f, 960.0f, 1080.0f, 2400.0f}) {
    for (float pixels = 0.0f; pixels <= size; pixels += 0.37f) {
      char text[40];
      // Seventeen significant digits bring a double back exactly, so the text loses nothing. The
      // product is formed in double and rounded to float only at the end, which must give the very
      // same pixel value.
      std::snprintf(text, sizeof text, "%.17g", app::InputRecorder::Fraction(pixels, size));
      const double fraction = std::strtod(text, nullptr);
      EXPECT_EQ(static_cast<float>(fraction * static_cast<double>(size)), pixels) << pixels;
    }
  }
}

// The trace-fed checks, one broken rule at a time.
TEST_F(RandomPlay, EachTraceCheckCatchesItsFault) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* failure;  // null: every check holds
  };
  const std::string start = R"({"event":"level_start","levelN":4})";
  const std::string duel = R"({"event":"duel_start"})";
  const std::string won = R"({"event":"duel_end","winner":"player"})";
  const std::string lost = R"({"event":"duel_end","winner":"boss"})";
  const std::string done = R"({"event":"analytics","status":"complete","name":"Level4"})";
  const std::string write = R"({"event":"prefs_written","ok":true})";
  const std::string reload = R"({"event":"reload","scene":"Game"})";
  // Saved levels are judged against the levelN of 4 in the start event: a win must save 5 and a
  // loss must save 4 again.
  auto saved = [](int n) {
    return R"({"event":"prefs_saved","LevelN":)" + std::to_string(n) + "}";
  };
  const std::vector<Case> cases = {
      {"a won level", {start, duel, done, won, write, saved(5), reload}, nullptr},
      {"a lost level", {start, duel, lost, write, saved(4), reload}, nullptr},
      {"two ends", {start, duel, won, done, lost}, "one end per duel"},
      {"an end without a duel", {start, lost}, "one end per duel"},
      {"two completions", {start, duel, won, done, done}, "one completion per won level"},
      {"a completion of a lost level", {start, duel, lost, done}, "one completion per won level"},
      {"a win skipping a level",
       {start, duel, done, won, write, saved(6), reload},
       "the saved level rises by one per win"},
      {"a loss that moves on",
       {start, duel, lost, write, saved(5), reload},
       "the saved level rises by one per win"},
      {"a write without a reload", {start, write}, "preferences written only at reloads"},
  };
  for (const Case& c : cases) {
    // No test creates none.json, so the rows that pass also show that an absent file is not
    // reported as a broken one.
    app::Invariants invariants(dir / "none.json");
    for (const std::string& line : c.lines) invariants.Observe(line);
    const std::string failure = invariants.Check();
    if (c.failure) {
      // rfind with position 0 matches only at the start, so the message must begin with the rule's
      // name.
      EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << c.name << ": " << failure;
    } else {
      EXPECT_EQ(failure, "") << c.name;
    }
  }
}

TEST_F(RandomPlay, AnUnparseablePreferencesFileAfterAWriteIsCaught) {
  // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
  // before the checks look at it. The event below still reports ok, which leaves the file's
  // content as the cause of the failure.
  std::ofstream(dir / "prefs.json") << "{\"LevelN\": ";
  app::Invariants invariants(dir / "prefs.json");
  invariants.Observe(R"({"event":"prefs_written","ok":true})");
  invariants.Observe(R"({"event":"reload","scene":"Game"})");
  const std::string failure = invariants.Check();
  EXPECT_NE(failure.find("always parseable"), std::string::npos) << failure;
  EXPECT_NE(failure.find("prefs.json"), std::string::npos) << failure;
}

}  // namespace
