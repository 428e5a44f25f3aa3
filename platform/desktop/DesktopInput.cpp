/*
 * Translates one SDL event at a time into pointer and key calls on the touch service. Between
 * events it remembers whether the left button is down and which slot each finger holds, so pointer
 * moves and releases go out only after a press that was passed on. Positions are converted on the
 * spot, so the scale and drawable size must be set before the events that rely on them.
 */
#include "platform/desktop/DesktopInput.h"

#include "engine/input/TouchService.h"

namespace ml {

std::optional<Key> KeyFromScancode(SDL_Scancode code) {
  // Adds the scancode's distance from A to Key::A, so Key must list its letters in the same
  // unbroken order: C is 2 past A.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  }
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
  }
  switch (code) {
    // SDL numbers 0 after 9, so the range above does not cover it.
    case SDL_SCANCODE_0:
      return Key::Digit0;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_LALT:
      return Key::LeftAlt;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftControl;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RETURN:
      return Key::Enter;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    default:
      return std::nullopt;
  }
}

// The number is the slot's index plus one, which leaves 0 to the mouse. The lowest free slot is
// taken first: with fingers 1 and 2 down, lifting 1 makes the next new touch 1 again.
int DesktopInput::FingerId(SDL_FingerID id, bool create) {
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i].used && fingers_[i].sdl == id) return static_cast<int>(i) + 1;
  }
  if (!create) return -1;
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (!fingers_[i].used) {
      fingers_[i] = {id, true};
      return static_cast<int>(i) + 1;
    }
  }
  return -1;  // more fingers than we track: the extra ones are ignored
}

void DesktopInput::ReleaseFinger(SDL_FingerID id) {
  for (Slot& slot : fingers_) {
    if (slot.used && slot.sdl == id) slot.used = false;
  }
}

bool DesktopInput::Handle(const SDL_Event& event, TouchService& touch) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
      mouseDown_ = true;
      touch.PointerDown(0, static_cast<float>(event.button.x) * scale_.x,
                        static_cast<float>(event.button.y) * scale_.y);
      return true;
    case SDL_MOUSEMOTION:
      if (!mouseDown_ || event.motion.which == SDL_TOUCH_MOUSEID) break;
      touch.PointerMove(0, static_cast<float>(event.motion.x) * scale_.x,
                        static_cast<float>(event.motion.y) * scale_.y);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      touch.PointerUp(0, static_cast<float>(event.button.x) * scale_.x,
                      static_cast<float>(event.button.y) * scale_.y);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only a press may claim a slot; a move or lift of an untracked finger gets -1 and is
      // dropped.
      const int id = FingerId(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
      if (id < 0) break;
      // SDL gives touches as fractions of the window, not points: 0.5 across 1080 pixels is 540.
      const float x = event.tfinger.x * drawable_.x;
      const float y = event.tfinger.y * drawable_.y;
      if (event.type == SDL_FINGERDOWN) touch.PointerDown(id, x, y);
      if (event.type == SDL_FINGERMOTION) touch.PointerMove(id, x, y);
      if (event.type == SDL_FINGERUP) {
        touch.PointerUp(id, x, y);
        ReleaseFinger(event.tfinger.fingerId);
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key's repeats count as input but go no further, so the service hears one press.
      if (event.key.repeat) return true;
      const std::optional<Key> key = KeyFromScancode(event.key.keysym.scancode);
      if (!key) break;
      if (event.type == SDL_KEYDOWN)
        touch.KeyDown(*key);
      else
        touch.KeyUp(*key);
      return true;
    }
    default:
      break;
  }
  return false;
}

}  // namespace ml
