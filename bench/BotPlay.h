// The start of every benchmark that plays the real game: the shared game state as a fresh
// process has it, no saved file left from an earlier run, and the options of
// `morphlane --headless --autoplay --prefs PREFS` with the source tree's content.
#pragma once

#include <filesystem>

#include "app/Options.h"
#include "game/core/GameClass.h"

namespace bench {

inline app::Options BotPlay(const std::filesystem::path& prefs) {
  game::GameClass::ResetProcessStateForTests();
  std::filesystem::remove(prefs);
  app::Options options;
  options.headless = true;
  options.autoplay = true;
  options.prefs = prefs.string();
  options.content = ML_CONTENT_DIR;
  return options;
}

}  // namespace bench
