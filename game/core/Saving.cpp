#include "game/core/Saving.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/Services.h"

namespace game {
namespace {

ml::Preferences* Store() {
  auto* services = ml::SceneManager::Get().FindSystem<ml::Services>();
  return services ? &services->preferences() : nullptr;
}

}  // namespace

void Saving::Save() {
  ml::Preferences* store = Store();
  if (!store) return;
  store->SetInt("SoundEnabled", boolToInt(soundEnabled));
  store->SetInt("HapticEnabled", boolToInt(hapticEnabled));
  store->SetInt("LevelN", levelN);
  const bool saved = store->Save();
  if (ml::EventTrace& trace = ml::SceneManager::Get().trace(); trace.active())
    trace.Emit("prefs_saved", {{"LevelN", levelN},
                               {"SoundEnabled", boolToInt(soundEnabled)},
                               {"HapticEnabled", boolToInt(hapticEnabled)},
                               {"ok", saved}});
}

void Saving::Load() {
  ml::Preferences* store = Store();
  if (!store) return;
  soundEnabled = intToBool(store->GetInt("SoundEnabled", 1));
  hapticEnabled = intToBool(store->GetInt("HapticEnabled", 1));
  levelN = ValidLevel(store->GetInt("LevelN", 0));
  // Every key a save writes is in the store from now on (in memory only, nothing is
  // written), so that the first save, in a frame, changes values and adds no keys.
  store->SetInt("SoundEnabled", boolToInt(soundEnabled));
  store->SetInt("HapticEnabled", boolToInt(hapticEnabled));
  store->SetInt("LevelN", levelN);
}

int Saving::ValidLevel(int saved) {
  const int valid = std::clamp(saved, 0, kLastLevelN);
  if (valid != saved) {
    ml::LogWarning("saved \"LevelN\" " + std::to_string(saved) + " is outside 0.." +
                   std::to_string(kLastLevelN) + "; playing level " + std::to_string(valid));
  }
  return valid;
}

}  // namespace game
