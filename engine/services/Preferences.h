#pragma once
// The preferences store: 32-bit whole numbers by key, read once from its backend
// and written back only by Save(). Nothing new is written on exit, so a value changed
// and never saved is lost when the game quits, as the settings view expects; a save
// already asked for is always written before the store goes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/services/PreferencesBackend.h"
#include "engine/services/PreferencesFormat.h"
#include "engine/services/PreferencesWriter.h"

namespace ml {

class Preferences {
 public:
  // With `writeInBackground`, Save() hands the text to a writer thread and returns at
  // once (the desktop file, whose flush to the disk can stall a frame); without, it
  // writes before it returns (the browser's storage, tests of a backend).
  explicit Preferences(std::unique_ptr<PreferencesBackend> backend, bool writeInBackground = false);
  ~Preferences();
  Preferences(Preferences&&) = default;

  // Replaces the values in memory with the stored ones. Unusable stored text is
  // reported in one warning, set aside by the backend, and the store starts empty;
  // a single bad value is dropped with a warning naming its key.
  void Load();
  // Writes every value; false (with a warning) when the backend could not, in which
  // case the stored text is the previous one and the values in memory are kept.
  // Written in the background, the save is only handed over and true; a write that
  // failed is reported (the same warning) by the next Save() or by Flush().
  bool Save();
  // Waits for the saves handed over to be written and reports those that failed;
  // false when one did. Without a writer there is nothing to wait for.
  bool Flush();

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  void SetInt(std::string_view key, int32_t value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll() { values_.clear(); }

  const PreferenceValues& values() const { return values_; }
  PreferencesBackend& backend() { return *backend_; }

 private:
  void StartFromDefaults(const std::string& reason);
  bool ReportFailedWrites();

  std::unique_ptr<PreferencesBackend> backend_;
  PreferenceValues values_;
  std::string text_;  // the last text saved; its room is made when loading and kept
  bool writeInBackground_ = false;
  std::unique_ptr<PreferencesWriter> writer_;  // made with the store, to write in the background
};

}  // namespace ml
