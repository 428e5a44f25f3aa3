#pragma once
// The balance check's results: one row per level, way of picking and skill, summed over
// the seeds; the table a person reads, and the verdict on it.
#include <string>
#include <vector>

#include "app/PlayTally.h"

namespace app {

enum class PickAim { Best, Worst };

struct BalanceRow {
  int levelN = 0;
  std::string level;  // the level's template
  PickAim picks = PickAim::Best;
  float skill = 1.0f;
  int plays = 0;
  int wins = 0;
  int unfinished = 0;  // plays whose duel was not decided in time
  int obstaclesMet = 0;
  int obstaclesPassed = 0;
  int blowsDealt = 0;
  int blowsTaken = 0;
  int firstBlowFalls = 0;  // plays lost at the boss's first landed blow
  int number = 0;          // the runner's number at the duel, summed over the plays
  double seconds = 0.0;    // summed over the plays

  void Add(const PlayOutcome& play);
};

struct BalanceVerdict {
  std::vector<std::string> faults;  // one line per fault, naming the level and why
  bool passed() const { return faults.empty(); }
};

// A level fails when its best picks at skill 1 never win, when its worst picks win
// every play at every skill (the picks do not matter on it), or when a play never got
// to the end of its duel.
BalanceVerdict Judge(const std::vector<BalanceRow>& rows);

// The table, one line per row under a header, numbers per play where they are means.
std::string FormatTable(const std::vector<BalanceRow>& rows);

}  // namespace app
