/*
 * Keeps the numbers in a map in memory and moves them to and from the backend as one text. Load
 * replaces the map, the setters change only the map, and Save formats it into a reused buffer that
 * is either written at once or given to the writer thread. With a writer, a failed write shows up
 * later, so Save and Flush both collect what has failed since. The backend is shared with that
 * thread, so Load waits for it before reading.
 */
#include "engine/services/Preferences.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace ml {
namespace {

TraceFields ValuesField(const PreferenceValues& values) {
  TraceFields fields = TraceFields::object();
  for (const auto& [key, value] : values) fields[key] = value;
  return fields;
}

}  // namespace

Preferences::Preferences(std::unique_ptr<PreferencesBackend> backend, bool writeInBackground)
    : backend_(std::move(backend)), writeInBackground_(writeInBackground) {
  // The thread starts with the store, so that the first save, in a frame, only hands
  // its text over.
  if (writeInBackground_) writer_ = std::make_unique<PreferencesWriter>(*backend_);
}

// Flushing here gets the last failures logged; the writer's own destructor would finish the write
// but report nothing. A moved-from store has no writer and skips this. Members are destroyed in
// reverse order, so the thread is joined before its backend goes.
Preferences::~Preferences() {
  if (writer_) Flush();
}

void Preferences::Load() {
  Flush();  // the backend reads what the last save wrote
  values_.clear();
  const auto text = backend_->Read();
  if (!text) {
    // No text and no error means nothing was ever stored: the map stays empty without a warning.
    const std::string error = backend_->LastError();
    if (!error.empty()) StartFromDefaults(error);
  } else if (ParsedPreferences parsed = ParsePreferences(*text); !parsed.error.empty()) {
    StartFromDefaults(parsed.error);
  } else {
    for (const auto& dropped : parsed.dropped) {
      LogWarning(backend_->Describe() + ": key \"" + dropped.key + "\": " + dropped.reason +
                 "; the value is dropped");
    }
    values_ = std::move(parsed.values);
  }
  // For keys of 8 and 12 characters this asks for 1024 + 32 + 36 = 1092 bytes.
  text_.reserve(FormattedRoom(values_));
  if (writer_) writer_->Reserve(text_.capacity());
  if (EventTrace& trace = SceneManager::Get().trace(); trace.active())
    trace.Emit("prefs_loaded", {{"values", ValuesField(values_)}});
}

void Preferences::StartFromDefaults(const std::string& reason) {
  const std::string aside = backend_->SetAside();
  const std::string kept = aside.empty()
                               ? "it could not be kept aside and the next save replaces it"
                               : "the old data is kept as " + aside;
  LogWarning(backend_->Describe() + ": " + reason + "; starting from defaults, " + kept);
}

bool Preferences::Save() {
  bool ok = true;
  FormatPreferences(values_, text_);
  if (writer_) {
    // These failures belong to earlier saves, so they leave `ok` alone.
    ReportFailedWrites();
    writer_->Submit(text_);
  } else {
    ok = backend_->Write(text_);
    if (!ok) LogWarning(backend_->Describe() + ": not saved: " + backend_->LastError());
  }
  // Traced when asked for, never when the writer finishes: the trace stays the same
  // however long the disk takes.
  if (EventTrace& trace = SceneManager::Get().trace(); trace.active())
    trace.Emit("prefs_written", {{"ok", ok}, {"values", ValuesField(values_)}});
  return ok;
}

bool Preferences::Flush() {
  if (!writer_) return true;
  writer_->Flush();
  return ReportFailedWrites();
}

bool Preferences::ReportFailedWrites() {
  const std::vector<std::string> failures = writer_->TakeFailures();
  for (const std::string& why : failures) {
    LogWarning(backend_->Describe() + ": not saved: " + why);
  }
  return failures.empty();
}

int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) const {
  const auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void Preferences::SetInt(std::string_view key, int32_t value) {
  // Searching by view first means that overwriting a value builds no key string; only a new key
  // does.
  const auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
}

bool Preferences::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Preferences::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

}  // namespace ml
