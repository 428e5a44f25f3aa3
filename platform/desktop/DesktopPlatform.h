#pragma once
// The desktop platform: an SDL2 window with an OpenGL ES 3 context, the renderer, the
// mouse, touches and keys fed to the touch service, and SDL's audio device pulling the
// engine's mixer. The frame driver runs its frames (RunDesktop).
#include <string>

#include <SDL2/SDL.h>

#include "platform/Platform.h"
#include "platform/PlatformDevice.h"
#include "platform/desktop/DesktopInput.h"

namespace ml {

class Renderer;
class TouchService;

class DesktopPlatform final : public PlatformDevice {
 public:
  explicit DesktopPlatform(const RunOptions& options);
  ~DesktopPlatform() override;

  bool Open() override;
  SystemList Systems() override;
  bool Started() override;
  double Now() override;
  void Wait(double seconds) override;
  bool PumpEvents() override;
  void Present() override;
  bool RequestScreenshot(const std::string& path) override;
  bool ScreenshotWritten() const override;
  void Close() override;

 private:
  void OpenAudio();
  void UpdateSizes();

  int width_, height_;
  bool vsync_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  Renderer* renderer_ = nullptr;
  TouchService* touch_ = nullptr;
  DesktopInput input_;
  bool sdlStarted_ = false;
};

}  // namespace ml
