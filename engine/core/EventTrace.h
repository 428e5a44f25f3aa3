#pragma once
// The trace: JSON Lines of what happens, one object per event, each starting with
// "frame", "t" (scene time, 3 decimals) and "event". Written only when opened, so a
// run without --trace pays one branch per event.
#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ml {

using TraceFields = nlohmann::ordered_json;

class EventTrace {
 public:
  ~EventTrace() { Close(); }
  // "-" writes to standard output. Returns false when the file cannot be opened.
  bool Open(const std::string& path);
  void Close();
  bool enabled() const { return out_ != nullptr; }
  // True once a line could not be written (a full disk, a closed pipe): the trace is
  // incomplete and the run must say so.
  bool writeFailed() const { return writeFailed_; }
  // True when a line would go anywhere (a file or a mirror): callers can skip
  // building the fields of an event nobody reads.
  bool active() const { return out_ != nullptr || mirror_ != nullptr; }
  void Emit(std::string_view event, const TraceFields& fields = TraceFields::object());
  // Mirrors every line to a callback as well (the web page prints it to the console).
  void SetMirror(void (*mirror)(const std::string& line)) { mirror_ = mirror; }
  void SetClock(long long frame, double sceneTime) {
    frame_ = frame;
    sceneTime_ = sceneTime;
  }

 private:
  std::FILE* out_ = nullptr;
  bool ownsFile_ = false;
  bool writeFailed_ = false;
  void (*mirror_)(const std::string& line) = nullptr;
  long long frame_ = 0;
  double sceneTime_ = 0.0;
};

}  // namespace ml
