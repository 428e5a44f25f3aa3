#pragma once
// Browser pointer, touch and key events (html5.h callbacks on the canvas) turned into
// the touch service's raw events: the mouse is finger 0, touches are fingers 1 and up.
// Positions are canvas pixels (CSS pixels times the backing scale), y down.
#include <array>
#include <optional>
#include <string_view>

#include <emscripten/html5.h>
#include <glm/glm.hpp>

#include "engine/input/Key.h"

namespace ml {

class TouchService;

// Our key for a KeyboardEvent.code ("KeyA", "Space", "AltLeft", ...).
std::optional<Key> KeyFromCode(std::string_view code);

class WebInput {
 public:
  // Registers the callbacks. `startSound` runs inside each touch, click and key press
  // until it reports the sound running: browsers let a page start sound only inside
  // such an event, and some count only the end of a touch, not its start.
  void Attach(const char* canvas, TouchService& touch, bool (*startSound)());
  void SetScale(float cssToPixels) { scale_ = cssToPixels; }

 private:
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
  void Gesture();  // an event in which the page may start sound
  int FingerId(long identifier, bool create);
  void ReleaseFinger(long identifier);

  TouchService* touch_ = nullptr;
  bool (*startSound_)() = nullptr;
  bool soundRunning_ = false;
  float scale_ = 1.0f;
  bool mouseDown_ = false;
  glm::vec2 mouse_{0.0f};
  struct Slot {
    long identifier = 0;
    bool used = false;
  };
  std::array<Slot, 10> fingers_{};
};

}  // namespace ml
