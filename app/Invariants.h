#pragma once
// What must hold after every frame of random play, as a list of named checks. Each
// check answers an empty string when it holds, or what it saw. Some checks read the
// game's state directly; the others read the trace lines the frame wrote (a level's
// duels, completions and saves), collected by Observe.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace app {

struct Invariant {
  std::string name;
  std::function<std::string()> check;
};

// The facts the trace gives about the current level and the last frame.
struct TraceLedger {
  int levelAtStart = 0;
  int duelStarts = 0;
  int duelEnds = 0;
  int wins = 0;
  int completions = 0;
  std::vector<int> savedLevels;  // "LevelN" of every save of this level
  bool wroteThisFrame = false;   // the preferences file was written
  bool reloadedThisFrame = false;
};

class Invariants {
 public:
  // `prefsFile`: where the game keeps its saved values (checked after each write).
  explicit Invariants(std::filesystem::path prefsFile);
  ~Invariants();
  Invariants(const Invariants&) = delete;
  Invariants& operator=(const Invariants&) = delete;

  // More checks (a screen's own rules) join the list here.
  void Add(Invariant invariant) { checks_.push_back(std::move(invariant)); }
  // Runs every check once; "name: what was seen" for the first that fails, else empty.
  std::string Check();
  // One trace line (the trace's mirror hands every line here).
  void Observe(const std::string& line);

  const TraceLedger& ledger() const { return ledger_; }

 private:
  void AddGameChecks();

  std::filesystem::path prefsFile_;
  std::vector<Invariant> checks_;
  TraceLedger ledger_;
};

}  // namespace app
