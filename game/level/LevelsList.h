#pragma once
// The level groups in play order, and the location list their names refer to.
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Asset.h"
#include "engine/core/LazyAssetRef.h"
#include "engine/core/Reflection.h"

namespace game {

struct LocationSettings {
  std::string name;
  static void Reflect(ml::TypeBuilder<LocationSettings>& t) {
    t.Field("name", &LocationSettings::name);
  }
};

class LocationSettingsList : public ml::Asset {
 public:
  std::vector<LocationSettings> locationsList;
  static void Reflect(ml::TypeBuilder<LocationSettingsList>& t) {
    t.Field("locationsList", &LocationSettingsList::locationsList);
  }
};

struct LocationsWithLevels {
  std::string location;  // looked up by name in the level manager's location list
  // Each level's template is read when the level is first played.
  std::vector<ml::LazyAssetRef<ml::Template>> levels;

  static void Reflect(ml::TypeBuilder<LocationsWithLevels>& t) {
    t.Field("location", &LocationsWithLevels::location)
        .Field("levels", &LocationsWithLevels::levels);
  }

 private:
  // The names of the shared location list, for authoring; none without one.
  std::optional<std::vector<std::string>> locationsNames() const;
};

class LevelsList : public ml::Asset {
 public:
  // Shared by every level list: the last location list read or written through
  // LocationsSettings.
  static LocationSettingsList* staticLocationsSettings;

  int testLevelNumber = 1;  // one-based start level inside the authoring tool; <= 0: none
  std::vector<LocationsWithLevels> locations;

  LocationSettingsList* LocationsSettings();
  void LocationsSettings(LocationSettingsList* value);

  static void Reflect(ml::TypeBuilder<LevelsList>& t) {
    t.Field("locationsSettings", &LevelsList::locationsSettings)
        .Field("testLevelNumber", &LevelsList::testLevelNumber)
        .Field("locations", &LevelsList::locations);
  }

 private:
  ml::AssetRef<LocationSettingsList> locationsSettings;
};

}  // namespace game
