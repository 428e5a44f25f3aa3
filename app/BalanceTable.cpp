/*
 * Adds up the outcomes of single plays into rows, then turns the finished rows into a verdict and
 * a printed table. Balance::PlayLevel calls Add once per seed on each row, and Balance::Run later
 * hands the full list to FormatTable and Judge, which only read it. Judge first groups the rows by
 * level, because a fault rests on sums over a level's rows, while the table keeps the order it was
 * given.
 */
#include "app/BalanceTable.h"

#include <cstdio>
#include <filesystem>
#include <map>

namespace app {
namespace {

constexpr float kTopSkill = 1.0f;

std::string LevelName(const BalanceRow& row) {
  return "level " + std::to_string(row.levelN) + " (" + row.level + ")";
}

std::string Shown(const std::string& level) {
  return level.empty() ? "?" : std::filesystem::path(level).stem().string();
}

// The total comes in as a double, so integer sums keep their fraction: 7 blows over 2 plays give
// 3.5.
double PerPlay(double total, int plays) {
  return plays > 0 ? total / plays : 0.0;
}

// The rows of one level, in the order of the table.
std::map<int, std::vector<const BalanceRow*>> ByLevel(const std::vector<BalanceRow>& rows) {
  // Holds pointers into the caller's rows, which must outlive the map and not be resized
  // meanwhile.
  std::map<int, std::vector<const BalanceRow*>> levels;
  for (const BalanceRow& row : rows) levels[row.levelN].push_back(&row);
  return levels;
}

void JudgeLevel(const std::vector<const BalanceRow*>& rows, std::vector<std::string>& faults) {
  int bestPlays = 0;
  int bestWins = 0;
  int worstPlays = 0;
  int worstWins = 0;
  int unfinished = 0;
  for (const BalanceRow* row : rows) {
    unfinished += row->unfinished;
    // Worst picks are pooled over every skill, but best picks count only at top skill; a low-skill
    // row with best picks adds nothing but its unfinished plays.
    if (row->picks == PickAim::Worst) {
      worstPlays += row->plays;
      worstWins += row->wins;
    } else if (row->skill >= kTopSkill) {
      bestPlays += row->plays;
      bestWins += row->wins;
    }
  }
  const std::string name = LevelName(*rows.front());
  if (bestPlays > 0 && bestWins == 0) {
    faults.push_back(name + ": never won with its best picks at skill 1 (0 of " +
                     std::to_string(bestPlays) + " plays)");
  }
  // With 3 seeds at two skills, 6 wins of 6 are a fault and 5 are not. Without the check for
  // plays, 0 of 0 would count as winning them all.
  if (worstPlays > 0 && worstWins == worstPlays) {
    faults.push_back(name + ": won with its worst picks in all " + std::to_string(worstPlays) +
                     " plays, at every seed and skill: the picks do not matter on it");
  }
  if (unfinished > 0) {
    faults.push_back(name + ": " + std::to_string(unfinished) +
                     (unfinished == 1 ? " play" : " plays") + " never got to the end of the duel");
  }
}

}  // namespace

void BalanceRow::Add(const PlayOutcome& play) {
  ++plays;
  if (play.won) ++wins;
  if (!play.ended) ++unfinished;
  obstaclesMet += play.obstaclesMet;
  obstaclesPassed += play.obstaclesPassed;
  blowsDealt += play.blowsDealt;
  blowsTaken += play.blowsTaken;
  // A weak body should lose the duel, but not before it has felt a blow or two.
  if (play.ended && !play.won && play.blowsTaken <= 1) ++firstBlowFalls;
  number += play.number;
  seconds += play.seconds;
}

BalanceVerdict Judge(const std::vector<BalanceRow>& rows) {
  BalanceVerdict verdict;
  for (const auto& [levelN, levelRows] : ByLevel(rows)) JudgeLevel(levelRows, verdict.faults);
  return verdict;
}

std::string FormatTable(const std::vector<BalanceRow>& rows) {
  std::string out =
      "level  template      picks  skill  plays  wins  obstacles passed  boss blows  "
      "blows taken  fell at 1st  seconds  number\n";
  // A row at its minimum widths takes 120 characters with the newline, which leaves 39 spare
  // before the terminator for longer values.
  char line[160];
  for (const BalanceRow& row : rows) {
    const std::string obstacles =
        std::to_string(row.obstaclesPassed) + " of " + std::to_string(row.obstaclesMet);
    std::snprintf(line, sizeof line,
                  "%5d  %-12s  %-5s  %5.2f  %5d  %4d  %16s  %10.1f  %11.1f  %11d  %7.1f  %6.0f\n",
                  row.levelN, Shown(row.level).c_str(),
                  row.picks == PickAim::Best ? "best" : "worst", static_cast<double>(row.skill),
                  row.plays, row.wins, obstacles.c_str(), PerPlay(row.blowsDealt, row.plays),
                  PerPlay(row.blowsTaken, row.plays), row.firstBlowFalls,
                  PerPlay(row.seconds, row.plays), PerPlay(row.number, row.plays));
    out += line;
  }
  return out;
}

}  // namespace app
