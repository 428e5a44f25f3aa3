#pragma once
// Recorded input, replayed through the touch service as if a finger and a keyboard
// made it. One JSON object per line:
//   {"frame": 30, "type": "down", "finger": 0, "x": 0.5, "y": 0.8}
//   {"frame": 31, "type": "move", "finger": 0, "x": 0.6, "y": 0.8}
//   {"frame": 40, "type": "up",   "finger": 0, "x": 0.6, "y": 0.8}
//   {"frame": 90, "type": "key_down", "key": "Space"}
// x and y are fractions of the screen (0,0 top-left); `frame` is the frame whose input
// stage sees the event. Blank lines and lines starting with # are skipped.
#include <string>
#include <vector>

#include "engine/input/Key.h"

namespace app {

struct ScriptEvent {
  enum class Type { Down, Move, Up, KeyDown, KeyUp };
  long long frame = 0;
  Type type = Type::Down;
  int finger = 0;
  // Doubles, so a recorded fraction turns back into exactly the recorded pixel.
  double x = 0.0;
  double y = 0.0;
  ml::Key key = ml::Key::Space;
};

class InputScript {
 public:
  // Throws ml::ContentError naming the file, the line and the field on bad input.
  static InputScript Parse(const std::string& text, const std::string& file);
  static InputScript Load(const std::string& path);

  // Feeds the touch service every event due before the given frame begins.
  void Feed(long long nextFrame);
  const std::vector<ScriptEvent>& events() const { return events_; }

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
};

}  // namespace app
