#pragma once
// Random play: a given number of pseudo-random input events from the seed, fed to the
// touch service as thumbs would — taps on every control the UI hit test finds and
// beside them, drags, several fingers at once, rapid presses of one button, and the
// keys the game binds. It has its own seeded source, so the game's random numbers are
// the same as in any other run with that seed.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Random.h"
#include "engine/input/Key.h"

namespace app {

class Monkey {
 public:
  Monkey(unsigned long long seed, long long events);
  // Feeds what the thumbs do before the next frame.
  void BeforeFrame();
  // Events fed so far; the index of the next one.
  long long eventIndex() const { return fed_; }
  bool finished() const { return fed_ >= budget_ && fingers_.empty(); }

 private:
  struct Thumb {
    int id;
    glm::vec2 at;
    glm::vec2 velocity;  // pixels per frame while it drags
    int framesLeft;
  };
  // What happens next when nothing is pending.
  void StartAction();
  void TapControl(bool rapid);
  void TouchDown(glm::vec2 at, glm::vec2 velocity, int frames);
  void PressKey();
  void StepFingers();
  int FreeFinger() const;
  glm::vec2 RandomPoint();
  std::vector<glm::vec2> ControlCentres() const;
  bool Feed();  // counts one event; false once the budget is spent

  ml::Random random_;
  long long budget_;
  long long fed_ = 0;
  std::vector<Thumb> fingers_;
  int idle_ = 0;
  int rapidLeft_ = 0;  // further presses of the same point, one per frame
  glm::vec2 rapidAt_{0.0f};
  std::vector<ml::Key> keysUp_;  // released on the next frame
};

}  // namespace app
