/*
 * Reports level progress to two places: the scene manager's event trace, when it is active, and a
 * file of JSON lines. Initialize has to run first, because it opens the file and sets the flag
 * without which events are dropped. An event whose name needs no escaping is printed straight to
 * the file; any other is built as a JSON object and passed to WriteLine. A null out_ means there
 * is no file to write to.
 */
#include "engine/services/Analytics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace ml {
namespace {

// "2026-01-31T12:00:00Z" into `text`.
void UtcNow(char (&text)[32]) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
}

std::string UtcNow() {
  char text[32];
  UtcNow(text);
  return text;
}

// True when the text goes into a JSON string as it is: printable ASCII, no quote, no
// backslash (level names always are).
bool PlainJson(std::string_view text) {
  for (const char c : text) {
    // Bytes above 0x7f fail whether char is signed or not: as negative values they fall below
    // 0x20, otherwise they exceed 0x7e.
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  }
  return true;
}

}  // namespace

std::string_view ProgressionStatusName(ProgressionStatus status) {
  return status == ProgressionStatus::Complete ? "complete" : "start";
}

Analytics::Analytics(std::filesystem::path file) : file_(std::move(file)) {}

Analytics::~Analytics() {
  if (out_) std::fclose(out_);
}

void Analytics::Initialize() {
  if (initialized_) return;
  // Set before the file is tried, so a failed open is neither repeated nor warned about again by a
  // second call.
  initialized_ = true;
  if (EventTrace& trace = SceneManager::Get().trace(); trace.active()) trace.Emit("analytics_init");
  if (file_.empty()) return;
  std::error_code ec;
  // The error code keeps this from throwing; if the folder is still missing, the open below fails
  // and gives the warning.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  out_ = std::fopen(file_.c_str(), "ab");
  if (!out_) {
    LogWarning(file_.string() + ": cannot be opened for analytics (" + std::strerror(errno) +
               "); events go to the trace only");
    return;
  }
  WriteLine(TraceFields{{"time", UtcNow()}, {"event", "initialize"}}.dump());
}

void Analytics::ProgressionEvent(ProgressionStatus status, std::string_view name) {
  const std::string_view statusName = ProgressionStatusName(status);
  if (!initialized_) {
    LogWarning("analytics: progression event " + std::string(statusName) + " " + std::string(name) +
               " before Initialize is dropped");
    return;
  }
  if (EventTrace& trace = SceneManager::Get().trace(); trace.active())
    trace.Emit("analytics", {{"status", statusName}, {"name", name}});
  if (!out_) return;
  const auto frame = SceneManager::Get().time().frameCount;
  if (PlainJson(name)) {
    // The usual case, written straight into the file's buffer: a level's end makes
    // no text on the heap.
    char time[32];
    UtcNow(time);
    // The precision arguments are needed because a string_view need not end in a null. The name
    // goes in unescaped, which holds only after the PlainJson check.
    std::fprintf(out_,
                 "{\"time\":\"%s\",\"event\":\"progression\",\"status\":\"%.*s\",\"name\":\"%.*s\","
                 "\"frame\":%lld}\n",
                 time, static_cast<int>(statusName.size()), statusName.data(),
                 static_cast<int>(name.size()), name.data(), static_cast<long long>(frame));
    std::fflush(out_);
    return;
  }
  // An indent of -1 keeps the object on one line, and the replace handler substitutes invalid
  // UTF-8 in the name where the default would throw.
  WriteLine(TraceFields{
      {"time", UtcNow()},
      {"event", "progression"},
      {"status", statusName},
      {"name", name},
      {"frame",
       frame}}.dump(-1, ' ', false, TraceFields::error_handler_t::replace));
}

// Flushed at once so that a crash loses no reported event.
void Analytics::WriteLine(const std::string& line) {
  // Needs an open out_; both callers return earlier when it is null.
  std::fputs(line.c_str(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

}  // namespace ml
