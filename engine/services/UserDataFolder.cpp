#include "engine/services/UserDataFolder.h"

#include <cstdlib>

namespace ml {
namespace {

std::filesystem::path AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::filesystem::path UserDataFolder() {
  if (auto xdg = AbsoluteFromEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg / "morphlane";
  if (auto home = AbsoluteFromEnv("HOME"); !home.empty()) {
    return home / ".local" / "share" / "morphlane";
  }
  // No home at all (a bare service account): beside the working folder.
  return std::filesystem::path("morphlane-data");
}

}  // namespace ml
