#pragma once
// What a platform supplies to the frame driver: its window and context, its systems
// (the renderer), its clock, its events and the present. The driver owns everything
// else about a frame (FrameDriver.h).
#include <string>

#include "engine/core/SceneManager.h"

namespace ml {

class PlatformDevice {
 public:
  virtual ~PlatformDevice() = default;

  // Opens the window and its context, before the game starts. False stops the run.
  virtual bool Open() { return true; }
  // The systems this platform adds to the engine's list (its renderer).
  virtual SystemList Systems() { return {}; }
  // After the game started: input, audio and sizes hook up to the installed systems.
  virtual bool Started() { return true; }
  // Seconds on a steady clock; a platform without one steps fixed frames only.
  virtual bool HasClock() const { return true; }
  virtual double Now() { return 0.0; }
  // Lets `seconds` pass (a platform whose display paces it waits for nothing).
  virtual void Wait(double /*seconds*/) {}
  // Feeds the events that arrived since the last frame to the engine. False once the
  // player closed the window.
  virtual bool PumpEvents() { return true; }
  // Shows what the frame's render stage drew (and plays its sound).
  virtual void Present() {}
  // Asks the renderer to write the next frame's picture; false on a platform that
  // draws none. ScreenshotWritten then tells whether the file was written.
  virtual bool RequestScreenshot(const std::string& /*path*/) { return false; }
  virtual bool ScreenshotWritten() const { return false; }
  // After the last frame, while the engine's systems are still installed.
  virtual void Close() {}
};

}  // namespace ml
