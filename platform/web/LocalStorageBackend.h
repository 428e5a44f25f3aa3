#pragma once
// The preferences store in the browser: the whole text under one localStorage key.
#include <memory>
#include <string>

#include "engine/services/PreferencesBackend.h"

namespace ml {

class LocalStorageBackend final : public PreferencesBackend {
 public:
  explicit LocalStorageBackend(std::string key = "morphlane.prefs") : key_(std::move(key)) {}

  std::optional<std::string> Read() override;
  bool Write(const std::string& text) override;
  std::string Describe() const override { return "localStorage[\"" + key_ + "\"]"; }
  std::string LastError() const override { return error_; }

 private:
  std::string key_;
  std::string error_;
};

// For ServicesConfig::prefsBackend in the web build.
std::unique_ptr<PreferencesBackend> MakeLocalStorageBackend();

}  // namespace ml
