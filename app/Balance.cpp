#include "app/Balance.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/BalanceTable.h"
#include "app/Bootstrap.h"
#include "app/MemoryPreferences.h"
#include "engine/core/SceneManager.h"
#include "game/core/GameClass.h"
#include "game/level/GameManager.h"
#include "game/level/LevelsList.h"
#include "platform/Platform.h"

namespace app {
namespace {

// Lobby, run and duel of the longest level fit in well under this.
constexpr int kPlayFrames = 60 * 180;

// The trace's mirror is a plain function: it reads into the tally of the play running.
PlayTally* g_tally = nullptr;

void ReadTraceLine(const std::string& line) {
  if (g_tally) g_tally->Read(line);
}

// The levels of the list the running scene's level manager plays; 0 before it is up.
int LevelsInList() {
  const game::GameManager* manager = game::GameManager::Current();
  const game::LevelsList* list = manager ? manager->levelsList.Get() : nullptr;
  int total = 0;
  if (list) {
    for (const game::LocationsWithLevels& group : list->locations) {
      total += static_cast<int>(group.levels.size());
    }
  }
  return total;
}

struct Way {
  PickAim picks;
  bool top;  // skill 1, else the low skill
};
constexpr Way kWays[] = {
    {PickAim::Best, true}, {PickAim::Best, false}, {PickAim::Worst, true}, {PickAim::Worst, false}};

}  // namespace

PlayOutcome Balance::Play(const BalancePlay& play, int* levelsInList) const {
  // The game's shared state as a fresh process has it (the reset the tests use too).
  game::GameClass::ResetProcessStateForTests();
  Options options;
  options.headless = true;
  options.autoplay = true;
  options.content = options_.content;
  options.level = play.levelN;
  options.seed = play.seed;
  options.botSkill = play.skill;
  options.worstPicks = play.worstPicks;
  options.frames = kPlayFrames;

  PlayTally tally;
  ml::SceneManager& manager = ml::SceneManager::Get();
  g_tally = &tally;
  manager.trace().SetMirror(&ReadTraceLine);
  {
    Bootstrap bootstrap(options, argv0_);
    bootstrap.UsePreferences(&MemoryPreferences::Make);
    ml::AppHooks hooks;
    hooks.start = [&](ml::SystemList systems) {
      return bootstrap.Start("headless", std::move(systems));
    };
    hooks.beforeFrame = [&] { bootstrap.BeforeFrame(); };
    hooks.afterFrame = [&](long long) {
      if (levelsInList && *levelsInList == 0) *levelsInList = LevelsInList();
      if (tally.outcome().ended) manager.Quit();
    };
    hooks.finish = [&](long long frames) { bootstrap.Finish(frames); };
    ml::RunOptions run;
    run.frames = kPlayFrames;
    ml::RunHeadless(run, hooks);
  }
  manager.trace().SetMirror(nullptr);
  g_tally = nullptr;
  return tally.outcome();
}

bool Balance::PlayLevel(int levelN, std::vector<BalanceRow>& rows, int& levels) const {
  for (const Way& way : kWays) {
    BalanceRow row;
    row.levelN = levelN;
    row.picks = way.picks;
    row.skill = way.top ? 1.0f : options_.balanceSkill;
    for (int i = 0; i < options_.balanceSeeds; ++i) {
      const BalancePlay play{levelN, options_.seed + static_cast<unsigned long long>(i),
                             way.picks == PickAim::Worst, row.skill};
      const PlayOutcome outcome = Play(play, &levels);
      // Past the list's end the game draws a random level: that is no level to judge.
      if (outcome.levelN != levelN || levelN >= levels) {
        std::fprintf(stderr,
                     "morphlane: --balance: level %d cannot be played (the level list "
                     "holds %d levels, 0 to %d)\n",
                     levelN, levels, levels - 1);
        return false;
      }
      row.level = outcome.level;
      row.Add(outcome);
    }
    rows.push_back(row);
  }
  std::fprintf(stderr, "balance: level %d of %d played\n", levelN, levels - 1);
  return true;
}

int Balance::Run() {
  std::vector<BalanceRow> rows;
  int levels = 0;
  for (int levelN = options_.level.value_or(0);; ++levelN) {
    if (!PlayLevel(levelN, rows, levels)) return 1;
    if (options_.level || levelN + 1 >= levels) break;
  }
  std::fputs(FormatTable(rows).c_str(), stdout);
  const BalanceVerdict verdict = Judge(rows);
  for (const std::string& fault : verdict.faults) std::printf("fault: %s\n", fault.c_str());
  std::printf("balance: %s (%zu levels, %d seeds from %llu, low skill %.2f)\n",
              verdict.passed() ? "passed" : "FAILED", rows.size() / std::size(kWays),
              options_.balanceSeeds, options_.seed, static_cast<double>(options_.balanceSkill));
  if (!verdict.passed()) {
    std::printf(
        "replay a play: morphlane --headless --autoplay --level N --seed S [--bot-skill K] "
        "[--worst-picks] --trace -\n");
  }
  std::fflush(stdout);
  return verdict.passed() ? 0 : 1;
}

}  // namespace app
