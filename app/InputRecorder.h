#pragma once
// Writes every input event the touch service applies (from a window, the bot, a
// script or random play) in the input script format, so `--script` replays the run:
// the same seed and the recorded file give the same trace, byte for byte.
#include <cstdio>
#include <functional>
#include <string>

#include "engine/input/TouchService.h"

namespace app {

class InputRecorder {
 public:
  // `frame` answers the number of the frame whose input stage is running.
  explicit InputRecorder(std::function<long long()> frame) : frame_(std::move(frame)) {}
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // False when the file cannot be written.
  bool Open(const std::string& path);
  // Subscribes to the touch service's applied events.
  void Attach(ml::TouchService& touch);
  // False when some of the recording could not be written.
  bool Close();

  // The fraction of `size` that the script's replay turns back into exactly `pixels`.
  static double Fraction(float pixels, float size);

 private:
  void Write(const ml::TouchService::RawEvent& e, glm::vec2 screen);

  std::function<long long()> frame_;
  std::FILE* out_ = nullptr;
};

}  // namespace app
