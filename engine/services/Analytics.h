#pragma once
// The analytics service: progression events (a level started or completed), each
// written to the trace as "analytics" and, when a file is set, appended to it as
// one JSON line. Events reported before Initialize are dropped with a warning: the
// game always initialises first, so such an event is a bug to see, not to hide.
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace ml {

enum class ProgressionStatus { Start, Complete };

// "start" or "complete".
std::string_view ProgressionStatusName(ProgressionStatus status);

class Analytics {
 public:
  // An empty path keeps events in the trace only.
  explicit Analytics(std::filesystem::path file);
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  // Opens the file for appending; a second call does nothing. A file that cannot be
  // opened costs one warning and the events go to the trace only.
  void Initialize();
  bool IsInitialized() const { return initialized_; }
  void ProgressionEvent(ProgressionStatus status, std::string_view name);

  const std::filesystem::path& file() const { return file_; }

 private:
  void WriteLine(const std::string& line);

  std::filesystem::path file_;
  std::FILE* out_ = nullptr;
  bool initialized_ = false;
};

}  // namespace ml
