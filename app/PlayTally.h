#pragma once
// What one play of a level did, counted from the trace lines the game writes as they
// come: the level it started, the obstacles met and passed, the blows of the duel that
// landed, who won it and how long the run took.
#include <string>
#include <string_view>

namespace app {

struct PlayOutcome {
  int levelN = -1;     // the level the play started; -1: none started
  std::string level;   // its template
  bool ended = false;  // the duel was decided
  bool won = false;    // by the runner
  int obstaclesMet = 0;
  int obstaclesPassed = 0;
  int blowsDealt = 0;    // the runner's blows that landed on the boss
  int blowsTaken = 0;    // the boss's blows that landed on the runner
  int number = 0;        // the runner's number as the duel started
  double seconds = 0.0;  // from the lobby's play to the duel's end (or the last line read)
};

class PlayTally {
 public:
  // One trace line, a JSON object as the trace writes it. Lines after the duel's end
  // belong to what follows the play and are not counted.
  void Read(std::string_view line);
  const PlayOutcome& outcome() const { return outcome_; }

 private:
  void ReadObstacle(const std::string& name, bool passed);

  PlayOutcome outcome_;
  double playAt_ = -1.0;      // scene time of the play press; -1: not yet
  std::string lastObstacle_;  // the obstacle asked last, while it has not ended
};

}  // namespace app
