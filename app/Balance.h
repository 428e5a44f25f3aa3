#pragma once
// The balance check (--balance): the bot plays every level of the game's level list,
// headless and in this process, with several seeds, with its best picks and with its
// worst, at skill 1 and at a low skill. Every play starts as a fresh run would: new
// shared game state, a new scene, a preferences store of its own that is thrown away,
// and a trace read in memory only. It prints the table and the verdict to standard
// output; the same flags print the same table.
#include <vector>

#include "app/BalanceTable.h"
#include "app/Options.h"
#include "app/PlayTally.h"

namespace app {

struct BalancePlay {
  int levelN = 0;
  unsigned long long seed = 1;
  bool worstPicks = false;
  float skill = 1.0f;
};

class Balance {
 public:
  Balance(const Options& options, const char* argv0) : options_(options), argv0_(argv0) {}
  // Plays, prints, and returns the exit code: 0 when every level passes, 1 when one
  // fails or a level cannot be played.
  int Run();

  // One play to the end of its duel, or until the time allowed for a level runs out.
  // `levelsInList` gets the number of levels the game's level list holds.
  PlayOutcome Play(const BalancePlay& play, int* levelsInList = nullptr) const;

 private:
  // Plays one level every way and adds its rows; false (said on standard error) when
  // the level cannot be played. `levels` gets the size of the level list.
  bool PlayLevel(int levelN, std::vector<BalanceRow>& rows, int& levels) const;

  Options options_;
  const char* argv0_;
};

}  // namespace app
