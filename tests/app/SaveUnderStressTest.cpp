// The saved values survive a process killed in the middle of a save, a full disk and
// a folder that cannot be written: the file always holds one whole save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Bootstrap.h"
#include "engine/EngineSetup.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/services/PreferencesFormat.h"
#include "engine/services/Services.h"
#include "game/GameTypes.h"
#include "game/core/GameClass.h"
#include "game/core/Saving.h"
#include "platform/Platform.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

using support::ReadText;

class SaveUnderStress : public support::ScratchTest {
 protected:
  void TearDown() override { ml::SceneManager::Get().Shutdown(); }

  // The game's own save, over and over, each with the next level number and its
  // switches set from it, so a file mixing two saves shows.
  [[noreturn]] static void SaveForever(const fs::path& prefs, int writeEnd) {
    ml::SceneManager::Get().Shutdown();
    ml::SceneManager::Get().SetQuietLog(true);
    ml::RegisterEngineTypes();
    game::RegisterGameTypes();
    ml::ServicesConfig config;
    config.prefsFile = prefs;
    config.writeAnalyticsFile = false;
    ml::SceneManager::Get().InstallSystems(ml::EngineSystems(config));
    game::Saving::Load();
    for (bool told = false;; told = true) {
      game::GameClass::levelN += 1;
      game::GameClass::soundEnabled = game::GameClass::levelN % 2 == 0;
      game::GameClass::hapticEnabled = game::GameClass::levelN % 3 == 0;
      game::Saving::Save();
      if (told) continue;
      // Saves are written by the store's thread: the first one is on the disk before
      // the kills may start, later ones are written while the loop hands over more.
      ml::SceneManager::Get().GetSystem<ml::Services>().preferences().Flush();
      (void)!::write(writeEnd, "s", 1);
    }
  }

  // Plays the level loop scene for `frames` frames with the given preferences file.
  void Play(const fs::path& prefs, int frames) {
    game::GameClass::ResetProcessStateForTests();
    app::Options options;
    options.headless = true;
    options.scene = "LoopDemo";
    options.content = ML_CONTENT_DIR;
    options.prefs = prefs.string();
    options.frames = frames;
    app::Bootstrap bootstrap(options, nullptr);
    ml::AppHooks hooks;
    hooks.start = [&](ml::SystemList systems) {
      const bool ok = bootstrap.Start("headless", std::move(systems));
      ml::SceneManager::Get().SetQuietLog(true);
      ml::SceneManager::Get().SetLogSink([this](std::string_view l) { logLines.emplace_back(l); });
      return ok;
    };
    hooks.beforeFrame = [&] { bootstrap.BeforeFrame(); };
    hooks.finish = [&](long long n) { bootstrap.Finish(n); };
    ml::RunOptions run;
    run.frames = frames;
    EXPECT_EQ(ml::RunHeadless(run, hooks), 0);
  }

  int Warnings(const std::string& about) const {
    int n = 0;
    for (const auto& line : logLines) n += line.find(about) != std::string::npos ? 1 : 0;
    return n;
  }

  std::vector<std::string> logLines;
};

TEST_F(SaveUnderStress, AKillAtAnyMomentLeavesOneWholeSave) {
  const fs::path prefs = dir / "prefs.json";
  ml::Random random(20261223);
  int lastLevel = 0;
  constexpr int kKills = 200;
  for (int kill = 0; kill < kKills; ++kill) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      SaveForever(prefs, ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the saving process did not start";
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(random.Range(0, 4000)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const ml::ParsedPreferences parsed = ml::ParsePreferences(ReadText(prefs));
    ASSERT_EQ(parsed.error, "") << "kill " << kill;
    ASSERT_TRUE(parsed.dropped.empty()) << "kill " << kill;
    const int level = parsed.values.at("LevelN");
    EXPECT_GE(level, lastLevel) << "kill " << kill << ": an older save came back";
    EXPECT_EQ(parsed.values.at("SoundEnabled"), level % 2 == 0 ? 1 : 0) << "kill " << kill;
    EXPECT_EQ(parsed.values.at("HapticEnabled"), level % 3 == 0 ? 1 : 0) << "kill " << kill;
    lastLevel = level;
  }
  EXPECT_GT(lastLevel, kKills) << "every run saved at least once";
}

TEST_F(SaveUnderStress, TheLastSaveIsOnTheDiskWhenTheRunEnds) {
  // The saves are written by a thread of their own; the run's end waits for them.
  const fs::path prefs = dir / "prefs.json";
  Play(prefs, 900);
  EXPECT_EQ(Warnings("not saved"), 0);
  const ml::ParsedPreferences parsed = ml::ParsePreferences(ReadText(prefs));
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.values.at("LevelN"), game::GameClass::levelN);
  EXPECT_EQ(game::GameClass::levelN, 1) << "the loop's level was won and saved";
}

TEST_F(SaveUnderStress, AFullDiskWarnsOnceAndTheGameGoesOnWithTheOldFile) {
  const fs::path prefs = dir / "prefs.json";
  const std::string before = ml::FormatPreferences({{"LevelN", 0}});
  std::ofstream(prefs) << before;
  // A file size limit stops the save part way, as a full disk would.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Play(prefs, 900);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(Warnings("not saved"), 1);
  EXPECT_EQ(game::GameClass::levelN, 1) << "the won level still leads to the next";
  EXPECT_EQ(ReadText(prefs), before);
}

TEST_F(SaveUnderStress, AnUnwritableFolderWarnsOnceAndTheGameGoesOn) {
  // A file stands where the folder should be: no one, not even the superuser, writes there.
  std::ofstream(dir / "blocked") << "a file";
  Play(dir / "blocked" / "prefs.json", 900);
  EXPECT_EQ(Warnings("not saved"), 1);
  EXPECT_EQ(game::GameClass::levelN, 1);
  EXPECT_EQ(ReadText(dir / "blocked"), "a file");
}

}  // namespace
