#include "engine/services/Services.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/FilePreferencesBackend.h"
#include "engine/services/UserDataFolder.h"

namespace ml {
namespace {

std::unique_ptr<PreferencesBackend> MakePrefsBackend(const ServicesConfig& config) {
  if (config.prefsBackend) return config.prefsBackend();
  return std::make_unique<FilePreferencesBackend>(
      config.prefsFile.empty() ? UserDataFolder() / "prefs.json" : config.prefsFile);
}

std::filesystem::path AnalyticsFile(const ServicesConfig& config) {
  if (!config.writeAnalyticsFile) return {};
  return config.analyticsFile.empty() ? UserDataFolder() / "analytics.jsonl" : config.analyticsFile;
}

}  // namespace

Services::Services(const ServicesConfig& config)
    : System(kPlace, {Stage::Input}),
      // The file's flush to the disk goes to a thread of its own; a store given by the
      // platform (the browser's) writes at once.
      preferences_(MakePrefsBackend(config), !config.prefsBackend),
      analytics_(AnalyticsFile(config)),
      platform_(config.platform) {
  social_.SetFailInit(config.socialFailInit);
  preferences_.Load();
}

void Services::OnInput() {
  social_.Update(SceneManager::Get().time().frameCount);
}

}  // namespace ml
