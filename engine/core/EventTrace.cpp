/*
 * Writes each event as one line of JSON to a file or standard output, and to the mirror callback
 * when one is set, stamped with the clock values given last. A failed write or close is remembered
 * until the next Open.
 */
#include "engine/core/EventTrace.h"

#include <cmath>

namespace ml {

bool EventTrace::Open(const std::string& path) {
  Close();
  writeFailed_ = false;
  if (path == "-") {
    out_ = stdout;
    ownsFile_ = false;
    return true;
  }
  out_ = std::fopen(path.c_str(), "wb");
  ownsFile_ = out_ != nullptr;
  return out_ != nullptr;
}

void EventTrace::Close() {
  if (out_ && ownsFile_ && std::fclose(out_) != 0) writeFailed_ = true;
  // Standard output is borrowed, so it is flushed but left open.
  if (out_ && !ownsFile_ && std::fflush(out_) != 0) writeFailed_ = true;
  out_ = nullptr;
  ownsFile_ = false;
}

void EventTrace::Emit(std::string_view event, const TraceFields& fields) {
  if (!out_ && !mirror_) return;
  TraceFields line = TraceFields::object();
  line["frame"] = frame_;
  // Rounds to milliseconds: 1.23456 becomes 1.235.
  line["t"] = std::round(sceneTime_ * 1000.0) / 1000.0;
  line["event"] = event;
  // A field named like one of the three above replaces its value but keeps its place.
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  const std::string text = line.dump();
  if (out_) {
    const bool written = std::fputs(text.c_str(), out_) >= 0 && std::fputc('\n', out_) != EOF &&
                         std::fflush(out_) == 0;
    if (!written) writeFailed_ = true;
  }
  if (mirror_) mirror_(text);
}

}  // namespace ml
