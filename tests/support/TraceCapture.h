#pragma once
// The engine's trace, read back in memory: while a TraceCapture lives, every line the
// engine writes is kept parsed, whether or not a trace file is open.
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace support {

class TraceCapture {
 public:
  TraceCapture();  // starts with no lines
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  const std::vector<nlohmann::json>& Lines() const;
  // The lines of one event, in order.
  std::vector<nlohmann::json> Events(std::string_view event) const;
  void Clear();
};

}  // namespace support
