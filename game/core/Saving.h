#pragma once
// The three values that outlive the process, in the preferences store.
#include <limits>

#include "game/core/GameClass.h"

namespace game {

class Saving : public GameClass {
 public:
  // Writes "SoundEnabled", "HapticEnabled" and "LevelN" and flushes the store.
  static void Save();
  // Reads them into the shared state; a missing key reads as its default.
  static void Load();

  // The largest level number a save holds: one below the largest whole number, so the
  // caption's "LEVEL N" and the next level's number both still fit.
  static constexpr int kLastLevelN = std::numeric_limits<int>::max() - 1;
  // A saved number outside 0..kLastLevelN (an old or edited file) is read as the
  // nearest valid one, with one warning: a bad save must never stop the game starting.
  static int ValidLevel(int saved);

 private:
  static int boolToInt(bool val) { return val ? 1 : 0; }
  static bool intToBool(int val) { return val != 0; }
};

}  // namespace game
