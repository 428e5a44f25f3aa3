/*
 * Each write replaces the whole held text, so a read returns the last one.
 */
#include "app/MemoryPreferences.h"

namespace app {

std::unique_ptr<ml::PreferencesBackend> MemoryPreferences::Make() {
  return std::make_unique<MemoryPreferences>();
}

bool MemoryPreferences::Write(const std::string& text) {
  text_ = text;
  return true;
}

}  // namespace app
