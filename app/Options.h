#pragma once
// The morphlane command line.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool autoplay = false;
  std::vector<std::string> picks;  // the bot's lobby picks, in order
  std::string script;              // recorded input to replay
  std::string trace;               // JSON Lines file, or "-" for standard output
  std::string scene = "Game";
  unsigned long long seed = 1;
  std::string prefs;         // the preferences file; empty: the user's data folder
  std::optional<int> level;  // start at this zero-based level
  int frames = -1;
  bool editor = false;
  bool android = false;
  bool socialFail = false;
  std::string screenshot;
  int atFrame = -1;
  std::string content;  // the content folder; empty: found next to the executable
  bool help = false;
  // Play and listen.
  std::string audioOut;      // headless: a WAV file of what the mixer plays
  float botSkill = 1.0f;     // the bot's aim, timing and speed, 0 (clumsy) to 1 (sharp)
  bool botSettings = false;  // the bot may also press the settings panel's controls
  bool worstPicks = false;   // the bot picks what helps least against the obstacles
  // Reliability runs: random play, and the run's input written as a script.
  long long monkey = -1;  // events of random play; -1: none
  std::string record;     // input script to write
  // The balance check: every level with several seeds, the best and the worst picks, at
  // skill 1 and at a low skill (app/Balance.h).
  bool balance = false;
  int balanceSeeds = 5;
  float balanceSkill = 0.5f;
};

struct ParseResult {
  Options options;
  std::string error;  // one line naming the flag; empty when the line parsed
};

ParseResult ParseOptions(int argc, const char* const* argv);
const char* UsageText();

}  // namespace app
