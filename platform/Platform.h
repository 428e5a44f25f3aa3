#pragma once
// What the app hands a platform: how to run, and the game's hooks. Every platform runs
// its frames through the one frame driver (FrameDriver.h); on the web the browser calls
// it once per frame, never a blocking loop.
#include <functional>
#include <string>

#include "engine/core/SceneManager.h"

namespace ml {

struct RunOptions {
  int frames = -1;             // stop after this many frames; -1 runs until closed
  std::string screenshotPath;  // write a PNG of frame `screenshotFrame`, then stop
  int screenshotFrame = -1;
  int width = 540;  // window size in points (portrait)
  int height = 960;
  bool vsync = true;
};

struct AppHooks {
  // Installs the engine's systems, the app's and the platform's (given) in one list and
  // loads the first scene; false stops the run (error logged).
  std::function<bool(SystemList platformSystems)> start;
  // Called once per frame before the engine steps (the bot and input scripts feed the
  // touch service here).
  std::function<void()> beforeFrame;
  // Called once per frame after the present, with the frame's number (from 1).
  std::function<void(long long frame)> afterFrame;
  // Called once when the run ends, with the number of frames run.
  std::function<void(long long frames)> finish;
};

// Fixed 1/60 s frames with no window, no GL and no audio device. Returns the exit code.
int RunHeadless(const RunOptions& options, const AppHooks& hooks);
// A window with an OpenGL ES 3 context (SDL2), real touch, mouse and keys, audio.
int RunDesktop(const RunOptions& options, const AppHooks& hooks);
// The browser: WebGL 2 canvas, html5 touch and mouse events, Web Audio.
int RunWeb(const RunOptions& options, const AppHooks& hooks);

}  // namespace ml
