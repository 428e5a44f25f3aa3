/*
 * Mouse, touch and key callbacks share one pattern: each recovers its WebInput from the user
 * pointer given in Attach, turns the browser's event into a pointer or key call on the touch
 * service, then offers the moment to Gesture so that sound may start. Positions are multiplied by
 * the scale set through SetScale. The pressed state of the mouse and the table of finger slots
 * carry a press from its start to its end.
 */
#include "platform/web/WebInput.h"

#include "engine/input/TouchService.h"

namespace ml {

// Letters and digits are found by arithmetic, so Key must keep A to Z and Digit0 to Digit9
// consecutive: "KeyC" gives Key::A + 2. Other codes go through the table, and one that is not
// there gives nullopt.
std::optional<Key> KeyFromCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    return static_cast<Key>(static_cast<int>(Key::Digit0) + (code[5] - '0'));
  }
  struct Named {
    std::string_view code;
    Key key;
  };
  static constexpr Named kNamed[] = {
      {"Escape", Key::Escape},           {"Space", Key::Space},         {"AltLeft", Key::LeftAlt},
      {"ControlLeft", Key::LeftControl}, {"ShiftLeft", Key::LeftShift}, {"Enter", Key::Enter},
      {"ArrowLeft", Key::Left},          {"ArrowRight", Key::Right},    {"ArrowUp", Key::Up},
      {"ArrowDown", Key::Down}};
  for (const Named& n : kNamed) {
    if (n.code == code) return n.key;
  }
  return std::nullopt;
}

// The browser keeps `this` as the callbacks' user pointer, so the object must stay at its address
// while they are registered. Both members are set first because the callbacks use them. Keys are
// listened for on the window, since a canvas gets key events only while it has the focus.
void WebInput::Attach(const char* canvas, TouchService& touch, bool (*startSound)()) {
  touch_ = &touch;
  startSound_ = startSound;
  emscripten_set_mousedown_callback(canvas, this, EM_TRUE, &WebInput::OnMouse);
  emscripten_set_mousemove_callback(canvas, this, EM_TRUE, &WebInput::OnMouse);
  emscripten_set_mouseup_callback(canvas, this, EM_TRUE, &WebInput::OnMouse);
  emscripten_set_mouseleave_callback(canvas, this, EM_TRUE, &WebInput::OnMouse);
  emscripten_set_touchstart_callback(canvas, this, EM_TRUE, &WebInput::OnTouch);
  emscripten_set_touchmove_callback(canvas, this, EM_TRUE, &WebInput::OnTouch);
  emscripten_set_touchend_callback(canvas, this, EM_TRUE, &WebInput::OnTouch);
  emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, &WebInput::OnTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebInput::OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebInput::OnKey);
}

// Asks again at each gesture until startSound reports success, then never again. A null startSound
// leaves sound alone.
void WebInput::Gesture() {
  if (soundRunning_ || !startSound_) return;
  soundRunning_ = startSound_();
}

EM_BOOL WebInput::OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
  auto& input = *static_cast<WebInput*>(self);
  // With a scale of 2, a click 100 CSS pixels from the canvas's left edge lands at x = 200.
  const glm::vec2 p(static_cast<float>(event->targetX) * input.scale_,
                    static_cast<float>(event->targetY) * input.scale_);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (event->button != 0) return EM_FALSE;
      input.mouseDown_ = true;
      input.touch_->PointerDown(0, p.x, p.y);
      input.Gesture();
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      // Moves count only during a drag; hovering is not passed on.
      if (!input.mouseDown_) return EM_FALSE;
      input.touch_->PointerMove(0, p.x, p.y);
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (!input.mouseDown_ || event->button != 0) return EM_FALSE;
      input.mouseDown_ = false;
      input.touch_->PointerUp(0, p.x, p.y);
      input.Gesture();
      break;
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
      // A drag that leaves the canvas ends where it left.
      if (!input.mouseDown_) return EM_FALSE;
      input.mouseDown_ = false;
      // The last position seen during the press is used, not the leave event's own, which can lie
      // outside the canvas. With mouseDown_ cleared, a later button release sends no second
      // PointerUp.
      input.touch_->PointerUp(0, input.mouse_.x, input.mouse_.y);
      return EM_FALSE;
    default:
      return EM_FALSE;
  }
  input.mouse_ = p;
  return EM_TRUE;
}

// Maps the browser's touch identifier to slot index + 1, leaving 0 to the mouse. A known
// identifier keeps its slot; a new one takes the lowest free slot, and only when `create` is set.
// With all ten slots taken the result is -1.
int WebInput::FingerId(long identifier, bool create) {
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i].used && fingers_[i].identifier == identifier) return static_cast<int>(i) + 1;
  }
  if (!create) return -1;
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (!fingers_[i].used) {
      fingers_[i] = {identifier, true};
      return static_cast<int>(i) + 1;
    }
  }
  return -1;
}

void WebInput::ReleaseFinger(long identifier) {
  for (Slot& slot : fingers_) {
    if (slot.used && slot.identifier == identifier) slot.used = false;
  }
}

// Returning true keeps the browser from also sending the mouse events it would make up.
EM_BOOL WebInput::OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
  auto& input = *static_cast<WebInput*>(self);
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& t = event->touches[i];
    // An event also lists touches that did not change; passing those on would repeat them.
    if (!t.isChanged) continue;
    // Only a start may claim a slot, so a touch refused for lack of one stays ignored through its
    // moves and its end, even if a slot frees meanwhile.
    const int id = input.FingerId(t.identifier, type == EMSCRIPTEN_EVENT_TOUCHSTART);
    if (id < 0) continue;
    const float x = static_cast<float>(t.targetX) * input.scale_;
    const float y = static_cast<float>(t.targetY) * input.scale_;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      input.touch_->PointerDown(id, x, y);
    } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      input.touch_->PointerMove(id, x, y);
    } else {
      // Both an end and a cancel come here. The slot is freed after PointerUp, and the next new
      // touch may reuse its id.
      input.touch_->PointerUp(id, x, y);
      input.ReleaseFinger(t.identifier);
    }
  }
  if (type != EMSCRIPTEN_EVENT_TOUCHMOVE) input.Gesture();
  return EM_TRUE;
}

EM_BOOL WebInput::OnKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
  auto& input = *static_cast<WebInput*>(self);
  const std::optional<Key> key = KeyFromCode(event->code);
  // Keys the game does not know stay with the browser, so its own shortcuts keep working.
  if (!key) return EM_FALSE;
  // A held key's repeats are consumed but not forwarded: the touch service sees one KeyDown per
  // press.
  if (event->repeat) return EM_TRUE;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    input.touch_->KeyDown(*key);
    input.Gesture();
  } else {
    input.touch_->KeyUp(*key);
  }
  return EM_TRUE;
}

}  // namespace ml
