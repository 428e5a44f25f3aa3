#include "platform/FrameDriver.h"

#include <algorithm>

#include "engine/core/SceneManager.h"

namespace ml {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
// A long stall (a dragged window, a breakpoint) counts as one slow frame.
constexpr double kLongestFrame = 0.1;

}  // namespace

FrameDriver::FrameDriver(PlatformDevice& device, RunOptions options, AppHooks hooks)
    : device_(device), options_(std::move(options)), hooks_(std::move(hooks)) {
  // Runs that stop at a frame (tests, screenshots, benchmarks) step a fixed 1/60 s, so
  // frame N shows the same moment of the game on every machine.
  fixedStep_ = options_.frames >= 0 || !options_.screenshotPath.empty() || !device_.HasClock();
}

int FrameDriver::Run() {
  if (!Begin()) return 1;
  while (Frame()) {
  }
  return End();
}

bool FrameDriver::Begin() {
  const bool started =
      device_.Open() && hooks_.start && hooks_.start(device_.Systems()) && device_.Started();
  if (!started) {
    device_.Close();
    return false;
  }
  lastTime_ = device_.Now();
  return true;
}

bool FrameDriver::LimitReached() const {
  return options_.frames >= 0 && frame_ >= options_.frames;
}

float FrameDriver::NextDelta() {
  if (fixedStep_) return kFrameTime;
  const double elapsed = device_.Now() - lastTime_;
  // Without vsync (or where the display ignores it) the loop holds itself to 60 fps.
  if (options_.vsync && elapsed < kFrameTime - 0.0015) device_.Wait(kFrameTime - elapsed);
  const double now = device_.Now();
  const double delta = now - lastTime_;
  lastTime_ = now;
  return static_cast<float>(std::min(delta, kLongestFrame));
}

bool FrameDriver::Frame() {
  SceneManager& manager = SceneManager::Get();
  if (manager.quitRequested() || LimitReached()) return false;
  const float delta = NextDelta();
  if (!device_.PumpEvents()) return false;
  ++frame_;
  const bool shoot = !options_.screenshotPath.empty() && frame_ >= options_.screenshotFrame &&
                     device_.RequestScreenshot(options_.screenshotPath);
  if (hooks_.beforeFrame) hooks_.beforeFrame();
  manager.Step(delta);
  device_.Present();
  if (hooks_.afterFrame) hooks_.afterFrame(frame_);
  if (shoot) {
    if (!device_.ScreenshotWritten()) exitCode_ = 1;
    return false;
  }
  return !manager.quitRequested() && !LimitReached();
}

int FrameDriver::End() {
  if (hooks_.finish) hooks_.finish(frame_);
  device_.Close();
  return exitCode_;
}

}  // namespace ml
