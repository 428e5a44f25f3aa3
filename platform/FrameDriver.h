#pragma once
// The one frame loop of every platform. It starts the game, counts frames, chooses the
// step (fixed 1/60 s for runs that stop at a frame, else the platform's clock held to
// 60 fps), runs the app's hooks around the engine's step, takes the screenshot and ends
// the run when the game quits, the frame limit is reached or the window closes. The
// platform's device supplies only the clock, the events and the present.
//
// Run() loops until the end; a platform whose host owns the loop (the browser) calls
// Begin(), then Frame() from its callback until it returns false, then End().
#include "platform/Platform.h"
#include "platform/PlatformDevice.h"

namespace ml {

class FrameDriver {
 public:
  FrameDriver(PlatformDevice& device, RunOptions options, AppHooks hooks);

  int Run();

  // Opens the device, starts the game and installs the systems. False stops the run.
  bool Begin();
  // One frame: events, the before-frame hook, the engine's step, the present, the
  // after-frame hook. False once the run is over.
  bool Frame();
  // Calls the finish hook with the frames run and closes the device. Returns the exit
  // code (non-zero when the screenshot was asked for and not written).
  int End();

  long long frames() const { return frame_; }

 private:
  float NextDelta();
  bool LimitReached() const;

  PlatformDevice& device_;
  RunOptions options_;
  AppHooks hooks_;
  bool fixedStep_ = false;
  double lastTime_ = 0.0;
  long long frame_ = 0;
  int exitCode_ = 0;
};

}  // namespace ml
