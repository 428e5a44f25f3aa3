/*
 * Both LocationsSettings overloads copy the list's pointer into one static, from which
 * locationsNames reads, because a level group holds no reference to the list that owns it.
 */
#include "game/level/LevelsList.h"

namespace game {

LocationSettingsList* LevelsList::staticLocationsSettings = nullptr;

LocationSettingsList* LevelsList::LocationsSettings() {
  staticLocationsSettings = locationsSettings.Get();
  return locationsSettings.Get();
}

void LevelsList::LocationsSettings(LocationSettingsList* value) {
  locationsSettings = value;
  staticLocationsSettings = value;
}

std::optional<std::vector<std::string>> LocationsWithLevels::locationsNames() const {
  // Without a shared list the result is nullopt; a list with no locations gives an empty vector
  // instead.
  if (!LevelsList::staticLocationsSettings) return std::nullopt;
  std::vector<std::string> names;
  for (const LocationSettings& l : LevelsList::staticLocationsSettings->locationsList) {
    names.push_back(l.name);
  }
  return names;
}

}  // namespace game
