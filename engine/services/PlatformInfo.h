#pragma once
// What the game may ask about the machine it runs on. The app fills it from its
// flags (--android, --editor) and the platform keeps the screen size current.
#include <string>

namespace ml {

struct PlatformInfo {
  // The game tells Android from every other platform (its strong haptic differs).
  bool isAndroid = false;
  // Running inside the authoring tool: the level list's test level applies.
  bool isEditor = false;
  int screenWidth = 540;
  int screenHeight = 960;
  // "desktop", "web" or "headless".
  std::string targetPlatform = "headless";
};

}  // namespace ml
