#pragma once
// The preferences store: 32-bit whole numbers by key, read once from its backend
// and written back only by Save(). Nothing is written on exit, so a value changed
// and never saved is lost when the game quits, as the settings view expects.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/services/PreferencesBackend.h"
#include "engine/services/PreferencesFormat.h"

namespace ml {

class Preferences {
 public:
  explicit Preferences(std::unique_ptr<PreferencesBackend> backend);

  // Replaces the values in memory with the stored ones. Unusable stored text is
  // reported in one warning, set aside by the backend, and the store starts empty;
  // a single bad value is dropped with a warning naming its key.
  void Load();
  // Writes every value; false (with a warning) when the backend could not, in which
  // case the stored text is the previous one and the values in memory are kept.
  bool Save();

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  void SetInt(std::string_view key, int32_t value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll() { values_.clear(); }

  const PreferenceValues& values() const { return values_; }
  PreferencesBackend& backend() { return *backend_; }

 private:
  void StartFromDefaults(const std::string& reason);

  std::unique_ptr<PreferencesBackend> backend_;
  PreferenceValues values_;
};

}  // namespace ml
