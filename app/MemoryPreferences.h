#pragma once
// A preferences store that lives as long as the run and is never written anywhere:
// throw-away runs (the balance check) start from no saved values and leave the
// player's own file alone.
#include <memory>
#include <optional>
#include <string>

#include "engine/services/PreferencesBackend.h"

namespace app {

class MemoryPreferences final : public ml::PreferencesBackend {
 public:
  static std::unique_ptr<ml::PreferencesBackend> Make();

  std::optional<std::string> Read() override { return text_; }
  bool Write(const std::string& text) override;
  std::string Describe() const override { return "the run's own preferences (kept in memory)"; }

 private:
  std::optional<std::string> text_;
};

}  // namespace app
