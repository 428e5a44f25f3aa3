#include "tests/support/TraceCapture.h"

#include <string>

#include "engine/core/SceneManager.h"

namespace support {
namespace {

// The trace's mirror is a plain function, so the lines live here, one capture at a time.
std::vector<nlohmann::json>& Captured() {
  static std::vector<nlohmann::json> lines;
  return lines;
}

void Keep(const std::string& line) {
  Captured().push_back(nlohmann::json::parse(line));
}

}  // namespace

TraceCapture::TraceCapture() {
  Captured().clear();
  ml::SceneManager::Get().trace().SetMirror(&Keep);
}

TraceCapture::~TraceCapture() {
  ml::SceneManager::Get().trace().SetMirror(nullptr);
  Captured().clear();
}

const std::vector<nlohmann::json>& TraceCapture::Lines() const {
  return Captured();
}

std::vector<nlohmann::json> TraceCapture::Events(std::string_view event) const {
  std::vector<nlohmann::json> found;
  for (const nlohmann::json& line : Captured()) {
    if (line["event"] == event) found.push_back(line);
  }
  return found;
}

void TraceCapture::Clear() {
  Captured().clear();
}

}  // namespace support
