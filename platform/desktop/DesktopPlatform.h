#pragma once
// The desktop platform: an SDL2 window with an OpenGL ES 3 context, the renderer, the
// mouse, touches and keys fed to the touch service, and SDL's audio device pulling the
// engine's mixer. Each frame is one call of Frame(); Run() calls it until the run ends.
#include <functional>
#include <string>

#include <SDL2/SDL.h>

#include "platform/Platform.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/FrameTimes.h"

namespace ml {

class Renderer;
class TouchService;

class DesktopPlatform {
 public:
  DesktopPlatform(RunOptions options, AppHooks hooks);
  ~DesktopPlatform();
  DesktopPlatform(const DesktopPlatform&) = delete;
  DesktopPlatform& operator=(const DesktopPlatform&) = delete;

  // Opens the window, starts the game and runs frames until the window closes, the game
  // quits, the frame count is reached or the screenshot is written. Returns the exit code.
  int Run();
  // One frame: events, the engine's step (which renders), present. False once the run ends.
  bool Frame();

  // Work time of each frame (events, step, present), for the benchmarks.
  const FrameTimes& frameTimes() const { return frameTimes_; }
  // Called after each presented frame with its index (from 1).
  void SetFrameObserver(std::function<void(long long frame)> observer) {
    observer_ = std::move(observer);
  }
  Renderer* renderer() const { return renderer_; }

 private:
  bool Open();
  void OpenAudio();
  void Close();
  void PumpEvents();
  void UpdateSizes();
  float NextDelta();

  RunOptions options_;
  AppHooks hooks_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  Renderer* renderer_ = nullptr;
  TouchService* touch_ = nullptr;
  DesktopInput input_;
  FrameTimes frameTimes_;
  std::function<void(long long)> observer_;
  long long frame_ = 0;
  Uint64 lastCounter_ = 0;
  bool fixedStep_ = false;
  bool quit_ = false;
  int exitCode_ = 0;
};

}  // namespace ml
