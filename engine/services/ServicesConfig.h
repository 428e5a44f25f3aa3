#pragma once
// How the app sets up the platform services (from its flags).
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/services/PlatformInfo.h"
#include "engine/services/PreferencesBackend.h"

namespace ml {

struct ServicesConfig {
  // The preferences file (--prefs); empty: prefs.json in the user data folder.
  std::filesystem::path prefsFile;
  // Another store in place of the file (the browser's localStorage).
  std::function<std::unique_ptr<PreferencesBackend>()> prefsBackend;
  // Where analytics events are appended; empty: analytics.jsonl in the user data folder.
  std::filesystem::path analyticsFile;
  // False keeps analytics in the trace only (tests, throwaway runs).
  bool writeAnalyticsFile = true;
  // --social-fail: the social SDK's start-up fails.
  bool socialFailInit = false;
  PlatformInfo platform;
};

}  // namespace ml
