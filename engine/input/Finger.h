#pragma once
// What a touch handler is told about one finger. Screen positions are in pixels with
// y down from the top of the screen; the mouse is finger 0.
#include <glm/glm.hpp>

namespace ml {

struct Finger {
  int index = 0;                        // the platform's finger id, stable while it is down
  glm::vec2 screenPosition{0.0f};       // where it is now
  glm::vec2 screenDelta{0.0f};          // movement since the previous event of this finger
  glm::vec2 startScreenPosition{0.0f};  // where it went down
  bool startedOverControl = false;      // it went down over an active on-screen control
  bool overControl = false;             // it is over an active on-screen control now
  float age = 0.0f;                     // unscaled seconds since it went down
};

}  // namespace ml
