#pragma once
// The browser platform: a WebGL 2 context on the page's canvas, the renderer, html5
// input, Web Audio after the first touch, vibration for haptics, and the trace mirrored
// to the console. The browser's animation callback runs the frame driver's frames.
#include "platform/Platform.h"
#include "platform/PlatformDevice.h"
#include "platform/web/WebInput.h"

namespace ml {

class Renderer;
class TouchService;

class WebPlatform final : public PlatformDevice {
 public:
  bool Open() override;
  SystemList Systems() override;
  bool Started() override;
  double Now() override;
  // Input arrives through the page's callbacks; this follows the canvas's size.
  bool PumpEvents() override;
  // The browser shows the frame; the page learns once that the game runs.
  void Present() override;

 private:
  void UpdateSize();

  Renderer* renderer_ = nullptr;
  TouchService* touch_ = nullptr;
  WebInput input_;
  bool running_ = false;
  int width_ = 0, height_ = 0;
};

}  // namespace ml
