#pragma once
// Turns SDL's mouse, touch and key events into the touch service's raw events. The
// mouse is finger 0 while its left button is down; real touches are fingers 1 and up.
// Positions are drawable pixels (y down), so a high-DPI window reports real pixels.
#include <array>
#include <cstdint>
#include <optional>

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

#include "engine/input/Key.h"

namespace ml {

class TouchService;

// Our key for an SDL scancode, or none for keys the game does not read.
std::optional<Key> KeyFromScancode(SDL_Scancode code);

class DesktopInput {
 public:
  // Window points to drawable pixels.
  void SetScale(glm::vec2 pointsToPixels) { scale_ = pointsToPixels; }
  void SetDrawableSize(glm::vec2 pixels) { drawable_ = pixels; }
  // Feeds one event to the service; true when the event was input.
  bool Handle(const SDL_Event& event, TouchService& touch);

 private:
  int FingerId(SDL_FingerID id, bool create);
  void ReleaseFinger(SDL_FingerID id);

  glm::vec2 scale_{1.0f};
  glm::vec2 drawable_{540.0f, 960.0f};
  bool mouseDown_ = false;
  struct Slot {
    SDL_FingerID sdl = 0;
    bool used = false;
  };
  std::array<Slot, 10> fingers_{};
};

}  // namespace ml
