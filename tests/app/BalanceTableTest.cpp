// The balance check's verdict on tables of made-up results, and the tally of a play
// read from trace lines as the game writes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BalanceTable.h"
#include "app/PlayTally.h"

namespace {

using app::BalanceRow;
using app::PickAim;

// One level's four rows: wins of the best picks at skill 1 and at the low skill, then
// of the worst picks at both, out of `plays` each.
std::vector<BalanceRow> Level(int levelN, int plays, int bestTop, int bestLow, int worstTop,
                              int worstLow, int unfinished = 0) {
  const struct {
    PickAim picks;
    float skill;
    int wins;
  } ways[] = {{PickAim::Best, 1.0f, bestTop},
              {PickAim::Best, 0.5f, bestLow},
              {PickAim::Worst, 1.0f, worstTop},
              {PickAim::Worst, 0.5f, worstLow}};
  std::vector<BalanceRow> rows;
  for (const auto& way : ways) {
    BalanceRow row;
    row.levelN = levelN;
    // File names count from 1 while levelN counts from 0, so levelN 2 becomes run3.json. The
    // expected fault lines below rely on this shift.
    row.level = "templates/levels/run" + std::to_string(levelN + 1) + ".json";
    row.picks = way.picks;
    row.skill = way.skill;
    row.plays = plays;
    row.wins = way.wins;
    rows.push_back(row);
  }
  // Only the last row, worst picks at the low skill, carries the unfinished plays. Passing 1
  // therefore means one play for the whole level, not one in each of its four rows.
  rows.back().unfinished = unfinished;
  return rows;
}

// Pins two separate rules. The best picks are judged at skill 1 alone, so 0 wins there is a fault
// even with 3 at the low skill. The worst picks are judged over both skills together: 6 wins in 6
// plays is a fault, but 5 and 4 out of 5 each, 9 in 10, passes.
TEST(BalanceVerdict, FailsALevelTheBestPicksCannotWinOrTheWorstPicksAlwaysWin) {
  struct Case {
    const char* what;
    std::vector<BalanceRow> rows;
    std::vector<std::string> faults;  // a piece of each fault line, in order; none: passes
  };
  // The empty level is the edge case of both rules: with 0 wins in 0 plays it has no win for the
  // best picks and no loss for the worst, yet it must give no fault.
  const std::vector<Case> cases = {
      {"picks matter, skill 1 wins", Level(0, 5, 5, 2, 1, 0), {}},
      {"one seed of five is enough", Level(0, 5, 1, 0, 0, 0), {}},
      {"the worst picks may win now and then", Level(0, 5, 5, 5, 5, 4), {}},
      {"only the low skill wins: still a fault",
       Level(2, 5, 0, 3, 0, 0),
       {"level 2 (templates/levels/run3.json): never won with its best picks at skill 1 (0 of 5"}},
      {"the worst picks win every play",
       Level(1, 3, 3, 3, 3, 3),
       {"level 1 (templates/levels/run2.json): won with its worst picks in all 6 plays"}},
      {"both at once",
       Level(0, 2, 0, 0, 2, 2),
       {"never won with its best", "worst picks in all 4"}},
      {"a play that never ends its duel",
       Level(0, 5, 5, 2, 1, 0, 1),
       {"level 0 (templates/levels/run1.json): 1 play never got to the end of the duel"}},
      {"no plays judge nothing", Level(0, 0, 0, 0, 0, 0), {}},
  };
  for (const Case& c : cases) {
    const app::BalanceVerdict verdict = app::Judge(c.rows);
    EXPECT_EQ(verdict.passed(), c.faults.empty()) << c.what;
    // Catches surplus faults as well as absent ones, and keeps the index below within
    // verdict.faults.
    ASSERT_EQ(verdict.faults.size(), c.faults.size()) << c.what;
    for (size_t i = 0; i < c.faults.size(); ++i) {
      EXPECT_NE(verdict.faults[i].find(c.faults[i]), std::string::npos)
          << c.what << ": " << verdict.faults[i];
    }
  }
}

// The numbers are picked so that pooling the levels would hide both faults: together the best
// picks at skill 1 win 6 of 12 and the worst picks 8 of 24. Judged apart, level 1 has no win with
// its best picks and level 2 wins all 8 plays with its worst.
TEST(BalanceVerdict, JudgesEachLevelOnItsOwnRows) {
  std::vector<BalanceRow> rows = Level(0, 4, 4, 4, 0, 0);
  for (const BalanceRow& row : Level(1, 4, 0, 0, 0, 0)) rows.push_back(row);
  for (const BalanceRow& row : Level(2, 4, 2, 1, 4, 4)) rows.push_back(row);
  const app::BalanceVerdict verdict = app::Judge(rows);
  ASSERT_EQ(verdict.faults.size(), 2u);
  // Searching backwards from position 0 can match only at the start of the line, so this is a
  // prefix test. The space after the digit keeps "level 10" from passing as level 1.
  EXPECT_EQ(verdict.faults[0].rfind("level 1 ", 0), 0u) << verdict.faults[0];
  EXPECT_EQ(verdict.faults[1].rfind("level 2 ", 0), 0u) << verdict.faults[1];
}

TEST(BalanceTable, ShowsOneLinePerRowWithMeansPerPlay) {
  BalanceRow row;
  row.levelN = 3;
  row.level = "templates/levels/run4.json";
  row.picks = PickAim::Worst;
  row.skill = 0.5f;
  row.plays = 4;
  row.wins = 1;
  row.obstaclesMet = 12;
  row.obstaclesPassed = 5;
  row.blowsDealt = 30;
  row.blowsTaken = 18;
  row.seconds = 130.0;
  row.number = 610;
  const std::string table = app::FormatTable({row});
  const std::string header = table.substr(0, table.find('\n'));
  for (const char* column :
       {"level", "plays", "wins", "obstacles passed", "boss blows", "seconds", "number"}) {
    EXPECT_NE(header.find(column), std::string::npos) << column;
  }
  // Skips the header and its line break, so a cell cannot be found by accident in the column
  // titles.
  const std::string line = table.substr(header.size() + 1);
  for (const char* cell : {"run4", "worst", "0.50", "5 of 12", "7.5", "4.5", "32.5", "152"}) {
    EXPECT_NE(line.find(cell), std::string::npos) << cell << " in " << line;
  }
}

// A play counts here only if it ended, was lost and took exactly one blow, which holds for the
// first of the four plays below. Each of the others breaks one of these conditions.
TEST(BalanceTable, CountsThePlaysLostAtTheBosssFirstBlow) {
  struct Play {
    bool ended;
    bool won;
    int blowsTaken;
  };
  // Lost at the first blow, at the third, won after one blow, undecided after one.
  const Play plays[] = {{true, false, 1}, {true, false, 3}, {true, true, 1}, {false, false, 1}};
  BalanceRow row;
  for (const Play& p : plays) {
    app::PlayOutcome outcome;
    outcome.ended = p.ended;
    outcome.won = p.won;
    outcome.blowsTaken = p.blowsTaken;
    row.Add(outcome);
  }
  EXPECT_EQ(row.firstBlowFalls, 1);
  const std::string table = app::FormatTable({row});
  const std::string header = table.substr(0, table.find('\n'));
  const size_t column = header.find("fell at 1st");
  // Has to stop the test here, because substr throws when given npos as its start.
  ASSERT_NE(column, std::string::npos) << header;
  // The count stands right-aligned under its column.
  const std::string line = table.substr(header.size() + 1);
  // The title "fell at 1st" is 11 characters wide, so the cell is ten spaces and the digit. Using
  // the header's offset on the row works only while the columns before it are equally wide in both
  // lines.
  EXPECT_EQ(line.substr(column, 11), "          1") << line;
}

// A play as the trace tells it: picks, obstacles (a wall asks at each of its triggers),
// an enemy, the duel and what follows it.
TEST(PlayTally, CountsTheFirstLevelsObstaclesBlowsAndWinner) {
  // The first wall reports two passes before its obstacle_end and still counts once. The second
  // wall fails without an obstacle_begin line, so the tally cannot depend on that event. One blow
  // misses and one lands after duel_end, and neither may be counted. The closing level_start must
  // not replace level 4 with level 5.
  const char* lines[] = {
      R"({"frame":0,"t":0.0,"event":"level_start","levelN":4,"template":"templates/levels/run5.json"})",
      R"({"frame":66,"t":1.5,"event":"play","params":["Hands","Legs","Body"]})",
      R"({"frame":340,"t":5.7,"event":"obstacle_begin","obstacle":"BRICK WALL"})",
      R"({"frame":340,"t":5.7,"event":"obstacle_pass","obstacle":"Wall","passed":true})",
      R"({"frame":390,"t":6.6,"event":"obstacle_pass","obstacle":"Wall","passed":true})",
      R"({"frame":399,"t":6.65,"event":"obstacle_end","obstacle":"BRICK WALL"})",
      R"({"frame":500,"t":8.3,"event":"obstacle_pass","obstacle":"Wall","passed":false})",
      R"({"frame":520,"t":8.6,"event":"obstacle_end","obstacle":"BRICK WALL"})",
      R"({"frame":600,"t":10.0,"event":"obstacle_pass","obstacle":"Mud","passed":false})",
      R"({"frame":610,"t":10.2,"event":"obstacle_pass","obstacle":"Moat","passed":true})",
      R"({"frame":899,"t":14.9,"event":"duel_start","playerNumber":215,"playerDamage":9})",
      R"({"frame":900,"t":15.0,"event":"duel_blow","by":"player","hit":"Hit1","landed":false})",
      R"({"frame":910,"t":15.2,"event":"duel_blow","by":"player","hit":"Hit1","landed":true})",
      R"({"frame":950,"t":15.8,"event":"duel_blow","by":"boss","hit":"Hit","landed":true})",
      R"({"frame":990,"t":16.5,"event":"duel_blow","by":"player","hit":"Hit2","landed":true})",
      R"({"frame":999,"t":16.6,"event":"gate","gate":"Left","param":"Legs","value":5,"green":true})",
      R"({"frame":1000,"t":16.75,"event":"duel_end","winner":"player"})",
      R"({"frame":1100,"t":18.0,"event":"duel_blow","by":"player","hit":"Hit1","landed":true})",
      R"({"frame":1200,"t":0.0,"event":"level_start","levelN":5,"template":"templates/levels/run6.json"})",
  };
  app::PlayTally tally;
  for (const char* line : lines) tally.Read(line);
  const app::PlayOutcome& play = tally.outcome();
  EXPECT_EQ(play.levelN, 4);
  EXPECT_EQ(play.level, "templates/levels/run5.json");
  EXPECT_TRUE(play.ended);
  EXPECT_TRUE(play.won);
  EXPECT_EQ(play.obstaclesMet, 4) << "two walls, the mud and the moat";
  EXPECT_EQ(play.obstaclesPassed, 2);
  EXPECT_EQ(play.blowsDealt, 2) << "landed blows only, none after the end";
  EXPECT_EQ(play.blowsTaken, 1);
  EXPECT_EQ(play.number, 215) << "the runner's number as the duel started";
  // The play press is at 1.5 and the duel's end at 16.75, which leaves 15.25. The lobby time
  // before the press is left out.
  EXPECT_DOUBLE_EQ(play.seconds, 15.25) << "from the play press to the duel's end";
}

// With no duel_end the length runs to the last readable line: the play press at 1.0 and the blow
// at 5.0 give 4.0 seconds. Unreadable lines must be passed over without an exception and without
// changing the tally.
TEST(PlayTally, AnUnendedPlayIsNoWinAndLastsToItsLastLine) {
  app::PlayTally tally;
  tally.Read(R"({"frame":0,"t":0.0,"event":"level_start","levelN":0,"template":"a.json"})");
  tally.Read(R"({"frame":60,"t":1.0,"event":"play","params":[]})");
  tally.Read(R"({"frame":300,"t":5.0,"event":"duel_blow","by":"boss","hit":"Hit","landed":true})");
  tally.Read("not a line of the trace");
  // The text names duel_end but is not complete JSON, so a tally that merely searched the line for
  // the event's name would wrongly mark the play as ended.
  tally.Read(R"({"frame":301,"t":5.0,"event":"duel_end",)");  // cut short
  EXPECT_FALSE(tally.outcome().ended);
  EXPECT_FALSE(tally.outcome().won);
  EXPECT_DOUBLE_EQ(tally.outcome().seconds, 4.0);
  EXPECT_EQ(tally.outcome().blowsTaken, 1);
}

}  // namespace
