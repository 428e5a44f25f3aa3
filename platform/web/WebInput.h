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
  // Registers the callbacks; `onFirstGesture` runs inside the first touch or click
  // (where browsers let a page start sound).
  void Attach(const char* canvas, TouchService& touch, void (*onFirstGesture)());
  void SetScale(float cssToPixels) { scale_ = cssToPixels; }

 private:
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
  void Gesture();
  int FingerId(long identifier, bool create);
  void ReleaseFinger(long identifier);

  TouchService* touch_ = nullptr;
  void (*onFirstGesture_)() = nullptr;
  bool gestured_ = false;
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
