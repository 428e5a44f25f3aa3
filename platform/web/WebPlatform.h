#pragma once
// The browser platform: a WebGL 2 context on the page's canvas, the renderer, html5
// input, Web Audio after the first touch, vibration for haptics, and the trace mirrored
// to the console. The frame loop is the browser's animation callback.
#include "platform/Platform.h"
#include "platform/web/WebInput.h"

namespace ml {

class Renderer;
class TouchService;

class WebPlatform {
 public:
  WebPlatform(RunOptions options, AppHooks hooks)
      : options_(std::move(options)), hooks_(std::move(hooks)) {}

  // Starts the game and hands the frame loop to the browser; returns only on failure.
  int Start();

 private:
  static void FrameCallback(void* self);
  void Frame();
  void UpdateSize();
  void Stop();

  RunOptions options_;
  AppHooks hooks_;
  Renderer* renderer_ = nullptr;
  TouchService* touch_ = nullptr;
  WebInput input_;
  double lastTime_ = 0.0;
  long long frame_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace ml
