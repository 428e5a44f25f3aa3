/*
 * Turns applied touch and key events into JSON lines in an open file. Attach subscribes Write to
 * the touch service, and Write does nothing while no file is open. Positions are stored as
 * fractions of the screen size at that event, and Close reports whether the writing held up.
 */
#include "app/InputRecorder.h"

#include <algorithm>

namespace app {

InputRecorder::~InputRecorder() {
  Close();
}

bool InputRecorder::Open(const std::string& path) {
  Close();
  out_ = std::fopen(path.c_str(), "wb");
  return out_ != nullptr;
}

bool InputRecorder::Close() {
  if (!out_) return true;
  // The error flag must be read before fclose ends the stream. fclose also writes out buffered
  // data, so it can fail on its own.
  const bool written = std::ferror(out_) == 0;
  const bool closed = std::fclose(out_) == 0;
  out_ = nullptr;
  return written && closed;
}

void InputRecorder::Attach(ml::TouchService& touch) {
  touch.SetFeedObserver(
      [this, &touch](const ml::TouchService::RawEvent& e) { Write(e, touch.screenSize()); });
}

// 270 of 1080 pixels gives 0.25; a point off the screen is moved to its edge, since the script
// accepts only 0 to 1.
double InputRecorder::Fraction(float pixels, float size) {
  // In double precision the quotient times the size rounds back to the same float.
  return std::clamp(static_cast<double>(pixels) / static_cast<double>(size), 0.0, 1.0);
}

void InputRecorder::Write(const ml::TouchService::RawEvent& e, glm::vec2 screen) {
  if (!out_) return;
  using Kind = ml::TouchService::RawEvent::Kind;
  const long long frame = frame_();
  if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp) {
    const std::string key(ml::KeyName(e.key));
    std::fprintf(out_, "{\"frame\": %lld, \"type\": \"%s\", \"key\": \"%s\"}\n", frame,
                 e.kind == Kind::KeyDown ? "key_down" : "key_up", key.c_str());
    return;
  }
  const char* type = e.kind == Kind::Down ? "down" : e.kind == Kind::Move ? "move" : "up";
  std::fprintf(
      out_, "{\"frame\": %lld, \"type\": \"%s\", \"finger\": %d, \"x\": %.17g, \"y\": %.17g}\n",
      frame, type, e.id, Fraction(e.position.x, screen.x), Fraction(e.position.y, screen.y));
}

}  // namespace app
