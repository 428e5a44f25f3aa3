#pragma once
// The three values that outlive the process, in the preferences store.
#include "game/core/GameClass.h"

namespace game {

class Saving : public GameClass {
 public:
  // Writes "SoundEnabled", "HapticEnabled" and "LevelN" and flushes the store.
  static void Save();
  // Reads them into the shared state; a missing key reads as its default.
  static void Load();

 private:
  static int boolToInt(bool val) { return val ? 1 : 0; }
  static bool intToBool(int val) { return val != 0; }
};

}  // namespace game
